/*
 * Checks the conversion between the integers a field stores and the decimal text it shows. A raw
 * value is the number times ten to the power of its decimals, so 12.5 with two decimals is 1250.
 * str_to_scaled_int and format_raw convert in the two directions, and take_text adds a check of
 * the text with a stored value to fall back on. The decimal separator comes from the current
 * locale.
 */
#include "widgets/number_text.h"

#include "field_test_support.h"

#include <limits>

namespace {

// These two bounds are the results for a text with too many digits, `high` for a positive number
// and `low` for a negative one.
constexpr int64_t high = std::numeric_limits<int64_t>::max();
constexpr int64_t low = std::numeric_limits<int64_t>::min();

// Missing decimals are filled with zeros, so "7" with one decimal gives 70. Extra ones are cut
// off: "0.00019" with four decimals gives 1.
TEST(NumberText, ParsesScaledByDecimals)
{
    struct Case {
        const char* text;
        unsigned decimals;
        int64_t raw;
    } cases[] = {
        {"12", 0, 12},
        {"-12", 0, -12},
        {"12", 2, 1200},
        {"12.5", 2, 1250},
        {"12.345", 2, 1234},  // extra digits dropped, not rounded
        {".5", 2, 50},
        {"5.", 2, 500},
        {"-0.5", 2, -50},
        {"7", 1, 70},
        {"-8.000", 3, -8000},
        {"3.2767", 4, 32767},
        {"0.00019", 4, 1},
        {"2147483647", 0, 2147483647},
        {"-2147483648", 0, -2147483648LL},
        {"4294967295", 0, 4294967295LL},
        {"4294967296", 0, 4294967296LL},      // past 32 bits: no wrap to 0
        {"429496.7296", 4, 4294967296LL},
        {"99999999999", 0, 99999999999LL},
        {"000000000000000000000012", 0, 12},  // leading zeros are no digits of the value
        {"1234567890123456789", 0, high},     // more than 64 bits hold: saturated
        {"-1234567890123456789", 0, low},
        {"12345678901234567.8", 2, high},
        {"5", 7, 5},  // decimals above 4 count as none
    };
    for (const Case& c : cases)
        EXPECT_EQ(str_to_scaled_int(QString::fromUtf8(c.text), c.decimals), c.raw) << c.text << " / " << c.decimals;
}

// The sign must survive an integer part of zero: -5 with two decimals is "-0.05". Output goes to 5
// decimals, while the parser counts more than 4 as none.
TEST(NumberText, FormatsWithExactDecimals)
{
    struct Case {
        int64_t raw;
        unsigned decimals;
        const char* text;
    } cases[] = {
        {0, 0, "0"},         {0, 2, "0.00"},        {-5, 2, "-0.05"},         {1234, 2, "12.34"},
        {-8000, 3, "-8.000"}, {32767, 4, "3.2767"}, {4294967295LL, 0, "4294967295"},
        {-2147483648LL, 1, "-214748364.8"}, {700, 1, "70.0"}, {12345678, 0, "12345678"},
        {1, 5, "0.00001"},   {-123456, 5, "-1.23456"}, {5, 6, "5"},  // printouts show 5 decimals
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_raw(c.raw, c.decimals), QString::fromUtf8(c.text)) << c.raw;
}

TEST(NumberText, ValidTextsAndWhatIsTaken)
{
    struct Case {
        const char* text;
        unsigned decimals;
        bool minus;
        // 77 comes back when the text is no number the field allows: empty, a lone sign or point,
        // two separators, a letter, or a minus or decimals that are not permitted. No limits are
        // applied, so 99999999999 passes and the range is left to the caller.
        int64_t taken;  // stored value is 77
    } cases[] = {
        {"", 2, true, 77},       {"-", 2, true, 77},      {".", 2, true, 77},
        {"12", 2, true, 1200},   {"1.2.3", 2, true, 77},  {"--1", 0, true, 77},
        {"-1", 0, false, 77},    {"1.5", 0, true, 77},    {"12a", 0, true, 77},
        {"-1", 0, true, -1},     {"1,5", 1, true, 77},    {"99999999999", 0, false, 99999999999LL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(take_text(QString::fromUtf8(c.text), c.decimals, c.minus, 77), c.taken) << c.text;
}

TEST(NumberText, CommaLocaleUsesItsSeparator)
{
    PinnedLocale italian(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_EQ(decimal_separator(), QStringLiteral(","));
    EXPECT_EQ(str_to_scaled_int(u"12,5", 2), 1250);
    EXPECT_EQ(format_raw(-1234, 2), QStringLiteral("-12,34"));
    EXPECT_EQ(take_text(u"1.5", 1, false, 3), 3);  // "." is no separator here
    // The commas are decimal separators: -8000 with three decimals is minus eight.
    EXPECT_EQ(range_hint(format_raw(-8000, 3), format_raw(8000, 3)), QStringLiteral("Range: [-8,000 ÷ 8,000]"));
}

// One call moves one minus, the first it finds: "1-2-3" becomes "-12-3" and the second stays where
// it was.
TEST(NumberText, MinusMovesToTheFront)
{
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {{"12-3", "-123"}, {"-12", "-12"}, {"5-", "-5"}, {"1-2-3", "-12-3"}, {"12", "12"}};
    for (const Case& c : cases) {
        // The text is changed in place, so each case works on a copy of its own.
        QString text = QString::fromUtf8(c.before);
        move_minus_to_front(text);
        EXPECT_EQ(text, QString::fromUtf8(c.after));
    }
}

} // namespace
