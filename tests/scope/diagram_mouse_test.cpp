/*
 * Plays mouse and scroll bar actions on the chart and checks the time window and channel scales
 * that result. A left drag down and to the right zooms in, one up and to the left returns to the
 * automatic view, and a right drag pans. Panning and scrolling are carried out by timers, so the
 * tests wait for their effect before they compare. Expected values are worked out from the view as
 * it was before the action.
 */
#include "chart_fixture.h"
#include "support/test_time.h"

#include <QScrollBar>

namespace {

// Adds whole gestures to the chart fixture: a plain drag, a zoom on a span of times, and a pan
// that waits for its timer.
class DiagramMouse : public ChartFixture {
protected:
    void drag(Qt::MouseButton button, QPoint from, QPoint to)
    {
        QTest::mousePress(plot(), button, {}, from);
        QTest::mouseMove(plot(), to);
        QTest::mouseRelease(plot(), button, {}, to);
    }
    int plot_top() { return view().plot_bottom - view().plot_height; }
    // Zooms on the times t0..t1 over the whole plot height.
    void zoom_on(double t0, double t1)
    {
        drag(Qt::LeftButton, {x_at(t0), plot_top()}, {x_at(t1), view().plot_bottom});
        // A failed ASSERT leaves just this helper; the calling test runs on with the view
        // unzoomed.
        ASSERT_EQ(view().automatic, 0);
    }
    // Presses the right button at `from`, moves to `to` and lets the pan timer take it.
    void pan(QPoint from, QPoint to, const std::function<bool()>& done)
    {
        QTest::mousePress(plot(), Qt::RightButton, {}, from);
        EXPECT_TRUE(chart->pan_timer_active());
        QTest::mouseMove(plot(), to);
        // The move alone does not shift the view, the pan timer does, so the button stays down
        // until `done` sees the effect. EXPECT rather than ASSERT lets the release below run even
        // after a timeout, so no button stays pressed.
        EXPECT_TRUE(QTest::qWaitFor(done, patient_ms()));
        QTest::mouseRelease(plot(), Qt::RightButton, {}, to);
        EXPECT_FALSE(chart->pan_timer_active());
    }
};

} // namespace

TEST_F(DiagramMouse, RubberBandZoomsOnWhatLiesUnderIt)
{
    fill(20001);
    draw();
    // A copy, since the drag replaces the limits that the expected values are computed from.
    const diagram_view before = view();
    drag(Qt::LeftButton, {100, 80}, {300, 200});
    const double T = before.t_max - before.t_min;
    EXPECT_EQ(view().automatic, 0);
    // Pixels map linearly to the old window: with the plot starting at 60, 700 wide and spanning
    // 20, x = 100 gives 40 * 20 / 700, about 1.14.
    EXPECT_NEAR(view().t_min, (100 - before.plot_left) * T / before.plot_width + before.t_min, 1e-9);
    EXPECT_NEAR(view().t_max, (300 - before.plot_left) * T / before.plot_width + before.t_min, 1e-9);
    for (int c = 0; c < 4; ++c) {
        const diagram_channel& ch = before.channel[c];
        const double span = ch.max - ch.min;
        // Rows grow downwards, so the lower edge of the band, y = 200, gives the new minimum and y
        // = 80 the new maximum.
        EXPECT_NEAR(view().channel[c].min, (before.plot_bottom - 200) * span / before.plot_height + ch.min, 1e-9);
        EXPECT_NEAR(view().channel[c].max, (before.plot_bottom - 80) * span / before.plot_height + ch.min, 1e-9);
    }

    drag(Qt::LeftButton, {300, 200}, {100, 80});
    EXPECT_EQ(view().automatic, 1);
    EXPECT_DOUBLE_EQ(view().t_max, 20.0);

    // The return to automatic may still await its drawing; the copy below must hold the settled
    // limits, as the click is compared with them exactly.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chart->diagram_stale(); }, patient_ms()));
    const diagram_view automatic = view();
    QTest::mouseClick(plot(), Qt::LeftButton, {}, {200, 150});
    EXPECT_EQ(view().automatic, 1);
    EXPECT_EQ(view().t_min, automatic.t_min);
    EXPECT_EQ(view().channel[0].max, automatic.channel[0].max);
}

TEST_F(DiagramMouse, RubberBandBeyondThePlotIsClamped)
{
    fill(20001);
    draw();
    const diagram_view before = view();
    // The drag ends in the picture's last pixel, right of and below the plot, so the band is cut
    // at the plot's corner and the old end time and minimum remain.
    drag(Qt::LeftButton, {x_at(15), 100}, {chart->plot_picture().width() - 1, chart->plot_picture().height() - 1});
    EXPECT_NEAR(view().t_max, before.t_max, 1e-9);
    EXPECT_NEAR(view().channel[0].min, before.channel[0].min, 1e-9);
}

