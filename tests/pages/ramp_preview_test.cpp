// The ramp profile maths and the preview picture.
#include "pages/drive/ramp_preview.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {

// Reduces a profile to its step times so that two profiles can be compared with ==.
std::vector<double> times(const RampProfile& p)
{
    std::vector<double> t;
    for (const RampStep& s : p.steps)
        t.push_back(s.t);
    return t;
}

TEST(RampProfileMaths, LinearProfileSpansAndPoints)
{
    // Reaching 1000 at rate 1000 takes 1 s and braking at 500 takes 2 s; the plateau adds 0.6 s.
    // Each ramp has points at its thirds.
    const RampProfile p = ramp_linear(1000, 500);
    EXPECT_DOUBLE_EQ(p.span_t, 3.6);
    EXPECT_DOUBLE_EQ(p.span_v, 1000);
    const double expected[] = {1.0 / 3, 2.0 / 3, 1, 1.6, 1.6 + 2.0 / 3, 1.6 + 4.0 / 3, 3.6};
    ASSERT_EQ(p.steps.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(p.steps[i].t, expected[i], 1e-9) << i;
    EXPECT_NEAR(p.steps[2].v, 1000, 1e-9);
    EXPECT_NEAR(p.steps.back().v, 0, 1e-9);
    EXPECT_TRUE(p.steps[1].dotted);
    EXPECT_EQ(p.steps[3].phase, RampPhase::plateau);
}

TEST(RampProfileMaths, SProfileBranches)
{
    // The first speed is a * a / j + a * ca = 10000 + 367.27. In the second, braking must shed the
    // same 41469.1, so cd = (41469.1 - 10000) / 1000 = 31.4691.
    struct Case {
        double a, d, j;
        double ca, cd, v, t;
    } cases[] = {
        // Equal rates take the deceleration side first.
        {1000, 1000, 100, 22000.0 / 59901, 22000.0 / 59901, 10367.27, 44.808},
        {2000, 1000, 100, 2 * 20 * 1100.0 / 59901, 31.4691, 40000 + 2000 * (2 * 20 * 1100.0 / 59901), 101.424},
    };
    for (const Case& c : cases) {
        const RampProfile p = ramp_s(c.a, c.d, c.j);
        EXPECT_NEAR(p.span_v, c.v, 0.01) << c.a;
        EXPECT_NEAR(p.span_t, c.t, 0.001) << c.a;
        // Time for the jerk to build up the full rate, 2000 / 100 = 20 s in the second case.
        const double t1a = c.a / c.j;
        // The acceleration's constant part ends at t1a + ca; the deceleration's lasts cd.
        EXPECT_NEAR(p.steps[12].t, t1a + c.ca, 1e-9) << c.a;
        EXPECT_NEAR(p.steps[p.steps.size() - 11].t - p.steps[p.steps.size() - 14].t, c.cd, 1e-4) << c.a;
        EXPECT_NEAR(p.steps.back().v, 0, 1e-6) << "both sides span the same speed";
        EXPECT_NEAR(p.steps.back().t, p.span_t, 1e-9);
    }
}

TEST(RampProfileMaths, ZerosCountAsTheSmallestRates)
{
    EXPECT_EQ(times(ramp_linear(0, 0)), times(ramp_linear(1, 1)));
    // A zero jerk counts as 2, not 1 like the two rates.
    EXPECT_EQ(times(ramp_s(0, 0, 0)), times(ramp_s(1, 1, 2)));
}

TEST(RampPreviewPicture, BackgroundAndTimeAxisByDirection)
{
    for (uint8_t direction : {1, 2}) {
        QImage image(200, 120, QImage::Format_RGB32);
        draw_ramp_preview(image, 1000, 500, 100, highlight_none, direction, false);
        EXPECT_EQ(QColor(image.pixel(199, 60)), QColor(250, 249, 241));
        // Direction 1 puts the axis 15 pixels above the bottom edge, at row 105, and direction 2
        // puts it at row 15.
        const int axis = direction == 1 ? 120 - 15 : 15;
        EXPECT_EQ(QColor(image.pixel(100, axis)), QColor(Qt::black)) << int(direction);
        EXPECT_EQ(QColor(image.pixel(200 - 15, axis)), QColor(Qt::black)) << "the tip";
        EXPECT_NE(QColor(image.pixel(200 - 14, axis)), QColor(Qt::black)) << "nothing past the tip";
    }
}

} // namespace
