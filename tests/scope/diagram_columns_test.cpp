/*
 * Checks that ColumnReducer thins a curve to a few points per pixel column without changing how it
 * looks. Points are added in order of x, flush ends the last column, and the output vector is read
 * after that.
 */
#include "scope/diagram_columns.h"
#include "widgets/canvas.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

// Pen, size and background are fixed, so two images differ just where the curves do.
QImage polyline_image(const std::vector<QPoint>& points)
{
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    Canvas canvas(image);
    canvas.set_pen(color_blue);
    canvas.polyline(points);
    return image;
}

} // namespace

TEST(DiagramColumns, ReducedCurveCoversTheSamePixels)
{
    // A noisy sine, about 30 samples a pixel column, and a steep square wave.
    std::mt19937 source(3);
    std::normal_distribution<double> noise(0, 6);
    std::vector<QPoint> noisy, square;
    for (int i = 0; i < 9000; ++i) {
        const int x = 5 + i / 30;
        // Samples 0 to 8999 cover the columns 5 to 304, which is 300 columns inside the 320
        // pixels. The square wave turns every 700 samples, often in the middle of a column.
        noisy.push_back({x, int(100 + 60 * std::sin(i * 0.003) + noise(source))});
        square.push_back({x, (i / 700) % 2 ? 20 : 180});
    }
    for (const std::vector<QPoint>* curve : {&noisy, &square}) {
        std::vector<QPoint> reduced;
        ColumnReducer columns(reduced);
        for (QPoint p : *curve)
            columns.add(p);
        columns.flush();
        // At most four points a column: first, lowest, highest and last.
        EXPECT_LE(reduced.size(), 4u * 301u);
        // Against every point, repeats dropped as the chart always did.
        std::vector<QPoint> full;
        for (QPoint p : *curve)
            if (full.empty() || full.back() != p)
                full.push_back(p);
        EXPECT_EQ(polyline_image(reduced), polyline_image(full));
    }
}

TEST(DiagramColumns, KeepsTheOrderOfLowAndHigh)
{
    struct Case { std::vector<QPoint> in; std::vector<QPoint> out; };
    // The extremes must stay in order of arrival, since swapping them would change the lines drawn
    // between columns.
    const Case cases[] = {
        {{{1, 5}, {1, 9}, {1, 2}, {1, 6}}, {{1, 5}, {1, 9}, {1, 2}, {1, 6}}}, // high came first
        {{{1, 5}, {1, 2}, {1, 9}, {1, 6}}, {{1, 5}, {1, 2}, {1, 9}, {1, 6}}},
        {{{1, 5}, {1, 5}, {2, 5}}, {{1, 5}, {2, 5}}},                         // repeats dropped
    };
    for (const Case& c : cases) {
        std::vector<QPoint> reduced;
        ColumnReducer columns(reduced);
        for (QPoint p : c.in)
            columns.add(p);
        columns.flush();
        EXPECT_EQ(reduced, c.out);
    }
}
