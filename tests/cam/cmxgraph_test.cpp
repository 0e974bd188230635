// The cam graph: its store of points and curves, the shared scale, the
// point marks and targets, the point drag and the frozen view of an edit.
#include "cam_graph_fixture.h"
#include "support/test_time.h"

#include <QScrollBar>
#include <cmath>
#include <set>

namespace {

// A lone peak of 1000 at point 1 among zeros: a shape on which the line and the spline differ by
// amounts that can be worked out by hand.
std::vector<std::uint16_t> spike()
{
    std::vector<std::uint16_t> values(16, 0);
    values[1] = 1000;
    return values;
}

// The sine keeps the values within 5000 to 55000, so the cast to 16 bits loses only the fraction.
// Value i does not depend on n, so a test can build the wave again for its expected values.
std::vector<std::uint16_t> wave(std::size_t n)
{
    std::vector<std::uint16_t> values(n);
    for (std::size_t i = 0; i < n; ++i)
        values[i] = std::uint16_t(30000 + 25000 * std::sin(double(i) * 0.7));
    return values;
}

} // namespace

TEST_F(CamGraphFixture, PointsTakeTwentySamplesEach)
{
    load(std::vector<std::uint16_t>(16, 5));
    // Point i sits at slot 20 * i and no slot follows the last point, so n points take 20 * (n -
    // 1) + 1 slots: 301 for 16 points, 5101 for 256.
    EXPECT_EQ(graph->cmxgraph_num_samples(), 301u);
    EXPECT_EQ(graph->point_count(), 16u);
    EXPECT_DOUBLE_EQ(view().t_min, 0);
    EXPECT_DOUBLE_EQ(view().t_max, 15);
    for (std::uint32_t slot : {0u, 20u, 300u}) {
        EXPECT_EQ(graph->slot_info(slot).is_point, 1);
        EXPECT_EQ(graph->slot_info(slot).index, slot / 20);
        EXPECT_EQ(graph->slot_info(slot).position, slot);
    }
    EXPECT_EQ(graph->slot_info(21).is_point, 0);

    load(wave(256));
    EXPECT_EQ(graph->cmxgraph_num_samples(), 5101u);
    EXPECT_EQ(graph->cmxgraph_get_punto(255), wave(256)[255]);
    EXPECT_EQ(graph->cmxgraph_get_punto(256), 0);
    graph->cmxgraph_set_punto(9, 256); // not held: nothing
    EXPECT_EQ(graph->cmxgraph_num_samples(), 5101u);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CamGraphFixture, StraightLinesAndSplineThroughThePoints)
{
    load(spike());
    // Channel 0 holds the line, channel 1 the spline. The values fit a cubic with slope 500 at
    // point 0 and slope 0 at the peak: halfway, at slot 10, 0.5 * 1000 + 0.125 * 500 = 562.5,
    // where the line has 500.
    EXPECT_NEAR(ch(5, 1), 226.5625, 1e-9);
    EXPECT_NEAR(ch(10, 1), 562.5, 1e-9);
    EXPECT_NEAR(ch(15, 1), 867.1875, 1e-9);
    EXPECT_DOUBLE_EQ(ch(10, 0), 500);
    EXPECT_DOUBLE_EQ(ch(30, 0), 500);
    EXPECT_DOUBLE_EQ(ch(20, 0), 1000);
    EXPECT_DOUBLE_EQ(ch(20, 1), 1000);

    // A ramp: the periodic end slopes equal the line's, so the spline is the line.
    std::vector<std::uint16_t> ramp(16);
    for (std::uint16_t i = 0; i < 16; ++i)
        ramp[i] = std::uint16_t(i * 1000);
    load(ramp);
    // An end slope taken across the jump from point 15 to point 1 would be (1000 - 15000) / 2 =
    // -7000 and would bend the first and last stretch away from the line.
    for (std::uint32_t slot = 0; slot < 301; ++slot)
        ASSERT_NEAR(ch(slot, 1), ch(slot, 0), 1e-9) << slot;
}

