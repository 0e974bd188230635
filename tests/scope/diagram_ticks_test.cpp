#include "scope/diagram_ticks.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Every character 6 pixels wide, as the label rules are stated.
const TextWidth six_px = [](const QString& text) { return int(text.size()) * 6; };

} // namespace

TEST(DiagramTicks, ValueAxisStepAndPictureFollowTheRoom)
{
    struct Case { double min, max; int room; double step; const char* picture; };
    const Case cases[] = {
        {0, 2.5, 10, 0.25, "0.00"}, // a quarter step keeps its second decimal
        {0, 250, 5, 50, "0."},
        {0, 250, 3, 100, "0."},
        {0, 0.0005, 5, 2e-4, "0.###e+"},
        {-1, 1, 10, 0.2, "0.0"},
        {0, 25, 10, 2.5, "0.0"},
        {999.5, 1000.5, 5, 0.2, "0.###e+"}, // labels reaching 1000
    };
    for (const Case& c : cases) {
        const diagram_axis axis = diagram_value_ticks(c.min, c.max, c.room, six_px);
        EXPECT_DOUBLE_EQ(axis.step, c.step) << c.min << ".." << c.max << " room " << c.room;
        EXPECT_EQ(axis.format, QString::fromLatin1(c.picture)) << c.min << ".." << c.max;
    }
}

TEST(DiagramTicks, StepsFinerThanAThousandthGoScientific)
{
    EXPECT_EQ(diagram_picture(1e-3, 0.01, 0, false), QStringLiteral("0.000"));
    EXPECT_EQ(diagram_picture(1e-4, 0.01, 0, false), QStringLiteral("0.###e+"));
    EXPECT_EQ(diagram_picture(1e-5, 0.01, 0, false), QStringLiteral("0.###e+"));
}

TEST(DiagramTicks, FirstTickAndWidestLabel)
{
    const diagram_axis axis = diagram_value_ticks(-5, 105, 10, six_px);
    EXPECT_DOUBLE_EQ(axis.step, 20);
    EXPECT_DOUBLE_EQ(axis.first_tick, 0);
    EXPECT_EQ(axis.label_width, 3 * 6); // "100"
    const diagram_axis negative = diagram_value_ticks(-105, 5, 10, six_px);
    EXPECT_DOUBLE_EQ(negative.first_tick, -100);
    EXPECT_EQ(negative.label_width, 4 * 6); // "-100"
}

TEST(DiagramTicks, TimeStepIsTheFinestWhoseLabelsFit)
{
    const diagram_axis axis = diagram_tick_step(0, 20, 700, 14, six_px);
    EXPECT_DOUBLE_EQ(axis.step, 1);
    EXPECT_EQ(axis.format, QStringLiteral("0."));
    EXPECT_DOUBLE_EQ(axis.first_tick, 0);

    // The same range squeezed: labels never need the full width.
    const diagram_axis narrow = diagram_tick_step(0, 20, 120, 14, six_px);
    ASSERT_FALSE(narrow.format.isEmpty());
    EXPECT_LT(diagram_label_span(0, 20, narrow.step, false, 120, 14, six_px), 120);
    EXPECT_GT(narrow.step, 1);

    // No step fits a plot narrower than one label.
    EXPECT_TRUE(diagram_tick_step(0, 20, 10, 14, six_px).format.isEmpty());
}

TEST(DiagramTicks, LabelSpanCountsLabelsAndRefusesTooMany)
{
    // 0, 5, 10, 15, 20: five labels, the widest two characters.
    EXPECT_EQ(diagram_label_span(0, 20, 5, false, 700, 14, six_px), (12 + 14) * 5);
    // 201 labels where 51 fit the room.
    EXPECT_EQ(diagram_label_span(0, 20, 0.1, false, 700, 14, six_px), INT32_MAX);
}

TEST(DiagramTicks, PicturesFormatWithTheLocaleSeparator)
{
    struct Case { double value; const char* picture; const char* english; const char* german; };
    const Case cases[] = {
        {5, "0.", "5", "5"},
        {2.5, "0.00", "2.50", "2,50"},
        {-0.0001, "0.000", "0.000", "0,000"}, // never "-0"
        {0.00015, "0.###e+", "1.5e-4", "1,5e-4"},
        {1500, "0.###e+", "1.5e+3", "1,5e+3"},
        {1e-4, "0.###e+", "1e-4", "1e-4"},
        {-0.0, "0.###e+", "0e+0", "0e+0"}, // a zero is never negative
        {-1500, "0.###e+", "-1.5e+3", "-1,5e+3"},
        {1.23456789, "0.0000000", "1.2345679", "1,2345679"},
        {-20, "0.000", "-20.000", "-20,000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(diagram_format(c.value, QString::fromLatin1(c.picture)), QString::fromLatin1(c.english));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases)
        EXPECT_EQ(diagram_format(c.value, QString::fromLatin1(c.picture)), QString::fromLatin1(c.german));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(DiagramTicks, SpansBeyondDoublePrecisionStillReturn)
{
    // Near 1e9 a span of 1e-7 is a few ulps: steps fall below half an ulp.
    const double v = 1e9;
    const diagram_axis axis = diagram_value_ticks(v, v + 1e-7, 30, six_px);
    EXPECT_LE(axis.label_width, 20 * 6);
    const diagram_axis time = diagram_tick_step(v, v + 1e-7, 700, 14, six_px);
    (void)time; // returning at all is the point
}
