/*
 * Drives the chart's time and level cursors with the mouse and compares their pixels and readout
 * labels with the scales of the view. Samples are filled in and drawn first, because the grip
 * positions are computed from the plot geometry that a drawing leaves in the view. Cursor pixels
 * are offsets inside the plot: cursors 0 and 1 count from its left edge, cursors 2 and 3 count
 * upwards from its bottom.
 */
#include "chart_fixture.h"

#include <QLabel>

namespace {

// Hands the chart labels owned by the fixture, so a test can read back what the chart writes, and
// switches both kinds of cursor on.
class DiagramCursors : public ChartFixture {
protected:
    DiagramCursors()
    {
        chart->readout_t1 = &t1;
        chart->readout_t2 = &t2;
        chart->readout_dt = &dt;
        for (int c = 0; c < 4; ++c) {
            chart->readout_y1[c] = &y1[c];
            chart->readout_y2[c] = &y2[c];
            chart->readout_dy[c] = &dy[c];
        }
        chart->show_time_cursors = 1;
        chart->show_level_cursors = 1;
    }
    static double number(const QLabel& label) { return label.text().toDouble(); }
    int top() { return view().plot_bottom - view().plot_height; }
    // Drags the grip whose centre is at `grip` to `to`.
    void move_grip(QPoint grip, QPoint to)
    {
        QTest::mousePress(plot(), Qt::LeftButton, {}, grip);
        QTest::mouseMove(plot(), to);
        QTest::mouseRelease(plot(), Qt::LeftButton, {}, to);
    }
    QPoint time_grip(int k) { return {view().plot_left + chart->cursor[k].pixel, top()}; }
    QPoint level_grip(int k)
    {
        // Level grips sit on the right edge of the plot. The pixel is subtracted because image
        // rows grow downwards while the cursor's offset grows upwards.
        return {view().plot_left + view().plot_width, view().plot_bottom - chart->cursor[2 + k].pixel};
    }

    QLabel t1, t2, dt;
    std::array<QLabel, 4> y1, y2, dy;
};

} // namespace

TEST_F(DiagramCursors, FirstAtAQuarterAndThreeQuartersAndKeptThereAfterAZoom)
{
    fill(20001);
    draw();
    const int w = view().plot_width, h = view().plot_height;
    // Adding 0.5 before the cut to int rounds to the nearest pixel: a width of 701 gives 175 for
    // the quarter and 526 for three quarters.
    EXPECT_EQ(chart->cursor[0].pixel, int(w / 4.0 + 0.5));
    EXPECT_EQ(chart->cursor[1].pixel, int(3 * w / 4.0 + 0.5));
    EXPECT_EQ(chart->cursor[2].pixel, int(h / 4.0 + 0.5));
    EXPECT_EQ(chart->cursor[3].pixel, int(3 * h / 4.0 + 0.5));
    EXPECT_LT(number(dt), 0); // cursor 1 left of cursor 2
    EXPECT_NEAR(number(dt), number(t1) - number(t2), 1e-6);

    // Starting 20 pixels below the top keeps the press off the time grips on the top edge, so it
    // opens a rubber band instead of moving a cursor.
    QTest::mousePress(plot(), Qt::LeftButton, {}, {x_at(5), top() + 20});
    QTest::mouseMove(plot(), {x_at(9), view().plot_bottom - 20});
    QTest::mouseRelease(plot(), Qt::LeftButton, {}, {x_at(9), view().plot_bottom - 20});
    ASSERT_EQ(view().automatic, 0);
    const int zoomed_w = view().plot_width; // the labels may have changed width
    EXPECT_NEAR(chart->cursor[0].pixel, zoomed_w / 4.0, 1);
    EXPECT_NEAR(chart->cursor[1].pixel, 3 * zoomed_w / 4.0, 1);
    EXPECT_NEAR(chart->cursor[2].pixel, h / 4.0, 1);
    // The readout has to follow the new window: between about 5 and 9, a cursor at a quarter reads
    // about 6.
    EXPECT_NEAR(number(t1), view().t_min + (view().t_max - view().t_min) / 4, 1e-3);
}