TEST_F(DiagramMouse, RightPressOnAnEmptyChartDoesNotPan)
{
    // No samples are added first, so there is nothing to pan and the timer must stay off.
    draw();
    QTest::mousePress(plot(), Qt::RightButton, {}, {200, 150});
    EXPECT_FALSE(chart->pan_timer_active());
    QTest::mouseRelease(plot(), Qt::RightButton, {}, {200, 150});
}

TEST_F(DiagramMouse, PanningPastEitherEndPins)
{
    fill(20001);
    draw();
    zoom_on(17, 19);
    const double T = view().t_max - view().t_min;
    // Dragging 650 pixels to the left moves the window later, past the last sample at 20. It must
    // stop there with its width kept rather than shrink.
    pan({700, 150}, {50, 150}, [this] { return view().t_max > 19.5; });
    EXPECT_NEAR(view().t_max, 20.0, 1e-9);
    EXPECT_NEAR(view().t_max - view().t_min, T, 1e-9);

    chart->diagram_set_auto();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chart->diagram_stale(); }, patient_ms()));
    zoom_on(1, 3);
    pan({50, 150}, {700, 150}, [this] { return view().t_min < 0.5; });
    EXPECT_NEAR(view().t_min, 0.0, 1e-9);
    EXPECT_NEAR(view().t_max - view().t_min, T, 1e-9);
}

TEST_F(DiagramMouse, PanFollowsTheMouseVertically)
{
    fill(20001);
    draw();
    zoom_on(9, 11);
    const diagram_channel before = view().channel[0];
    pan({300, 100}, {300, 100 + view().plot_height / 2}, [&] { return view().channel[0].min != before.min; });
    // The integer half height matches the distance dragged, so odd heights agree too. Dragging
    // down raises both limits: a scale of -1 to 1 moved by 200 of 400 rows becomes 0 to 2.
    const double half = (before.max - before.min) * (view().plot_height / 2) / view().plot_height;
    EXPECT_NEAR(view().channel[0].min, before.min + half, 1e-9);
    EXPECT_NEAR(view().channel[0].max, before.max + half, 1e-9);
}

TEST_F(DiagramMouse, ScrollBarToItsEndShowsTheNewestWithTheSameWidth)
{
    fill(20001);
    draw();
    zoom_on(9, 11);
    const double T = view().t_max - view().t_min;
    QScrollBar* bar = chart->diagram_scroll_bar();
    ASSERT_TRUE(bar->isEnabled());
    // The bar divides the whole stored time into 10000 steps: a window of 2 out of 20 gives a page
    // of 1000 and a maximum of 9000.
    EXPECT_EQ(bar->pageStep(), int(10000 * T / 20.0));
    EXPECT_EQ(bar->maximum(), 10000 - bar->pageStep());
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    // The action starts a timer that applies the scroll, so the view is compared after it has
    // stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chart->scroll_timer_active(); }, patient_ms()));
    EXPECT_NEAR(view().t_max, 20.0, 1e-9);
    EXPECT_NEAR(view().t_max - view().t_min, T, 1e-6);
    EXPECT_NEAR(bar->value(), 10000 * (20.0 - T) / 20.0, 1.0);

    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chart->scroll_timer_active(); }, patient_ms()));
    EXPECT_NEAR(view().t_min, 0.0, 1e-9);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(DiagramMouse, AutomaticViewDisablesTheBar)
{
    fill(20001);
    draw();
    EXPECT_FALSE(chart->diagram_scroll_bar()->isEnabled());
}

TEST_F(DiagramMouse, OnePixelZoomsNearABillionAllReturn)
{
    // Channel 0 swings by 1 around 1e9, where neighbouring doubles lie about 1.2e-7 apart, so a
    // few deep zooms would exhaust the precision of its scale.
    for (int i = 0; i < 2001; ++i)
        add(1e9 + std::sin(i * 0.01), std::sin(i * 0.02));
    draw();
    double last_span = 0;
    for (int k = 0; k < 12; ++k) {
        const int x = view().plot_left + view().plot_width / 2, y = view().plot_bottom - view().plot_height / 2;
        // One pixel right and down still counts as a zoom in. With 400 rows a span of 2 shrinks to
        // 0.005, and the next step, about 1.25e-5, is below the 0.001 limit checked at the end.
        drag(Qt::LeftButton, {x, y}, {x + 1, y + 1});
        EXPECT_LE(view().left_tick_count, 100);
        EXPECT_LE(view().time_tick_count, 200);
        last_span = view().channel[0].max - view().channel[0].min;
    }
    EXPECT_EQ(view().automatic, 0);
    EXPECT_GE(last_span, 1e-12 * 1e9); // refused before the span left double precision
    EXPECT_GE(view().t_max - view().t_min, 1e-12);
}