TEST_F(CamGraphFixture, BothChannelsShareOneAutomaticScale)
{
    load(std::vector<std::uint16_t>(16, 4000));
    for (int c = 0; c < 2; ++c) {
        // Equal values leave no span to take a margin from, so the scale opens by 10 on either
        // side of 4000.
        EXPECT_DOUBLE_EQ(view().channel[c].max, 4010);
        EXPECT_DOUBLE_EQ(view().channel[c].min, 3990);
    }

    load(spike()); // the spline dips below 0 where the line does not
    double low = 0;
    for (std::uint32_t slot = 0; slot < 301; ++slot)
        low = std::min(low, ch(slot, 1));
    ASSERT_LT(low, 0);
    // The margin is 5 % of the span over both channels. With a dip to -80 the span would be 1080
    // and the scale -134 to 1054, for channel 0 too, though its own line stays at 0 or above.
    const double span = 1000 - low;
    for (int c = 0; c < 2; ++c) {
        EXPECT_NEAR(view().channel[c].max, 1000 + 0.05 * span, 1e-9);
        EXPECT_NEAR(view().channel[c].min, low - 0.05 * span, 1e-9);
    }

    view().channel[0].fixed = view().channel[1].fixed = 1;
    view().channel[0].fixed_max = view().channel[1].fixed_max = 65535;
    view().channel[0].fixed_min = view().channel[1].fixed_min = 0;
    draw();
    EXPECT_DOUBLE_EQ(view().channel[1].max, 65535);
    EXPECT_DOUBLE_EQ(view().channel[1].min, 0);

    graph->cmxgraph_clear();
    // The fixed limits must be off again, or the empty store would still show 0 to 65535. With
    // nothing to measure, time and value fall back to an upper end of 1.
    view().channel[0].fixed = view().channel[1].fixed = 0;
    draw();
    EXPECT_DOUBLE_EQ(view().t_max, 1);
    EXPECT_DOUBLE_EQ(view().channel[0].max, 1);
    EXPECT_TRUE(graph->point_marks().empty());
}

TEST_F(CamGraphFixture, ChangingAPointRecomputesItsNeighboursAndKeepsTheView)
{
    // Both ends, their neighbours and one point from the middle. The end slopes wrap round, so a
    // change at point 1 also reaches the last stretch of the spline; recomputing only the nearby
    // slots would leave that stale.
    for (const std::uint32_t i : {0u, 1u, 7u, 14u, 15u}) {
        std::vector<std::uint16_t> values = wave(16);
        load(values);
        // A copy, because view() gives the live record, which the change and the draw write to.
        const diagram_view before = view();
        // 61000 lies above the wave's ceiling of 55000, so a scale still automatic would grow to
        // hold it and differ from before.
        graph->cmxgraph_change_punto(61000, i);
        values[i] = 61000;
        EXPECT_EQ(graph->selected_point, i);
        EXPECT_EQ(graph->selected_shown, 1);
        EXPECT_EQ(view().automatic, 0);
        draw();
        EXPECT_DOUBLE_EQ(view().t_min, before.t_min);
        EXPECT_DOUBLE_EQ(view().t_max, before.t_max);
        EXPECT_DOUBLE_EQ(view().channel[0].max, before.channel[0].max);
        EXPECT_DOUBLE_EQ(view().channel[1].min, before.channel[1].min);

        // Two values per slot, channel 0 then channel 1, saved because the next load replaces the
        // store.
        std::vector<double> edited(602);
        for (std::uint32_t slot = 0; slot < 301; ++slot) {
            edited[2 * slot] = ch(slot, 0);
            edited[2 * slot + 1] = ch(slot, 1);
        }
        load(values); // the whole store computed afresh
        for (std::uint32_t slot = 0; slot < 301; ++slot) {
            ASSERT_DOUBLE_EQ(edited[2 * slot], ch(slot, 0)) << i << " " << slot;
            ASSERT_DOUBLE_EQ(edited[2 * slot + 1], ch(slot, 1)) << i << " " << slot;
        }
    }
}

TEST_F(CamGraphFixture, MarksAndTargetsFollowTheShownPoints)
{
    load(wave(16));
    ASSERT_EQ(graph->point_marks().size(), 16u);
    ASSERT_EQ(graph->point_target_count(), 16u);
    const cam_point_mark& third = graph->point_marks()[3];
    EXPECT_EQ(third.index, 3u);
    EXPECT_EQ(third.position, 60u);
    EXPECT_EQ(third.value, wave(16)[3]);
    // The target's corner is 5 pixels left of and above the mark, so the mark's own spot falls
    // inside it and the hit test finds it.
    EXPECT_EQ(graph->point_target(3).x, third.x - 5);
    EXPECT_EQ(graph->point_target(3).y, third.y - 5);
    EXPECT_EQ(graph->diagram_hit_test(third.x, third.y), &graph->point_target(3));

    // Zoomed on points 4..8: only those have marks.
    view().zoom_t_start = 4;
    view().zoom_t_end = 8;
    // The zoom bounds count in points, not slots, and both ends belong to the window: 8 - 4 + 1 =
    // 5 marks.
    graph->diagram_apply_time_window(view());
    draw();
    ASSERT_EQ(graph->point_marks().size(), 5u);
    EXPECT_EQ(graph->point_marks().front().index, 4u);
    EXPECT_EQ(graph->point_marks().back().index, 8u);

    // Hidden channel 0 keeps its points' marks; a printout keeps the screen's.
    graph->cmxgraph_set_channel_visible(0, 0);
    draw();
    EXPECT_EQ(graph->point_marks().size(), 5u);
    QImage page(1000, 700, QImage::Format_RGB32);
    {
        Canvas canvas(page);
        graph->diagram_print(canvas, {0, 0, 1000, 700}, true);
    }
    EXPECT_EQ(graph->point_marks().size(), 5u);
}