TEST_F(DiagramCursors, AGripOnALabelledTickReadsTheTick)
{
    fill(20001);
    draw();
    // A copy, so the checks compare with the tick as it stood before the drag redraws the chart.
    const diagram_tick tick = view().time_ticks[3];
    move_grip(time_grip(0), {tick.pos, top()});
    EXPECT_EQ(chart->cursor[0].pixel, tick.pos - view().plot_left);
    EXPECT_EQ(t1.text(), diagram_format(tick.value, QStringLiteral("0.0000000")));
    EXPECT_EQ(number(dt), number(t1) - number(t2));
    // Cursor 1 right of cursor 2: dt turns positive.
    move_grip(time_grip(0), {view().plot_left + view().plot_width - 2, top()});
    EXPECT_GT(number(dt), 0);
}

TEST_F(DiagramCursors, GripDraggedOutsideStopsAtThePlotEdge)
{
    fill(2001);
    draw();
    // The last column of the picture lies right of the plot. The cursor stops at plot_width, which
    // is itself a valid position, so offsets run from 0 to plot_width inclusive.
    move_grip(time_grip(1), {chart->plot_picture().width() - 1, top()});
    EXPECT_EQ(chart->cursor[1].pixel, view().plot_width);
    move_grip(level_grip(0), {view().plot_left + view().plot_width, chart->plot_picture().height() - 1});
    EXPECT_EQ(chart->cursor[2].pixel, 0);
}

TEST_F(DiagramCursors, LevelCursorAtHalfOfTheLeftScale)
{
    view().channel[0].fixed = 1;
    view().channel[0].fixed_min = 0;
    view().channel[0].fixed_max = 10;
    fill(2001);
    draw();
    if (view().plot_height % 2 != 0) { // half height must fall on a pixel
        host.resize(800, 531);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view().plot_height % 2 == 0; }, patient_ms()));
    }
    // With 400 rows the grip lands 200 above the bottom and reads 200 * 10 / 400 = 5. With 401
    // rows the integer half would read about 4.99 and miss the exact text below.
    move_grip(level_grip(0), {view().plot_left + view().plot_width, view().plot_bottom - view().plot_height / 2});
    EXPECT_EQ(y1[0].text(), QStringLiteral("5.0000000"));
    for (int c = 1; c < 4; ++c) {
        const diagram_channel& ch = view().channel[c];
        EXPECT_NEAR(number(y1[c]), (ch.min + ch.max) / 2, 1e-6) << c;
        EXPECT_NEAR(number(dy[c]), number(y1[c]) - number(y2[c]), 1e-6) << c;
    }
}

TEST_F(DiagramCursors, GripsOfHiddenCursorsAreNoTargets)
{
    fill(2001);
    draw();
    // Taken while the cursor is still shown; the same point must fall through to the plot once the
    // cursors are hidden.
    const QPoint grip = time_grip(0);
    chart->show_time_cursors = 0;
    draw();
    EXPECT_EQ(chart->diagram_hit_test(grip.x(), grip.y()), &chart->screen_target);
}

TEST_F(DiagramCursors, DraggingAGripRestoresTheCurvesUnderIt)
{
    fill(20001);
    chart->show_level_cursors = 0;
    draw();
    chart->show_time_cursors = 0;
    draw();
    // A deep copy, which later drawing into the chart's picture cannot change.
    const QImage clean = chart->plot_picture().copy();
    chart->show_time_cursors = 1;
    draw();
    // The cursors move towards each other, for a width of 700 from 175 and 525 to 215 and 485. A
    // line left behind at an old column would count as differing pixels.
    move_grip(time_grip(0), {time_grip(0).x() + 40, top()});
    move_grip(time_grip(1), {time_grip(1).x() - 40, top()});
    // Away from the two new lines and grips, the plot is the clean one.
    const QImage& now = chart->plot_picture();
    const int x0 = view().plot_left + chart->cursor[0].pixel, x1 = view().plot_left + chart->cursor[1].pixel;
    int differing = 0;
    // Skipping the first 12 rows leaves out the grips; the columns within one pixel of each line
    // are left out below.
    for (int y = top() + 12; y < view().plot_bottom; ++y)
        for (int x = view().plot_left; x < view().plot_left + view().plot_width; ++x)
            if (std::abs(x - x0) > 1 && std::abs(x - x1) > 1 && now.pixel(x, y) != clean.pixel(x, y))
                ++differing;
    EXPECT_EQ(differing, 0);
}
