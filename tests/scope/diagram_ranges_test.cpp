/*
 * Checks the time and value ranges the chart chooses for its samples, and the ticks and pixels
 * that follow from them. The tests set scales or add samples, call draw(), and read the result
 * from view() or from the pictures. Samples lie 0.001 s apart from time 0 on, so 20001 of them
 * span 20 s.
 */
#include "chart_fixture.h"

#include <QLocale>

using DiagramRanges = ChartFixture;

TEST_F(DiagramRanges, EmptyChartShowsTheWholeWindowAndUnitRanges)
{
    view().channel[2].fixed = 1;
    view().channel[2].fixed_min = 0;
    view().channel[2].fixed_max = 50;
    draw();
    EXPECT_DOUBLE_EQ(view().t_min, 0);
    EXPECT_DOUBLE_EQ(view().t_max, 20000 * 0.001);
    // Channel 2 has its fixed scale and is left out; the others have no sample to go by and get -1
    // to 1.
    for (int c : {0, 1, 3}) {
        EXPECT_DOUBLE_EQ(view().channel[c].min, -1) << c;
        EXPECT_DOUBLE_EQ(view().channel[c].max, 1) << c;
    }
    EXPECT_DOUBLE_EQ(view().channel[2].max, 50);
    // The overview shows nothing, not even an empty white bar: the header's
    // grey across where the bar would stand.
    const QImage& header = chart->header_picture();
    for (int x = 8; x < header.width() - 8; x += 7)
        for (int y : {10, 16, 21})
            EXPECT_EQ(header.pixelColor(x, y), QColor(0xDD, 0xDD, 0xDD)) << x << "," << y;
}

TEST_F(DiagramRanges, AutomaticRangesWidenFlatAndPadRising)
{
    struct Case { std::vector<double> values; double t_min, t_max, min, max; };
    // A range without extent grows by 1 each way: the lone sample 7 at time 0 gives 6 to 8, and -1
    // to 1 s. Padding applies to values alone, so three samples still end at exactly 0.002 s.
    const Case cases[] = {
        {{7}, -1, 1, 6, 8},                       // one sample
        {{3, 3, 3}, 0, 0.002, 2, 4},              // flat
        {{0, 50, 100}, 0, 0.002, -5, 105},        // 5 % of the span each side
    };
    for (const Case& c : cases) {
        // Without the reset, the samples of the case before would still widen the ranges.
        chart->diagram_reset();
        for (double v : c.values)
            add(v);
        draw();
        EXPECT_DOUBLE_EQ(view().t_min, c.t_min) << c.values.size();
        EXPECT_DOUBLE_EQ(view().t_max, c.t_max) << c.values.size();
        EXPECT_DOUBLE_EQ(view().channel[0].min, c.min) << c.values.size();
        EXPECT_DOUBLE_EQ(view().channel[0].max, c.max) << c.values.size();
    }
}

TEST_F(DiagramRanges, FixedScaleOfOneValueIsWidened)
{
    view().channel[0].fixed = 1;
    // From 10 to 10 there is no height to spread values over, so the scale becomes 9 to 11; the
    // samples, 0 to 49, have no say in it.
    view().channel[0].fixed_min = view().channel[0].fixed_max = 10;
    fill(50);
    draw();
    EXPECT_DOUBLE_EQ(view().channel[0].min, 9);
    EXPECT_DOUBLE_EQ(view().channel[0].max, 11);
}

TEST_F(DiagramRanges, AxisLabelsUseTheLocaleAndLeftTicksMatchTheirRows)
{
    add(0);
    add(2.5);
    draw();
    // The loop compares neighbours and would pass unnoticed with fewer than two ticks.
    ASSERT_GT(view().left_tick_count, 2);
    for (int i = 1; i < view().left_tick_count; ++i) {
        EXPECT_LT(view().left_ticks[i].pos, view().left_ticks[i - 1].pos); // rows rise with the value
        EXPECT_NEAR(view().left_ticks[i].value - view().left_ticks[i - 1].value, view().left_axis.step, 1e-12);
    }
    EXPECT_TRUE(view().left_axis.format.startsWith(QStringLiteral("0.0")));
}

TEST_F(DiagramRanges, TwentyThousandSamplesDrawEveryPixelColumn)
{
    fill(20001);
    // The other curves are hidden, as they could cover channel 0's green.
    chart->visible = {1, 0, 0, 0};
    draw();
    EXPECT_DOUBLE_EQ(view().t_max, 20.0);
    EXPECT_DOUBLE_EQ(view().time_axis.step, 1.0);
    // Steps of 1 s from 0 to 20 s make 21 ticks, both ends counted.
    EXPECT_EQ(view().time_tick_count, 21);
    // Channel 0 rises steadily: its green line crosses every pixel column of the plot.
    const QImage& image = chart->plot_picture();
    const QColor green = bgr_color(chart->colour[0]);
    int columns = 0;
    // The axis marks reach `margin` pixels into the plot, over the curve.
    const int first = view().plot_left + view().margin, end = view().plot_left + view().plot_width;
    for (int x = first; x < end; ++x)
        for (int y = view().plot_bottom - view().plot_height; y <= view().plot_bottom; ++y)
            if (image.pixelColor(x, y) == green) {
                ++columns;
                // One green pixel settles the column; going on would count it again where the line
                // is steep.
                break;
            }
    EXPECT_EQ(columns, end - first);
}
