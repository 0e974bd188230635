// The curve generators over a stretch of the table, and the graph's two
// curves between points.
#include "cam/table/cam_curves.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<std::uint16_t> table(std::initializer_list<std::pair<std::uint32_t, std::uint16_t>> set,
                                 std::size_t n = 16)
{
    // Unset entries hold 7, so a point the curve must leave alone can be told from one it wrote.
    std::vector<std::uint16_t> values(n, 7);
    for (auto [index, value] : set)
        values[index] = value;
    return values;
}

// Copies the points strictly inside s and e: 0 and 9 give the eight points 1 to 8. s must be the
// lower index here, even where the curve itself was called with its ends swapped.
std::vector<std::uint16_t> between(const std::vector<std::uint16_t>& values, std::uint32_t s, std::uint32_t e)
{
    return {values.begin() + s + 1, values.begin() + e};
}

} // namespace

TEST(CamCurves, LineAccumulatesItsStepAndTruncates)
{
    auto values = table({{0, 0}, {9, 12}});
    cam_curva_linea(values, 0, 9);
    // The step is 12/9, about 1.333, added up point by point and cut to an integer. Point 6 would
    // be exactly 8, but 7 is expected because the accumulated sum falls just short of it.
    EXPECT_EQ(between(values, 0, 9), (std::vector<std::uint16_t>{1, 2, 4, 5, 6, 7, 9, 10}));
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[9], 12);
    EXPECT_EQ(values[10], 7);

    values = table({{0, 0}, {4, 10}});
    cam_curva_linea(values, 4, 0); // swapped ends
    EXPECT_EQ(between(values, 0, 4), (std::vector<std::uint16_t>{2, 5, 7}));

    values = table({{3, 65535}, {5, 0}});
    cam_curva_linea(values, 3, 5);
    EXPECT_EQ(values[4], 32767);
}

TEST(CamCurves, CosineBlendsWithFlatEnds)
{
    auto values = table({{0, 0}, {4, 1000}});
    cam_curva_coseno(values, 0, 4);
    // The weights are about 0.146, 0.5 and 0.854 of the rise. The middle is 499 going up and 500
    // going down, so rewriting the formula can shift a result by one.
    EXPECT_EQ(between(values, 0, 4), (std::vector<std::uint16_t>{146, 499, 853}));

    values = table({{0, 0}, {2, 100}});
    cam_curva_coseno(values, 0, 2);
    EXPECT_EQ(values[1], 50);

    values = table({{10, 1000}, {14, 0}});
    cam_curva_coseno(values, 10, 14);
    EXPECT_EQ(between(values, 10, 14), (std::vector<std::uint16_t>{853, 500, 146}));
}

TEST(CamCurves, ParabolaThroughThreePointsIsClampedToSixteenBits)
{
    struct Case {
        std::uint32_t s, i, e;
        std::uint16_t ys, yi, ye;
        std::vector<std::uint16_t> expected;
    };
    // In the third case the parabola reaches 87380 at index 2 and is cut to 65535; in the last the
    // three points lie on a straight line.
    const Case cases[] = {
        {0, 2, 4, 0, 40000, 0, {30000, 40000, 30000}},
        {0, 5, 10, 0, 60000, 0, {21600, 38400, 50400, 57600, 60000, 57600, 50400, 38400, 21600}},
        {0, 1, 4, 0, 65535, 0, {65535, 65535, 65535}},
        {2, 3, 4, 10, 20, 30, {20}},
    };
    for (const Case& c : cases) {
        auto values = table({{c.s, c.ys}, {c.i, c.yi}, {c.e, c.ye}});
        cam_curva_parabola(values, c.s, c.i, c.e);
        EXPECT_EQ(between(values, c.s, c.e), c.expected) << c.s << " " << c.i << " " << c.e;
    }
}

TEST(CamCurves, NothingHappensWithoutAStretch)
{
    const auto original = table({{0, 100}, {5, 900}});
    auto values = original;
    cam_curva_linea(values, 3, 3);
    cam_curva_coseno(values, 0, 16); // beyond the table
    cam_curva_parabola(values, 0, 0, 5); // no point between
    cam_curva_parabola(values, 0, 5, 5);
    EXPECT_EQ(values, original);
    cam_curva_linea(values, 4, 5); // neighbours: no point between them
    EXPECT_EQ(values, original);
}

TEST(CamCurves, SegmentsJoinTheirPoints)
{
    // Sample k sits at index k - 1. From 100 to 300 there are 20 steps of 10, so index 9 is the
    // middle, 200.
    const cam_between line = cam_line_segment(100, 300);
    EXPECT_DOUBLE_EQ(line[0], 110);
    EXPECT_DOUBLE_EQ(line[9], 200);
    EXPECT_DOUBLE_EQ(line[18], 290);

    // A ramp: the spline with straight-line slopes is the line itself.
    const cam_between spline = cam_spline_segment(0, 100, 200, 300, 7);
    for (std::uint32_t k = 1; k <= cam_between_samples; ++k)
        EXPECT_NEAR(spline[k - 1], 100 + 5.0 * k, 1e-9) << k;
}