TEST_F(CamGraphFixture, CirclesTakeTheColourOfTheirPoint)
{
    load(std::vector<std::uint16_t>(16, 100));
    graph->selected_point = 2;
    graph->selected_shown = 1;
    graph->range_start = 5;
    graph->range_end = 7;
    graph->range_shown = 1;
    draw();
    // Collects the colours in a square of 13 by 13 pixels round the mark. The mask drops the alpha
    // byte, so opaque red, 0xFFFF0000, compares as 0xFF0000.
    auto colours_near = [this](std::uint32_t index) {
        const cam_point_mark* mark = mark_of(index);
        std::set<QRgb> seen;
        for (int dx = -6; dx <= 6; ++dx)
            for (int dy = -6; dy <= 6; ++dy)
                seen.insert(graph->plot_picture().pixel(mark->x + dx, mark->y + dy) & 0xFFFFFF);
        return seen;
    };
    EXPECT_TRUE(colours_near(2).count(0xFF0000)); // selected: red
    EXPECT_TRUE(colours_near(6).count(0xFFFF00)); // range: yellow
    EXPECT_FALSE(colours_near(9).count(0xFFFF00));
    EXPECT_TRUE(colours_near(9).count(0x000000));

    graph->show_points = 0;
    draw();
    // Hiding the points takes away the circles but not the marks: colours_near still needs the
    // mark of point 2 to know where to look.
    EXPECT_FALSE(colours_near(2).count(0xFF0000));
}

TEST_F(CamGraphFixture, DraggedPointsStopAtTheSixteenBitEnds)
{
    std::vector<std::uint16_t> values = wave(16);
    // The two extreme points stretch the scale over at least 0 to 65535. Both drags cover at least
    // two picture heights, so they ask for a change of 131070 or more, past either end from
    // whatever value point 5 has.
    values[0] = 0;
    values[1] = 65535;
    load(values);
    std::vector<std::uint32_t> selected;
    std::vector<std::pair<std::uint16_t, std::uint32_t>> changed;
    graph->on_select = [&](std::uint32_t i) { selected.push_back(i); };
    graph->on_value = [&](std::uint16_t v, std::uint32_t i) { changed.emplace_back(v, i); };

    const int height = graph->plot_picture().height();
    struct Case {
        int to_y;
        std::uint16_t expected;
    };
    for (const Case c : {Case{-2 * height, 65535}, Case{3 * height, 0}}) {
        load(values);
        const cam_point_mark mark = *mark_of(5);
        graph->diagram_mouse_down(mouse(Qt::LeftButton, mark.x, mark.y));
        EXPECT_TRUE(graph->pan_timer_active());
        EXPECT_EQ(graph->selected_point, 5u);
        // The value changes in a step of the pan timer, so events must run before the result is
        // read.
        graph->diagram_mouse_move(mouse(Qt::LeftButton, mark.x, c.to_y));
        // Outside the image the drag ends after its step.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !graph->pan_timer_active(); }, patient_ms()));
        graph->diagram_mouse_up(mouse(Qt::LeftButton, mark.x, c.to_y));
        EXPECT_EQ(graph->cmxgraph_get_punto(5), c.expected);
        EXPECT_EQ(view().automatic, 0);
        ASSERT_FALSE(changed.empty());
        // The list still holds the reports of the earlier case, so only the last one is compared.
        EXPECT_EQ(changed.back(), std::make_pair(c.expected, 5u));
    }
    // One report for each press, none for the moves or the loads.
    EXPECT_EQ(selected, (std::vector<std::uint32_t>{5, 5}));
}

