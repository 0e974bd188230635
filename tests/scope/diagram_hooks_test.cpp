// A variant of the chart built only from its hooks, as the cam graph is:
// no right axis, a point target ahead of the plot, a drag mode of its own on
// the pan timer, the whole store as the scroll total, marks after the curves.
#include "scope/diagramx.h"
#include "support/test_time.h"

#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

constexpr std::uint8_t drag_point = 2;

class PointChart : public Diagramx {
public:
    explicit PointChart(QWidget* host) : Diagramx(host, 2, 1002)
    {
        period = 0.05;
        point.width = point.height = 10;
        point.on_down = [this](diagram_target&, const diagram_mouse&) { start_drag(drag_point); };
        point.on_up = [this](diagram_target&, const diagram_mouse&) { diagram_pan_stop(); };
    }

    diagram_target point;
    int drag_steps = 0;
    int marks_on_screen = 0;
    int marks_elsewhere = 0;

protected:
    bool diagram_has_right_axis() const override { return false; }
    diagram_target* diagram_extra_targets() override { return &point; }
    void diagram_drag_step(std::uint8_t mode) override { drag_steps += mode == drag_point; }
    double diagram_total() const override { return (diagram_sample_count() - 1) * period; }
    double diagram_full_span() const override { return diagram_total(); }
    void diagram_draw_after_curves(Canvas&, const diagram_target& target, diagram_view& v) override
    {
        if (&target != &screen_target) {
            ++marks_elsewhere;
            return;
        }
        ++marks_on_screen;
        point.x = x_of(target, v, 0.5) - 5;
        point.y = y_of(target, v, 0, slot_value(10, 0)) - 5;
    }
};

class DiagramHooks : public ::testing::Test {
protected:
    DiagramHooks()
    {
        host.resize(800, 530);
        chart = new PointChart(&host);
        host.show();
        EXPECT_TRUE(QTest::qWaitFor([this] { return chart->plot_picture().width() > 100; }, patient_ms()));
        for (int i = 0; i < 301; ++i) {
            const double values[] = {double(i % 20), double(i)};
            chart->diagram_add_sample(values);
        }
        chart->diagram_draw(chart->screen_target, chart->view);
    }
    QPoint point_centre() const { return {chart->point.x + 5, chart->point.y + 5}; }

    QWidget host;
    PointChart* chart = nullptr;
};

} // namespace

TEST_F(DiagramHooks, NoRightAxisLeavesNoRoomForIt)
{
    const diagram_view& v = chart->view;
    EXPECT_EQ(v.plot_left + v.plot_width, chart->plot_picture().width() - (5 + v.margin / 2));
    EXPECT_TRUE(v.right_axis.format.isEmpty());
}

TEST_F(DiagramHooks, ExtraTargetIsHitBeforeThePlotAndDragsOnThePanTimer)
{
    ASSERT_EQ(chart->diagram_hit_test(point_centre().x(), point_centre().y()), &chart->point);
    QTest::mousePress(chart->plot_widget(), Qt::LeftButton, {}, point_centre());
    EXPECT_TRUE(chart->pan_timer_active());
    EXPECT_TRUE(QTest::qWaitFor([this] { return chart->drag_steps > 0; }, patient_ms()));
    QTest::mouseRelease(chart->plot_widget(), Qt::LeftButton, {}, point_centre());
    EXPECT_FALSE(chart->pan_timer_active());
    EXPECT_EQ(chart->view.automatic, 1); // no rubber band started under the point

    // The mouse leaving the plot image ends the drag.
    QTest::mousePress(chart->plot_widget(), Qt::LeftButton, {}, point_centre());
    QTest::mouseMove(chart->plot_widget(), {-20, point_centre().y()});
    EXPECT_TRUE(QTest::qWaitFor([this] { return !chart->pan_timer_active(); }, patient_ms()));
    QTest::mouseRelease(chart->plot_widget(), Qt::LeftButton, {}, {-20, point_centre().y()});
}

TEST_F(DiagramHooks, ScrollTotalAndOverviewMeasureTheWholeStore)
{
    // A zoom on the first half: the bar's page is half of all 15 units stored.
    chart->view.zoom_t_start = 0;
    chart->view.zoom_t_end = 7.5;
    for (int c = 0; c < 2; ++c) {
        chart->view.channel[c].zoom_min = chart->view.channel[c].min;
        chart->view.channel[c].zoom_max = chart->view.channel[c].max;
    }
    chart->diagram_apply_time_window(chart->view);
    chart->diagram_draw(chart->screen_target, chart->view);
    EXPECT_EQ(chart->diagram_scroll_bar()->pageStep(), 5000);
    // The buffered bar fills the overview: blue up to its right end.
    const QImage& header = chart->header_picture();
    EXPECT_EQ(header.pixelColor(header.width() - 14, 16), bgr_color(color_blue));
}

TEST_F(DiagramHooks, MarksAfterTheCurvesOnEveryTarget)
{
    const int on_screen = chart->marks_on_screen;
    EXPECT_GE(on_screen, 1);
    QImage page(900, 600, QImage::Format_RGB32);
    Canvas canvas(page);
    chart->diagram_print(canvas, {0, 0, 900, 600}, true);
    EXPECT_EQ(chart->marks_elsewhere, 1);
    EXPECT_EQ(chart->marks_on_screen, on_screen);
}
