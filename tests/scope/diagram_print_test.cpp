/*
 * Prints the chart onto images that serve as pages and checks that a page gets sizes and a time
 * range of its own. The tests fill the chart, draw it on the screen where the screen's layout
 * matters, and then call diagram_print with a target box. Printing lays out into print_view, so
 * the screen's view() can be compared with it afterwards.
 */
#include "chart_fixture.h"

#include <QLabel>

namespace {

// The resolution is the screen picture's times the factor, so that the expected ratios hold
// whatever the screen's own resolution is.
QImage page_at(const QImage& screen, int factor)
{
    QImage page(1600, 1100, QImage::Format_RGB32);
    page.setDotsPerMeterX(screen.dotsPerMeterX() * factor);
    page.setDotsPerMeterY(screen.dotsPerMeterY() * factor);
    page.fill(Qt::white);
    return page;
}

using DiagramPrint = ChartFixture;

} // namespace

TEST_F(DiagramPrint, TwiceTheScreenDpiDoublesEveryScaledSize)
{
    fill(20001);
    draw();
    QImage page = page_at(chart->plot_picture(), 2);
    Canvas canvas(page);
    EXPECT_EQ(chart->diagram_scale_px(canvas, 35), 70);
    chart->diagram_print(canvas, {100, 50, 1500, 1050}, false);
    EXPECT_EQ(chart->print_view.margin, 10);
    EXPECT_EQ(view().margin, 5);
    EXPECT_EQ(chart->print_view.background, 0xFFFFFFu);
    // Plot geometry on the page, relative to the box.
    EXPECT_EQ(chart->print_view.time_ticks[0].pos, 100 + chart->print_view.plot_left);
}

TEST_F(DiagramPrint, PrintingLeavesTheScreenReadoutsAlone)
{
    QLabel t1;
    chart->readout_t1 = &t1;
    chart->show_time_cursors = 1;
    fill(20001);
    draw();
    const diagram_view screen = view();
    QImage page = page_at(chart->plot_picture(), 3);
    {
        Canvas canvas(page);
        chart->diagram_print(canvas, {0, 0, 1600, 1100}, true);
    }
    EXPECT_EQ(view().time_tick_count, screen.time_tick_count);
    EXPECT_EQ(view().time_ticks, screen.time_ticks);
    EXPECT_NE(chart->print_view.time_ticks[2].pos, screen.time_ticks[2].pos);
    // A grip moved onto a screen tick reads that tick's value.
    const diagram_tick tick = screen.time_ticks[4];
    const int top = screen.plot_bottom - screen.plot_height;
    // The cursor's pixel counts from the plot's left edge but a tick's pos from the picture's, so
    // only the press adds plot_left.
    QTest::mousePress(plot(), Qt::LeftButton, {}, {screen.plot_left + chart->cursor[0].pixel, top});
    QTest::mouseMove(plot(), {tick.pos, top});
    QTest::mouseRelease(plot(), Qt::LeftButton, {}, {tick.pos, top});
    EXPECT_EQ(t1.text(), diagram_format(tick.value, QStringLiteral("0.0000000")));
}

TEST_F(DiagramPrint, WholeChartIgnoresTheScreenZoom)
{
    fill(20001);
    draw();
    QTest::mousePress(plot(), Qt::LeftButton, {}, {x_at(5), 100});
    QTest::mouseMove(plot(), {x_at(8), 200});
    QTest::mouseRelease(plot(), Qt::LeftButton, {}, {x_at(8), 200});
    ASSERT_EQ(view().automatic, 0);
    QImage page = page_at(chart->plot_picture(), 1);
    Canvas canvas(page);
    chart->diagram_print(canvas, {0, 0, 1600, 1100}, true);
    EXPECT_DOUBLE_EQ(chart->print_view.t_max, 20.0);
    EXPECT_EQ(view().automatic, 0);
    // The last argument picks the time range: true gave all 20 s, false keeps the 5 to 8 s dragged
    // out above. Mouse positions are whole pixels, hence the tolerance.
    chart->diagram_print(canvas, {0, 0, 1600, 1100}, false);
    EXPECT_NEAR(chart->print_view.t_min, 5.0, 0.05);
}

TEST_F(DiagramPrint, TooSmallATargetGetsOnlyTheBackground)
{
    fill(100);
    QImage page(60, 60, QImage::Format_RGB32);
    // Black beforehand, so that a white centre can only come from the print.
    page.fill(Qt::black);
    Canvas canvas(page);
    chart->diagram_print(canvas, {0, 0, 60, 60}, false);
    EXPECT_EQ(page.pixelColor(30, 30), QColor(Qt::white));
}