TEST_F(CamGraphFixture, DragMovesByTheShownSpanPerPlotHeight)
{
    load(wave(16));
    const cam_point_mark mark = *mark_of(3);
    const double span = view().channel[0].max - view().channel[0].min;
    const int dy = 10;
    graph->diagram_mouse_down(mouse(Qt::LeftButton, mark.x, mark.y));
    graph->diagram_mouse_move(mouse(Qt::LeftButton, mark.x, mark.y - dy));
    // Up is a smaller y but a larger value. With a span of 50000 over a plot 400 pixels high, 10
    // pixels give 1250; the 0.5 before trunc rounds to the nearest whole value.
    const std::int32_t expected = mark.value + std::int32_t(std::trunc(dy * span / view().plot_height + 0.5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph->cmxgraph_get_punto(3) == expected; }, patient_ms()));
    graph->diagram_mouse_up(mouse(Qt::LeftButton, mark.x, mark.y - dy));
    EXPECT_FALSE(graph->pan_timer_active());
}

TEST_F(CamGraphFixture, PointsAreNotPickedWhileHidden)
{
    load(wave(16));
    graph->show_points = 0;
    draw();
    // Hidden points keep their marks, so the press lands exactly where point 4 would be picked if
    // it were shown.
    const cam_point_mark mark = *mark_of(4);
    graph->diagram_mouse_down(mouse(Qt::LeftButton, mark.x, mark.y));
    graph->diagram_mouse_move(mouse(Qt::LeftButton, mark.x + 80, mark.y + 80));
    graph->diagram_mouse_up(mouse(Qt::LeftButton, mark.x + 80, mark.y + 80));
    EXPECT_FALSE(graph->pan_timer_active());
    EXPECT_EQ(graph->selected_shown, 0);
    EXPECT_EQ(view().automatic, 1); // no rubber band either
    EXPECT_EQ(graph->cmxgraph_get_punto(4), wave(16)[4]);
}

TEST_F(CamGraphFixture, ADrawingTooSmallForThePlotLeavesNoTargets)
{
    load(wave(16));
    // Copied while the drawing is still large; afterwards there is no mark left to give a
    // position.
    const cam_point_mark mark = *mark_of(4);
    host.resize(800, 95);
    ASSERT_TRUE(QTest::qWaitFor([this] { return graph->plot_picture().height() < 20; }, patient_ms()));
    draw();
    ASSERT_LE(view().plot_height, 0);
    EXPECT_EQ(graph->point_target_count(), 0u);
    EXPECT_TRUE(graph->point_marks().empty());
    graph->diagram_mouse_down(mouse(Qt::LeftButton, mark.x, 5));
    EXPECT_FALSE(graph->pan_timer_active());
    EXPECT_EQ(graph->selected_shown, 0);
    graph->diagram_mouse_up(mouse(Qt::LeftButton, mark.x, 5));
}

TEST_F(CamGraphFixture, ScrollAndOverviewMeasureAllSamples)
{
    load(wave(256));
    EXPECT_FALSE(graph->diagram_scroll_bar()->isEnabled());
    view().zoom_t_start = 0;
    view().zoom_t_end = 51;
    graph->diagram_apply_time_window(view());
    draw();
    QScrollBar* bar = graph->diagram_scroll_bar();
    ASSERT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->pageStep(), 2000); // 51 of 255 points
    graph->diagram_scroll_to(10000, 10000);
    // At the far end the window keeps its width of 51 points, so it starts at 255 - 51 = 204.
    EXPECT_NEAR(view().t_max, 255, 1e-9);
    EXPECT_NEAR(view().t_min, 204, 1e-9);
}

TEST(CamGraphStore, AFullStoreSaysSo)
{
    QStringList messages;
    const MessageHook previous =
        set_message_hook([&](QWidget*, const QString&, const QString& text) { messages << text; });
    QWidget host;
    CMxGraph graph(&host, 2, 100);
    bool added = true;
    std::uint32_t i = 0;
    // Five points take 81 of the 100 slots and a sixth would need 101, so the store refuses well
    // before i reaches 10; that bound only keeps a store that never refuses from looping for ever.
    while (added && i < 10)
        added = graph.cmxgraph_add_punto(1, i++, 0);
    EXPECT_FALSE(added);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Error Num Point OverFlow")});
    EXPECT_LT(graph.tail, 100u);
    // The hook holds a reference to the local messages, so the previous one must be back before
    // they go out of scope.
    set_message_hook(previous);
}
