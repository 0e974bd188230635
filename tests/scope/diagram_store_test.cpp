/*
 * Checks how the chart stores its samples and how it answers requests to redraw, hide channels,
 * reset or create a chart. Samples sit in a ring between head, the oldest, and tail, the slot
 * after the newest. Adding one moves tail and, once the window is full, head as well. Drawing
 * happens later, from the event loop, so the tests wait until diagram_stale() turns false.
 */
#include "chart_fixture.h"

using DiagramStore = ChartFixture;

TEST_F(DiagramStore, RingKeepsTheWindowPlusOne)
{
    fill(20001);
    EXPECT_EQ(chart->diagram_sample_count(), 20001u);
    EXPECT_EQ(chart->head, 0u);
    add(-1);
    EXPECT_EQ(chart->diagram_sample_count(), 20001u);
    EXPECT_EQ(chart->head, 1u);
    // Sample n of fill() has the value n in channel 0, so a head value of 1 means that sample 0
    // was dropped.
    EXPECT_EQ(chart->slot_value(chart->head, 0), 1.0); // the oldest went
    EXPECT_EQ(chart->slot_value(chart->ring_sub(chart->tail, 1), 0), -1.0);
}

TEST_F(DiagramStore, CountAcrossTheRingEnd)
{
    struct Case { std::uint32_t head, tail, count; };
    // The count is tail - head, wrapped at 20002 slots: from 20000 to 5 it is 2 + 5 = 7. Equal
    // indices mean empty, so a full ring holds 20001 and leaves one slot free.
    const Case cases[] = {{0, 0, 0}, {0, 5, 5}, {20000, 5, 7}, {3, 2, 20001}, {20001, 0, 1}};
    for (const Case& c : cases) {
        chart->head = c.head;
        chart->tail = c.tail;
        EXPECT_EQ(chart->diagram_sample_count(), c.count) << c.head << ".." << c.tail;
    }
}

TEST_F(DiagramStore, LoweredWindowTrimsAtTheNextSample)
{
    fill(5000);
    view().kept = 100;
    EXPECT_EQ(chart->diagram_sample_count(), 5000u);
    add(7);
    EXPECT_EQ(chart->diagram_sample_count(), 101u);
    // Samples 4900 to 4999 and the new 7 make the 101 that are kept.
    EXPECT_EQ(chart->slot_value(chart->head, 0), 4900.0);
}

TEST_F(DiagramStore, WindowLongerThanTheRingNeverEmptiesIt)
{
    view().kept = 50000; // more than the 20000 the ring can hold
    // Enough to go past the ring's end: if tail caught up with head, the full ring would count as
    // empty.
    fill(25000);
    EXPECT_EQ(chart->diagram_sample_count(), 20001u);
}

TEST_F(DiagramStore, WrongValueCountIsRefused)
{
    fill(10);
    const double three[] = {1, 2, 3};
    chart->diagram_add_sample(three);
    EXPECT_EQ(chart->diagram_sample_count(), 10u);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Error Diagram Num. Dat"));
}

TEST_F(DiagramStore, ShowChannelOnlyForChannelsItHas)
{
    // The chart must be up to date first, or the flag could not show which call asked for a
    // redraw.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chart->diagram_stale(); }, patient_ms()));
    // Channels count from 0, so 4 is the first one past the four of this chart.
    chart->diagram_show_channel(0, 4);
    EXPECT_FALSE(chart->diagram_stale());
    EXPECT_EQ(chart->visible[4], 0);
    chart->diagram_show_channel(0, 3);
    EXPECT_TRUE(chart->diagram_stale());
    EXPECT_EQ(chart->visible[3], 0);
}

TEST_F(DiagramStore, RedrawRequestsFoldIntoOneFrame)
{
    fill(100);
    draw();
    for (int i = 0; i < 50; ++i) {
        add(i);
        chart->diagram_redraw();
    }
    EXPECT_TRUE(chart->diagram_stale()); // nothing drawn inside the feed
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chart->diagram_stale(); }, patient_ms()));
    // The frame drawn after the feed reaches the newest sample, not just those present at the
    // first request.
    EXPECT_EQ(view().window_end, chart->tail);
}

TEST_F(DiagramStore, ResetKeepsScalesNamesAndCursors)
{
    fill(100);
    view().channel[1].name = QStringLiteral("speed");
    view().channel[1].fixed = 1;
    chart->colour[1] = 0x123456;
    chart->show_time_cursors = 1;
    draw();
    const double cursor_value = chart->cursor[0].value;
    chart->diagram_reset();
    EXPECT_EQ(chart->diagram_sample_count(), 0u);
    EXPECT_EQ(view().automatic, 1);
    EXPECT_EQ(view().channel[1].name, QStringLiteral("speed"));
    EXPECT_EQ(view().channel[1].fixed, 1);
    EXPECT_EQ(chart->colour[1], 0x123456u);
    EXPECT_EQ(chart->cursor[0].value, cursor_value);
}

TEST(DiagramCreate, MoreThanTenChannelsIsRefused)
{
    QStringList messages;
    const MessageHook previous =
        set_message_hook([&](QWidget*, const QString&, const QString& text) { messages << text; });
    QWidget host;
    EXPECT_EQ(Diagramx::diagram_create(&host, 11, 100), nullptr);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Errore numero diagram, max: 10!")});
    EXPECT_NE(Diagramx::diagram_create(&host, 10, 100), nullptr);
    // The hook refers to the local message list, so it must be replaced before that list goes out
    // of scope.
    set_message_hook(previous);
}
