/*
 * Exercises format_drive_printf, which renders a format and its big-endian arguments, all packed
 * in one byte payload, into a buffer of limited room. Small helpers encode the arguments,
 * payload() joins them behind the zero-terminated format, and run() formats the result and returns
 * the text. Tables of cases go through check(); tests that need another room or a hand-built
 * payload call run() directly. The tests share no state, so their order does not matter.
 */
#include "link/drive_printf.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Integers of every length modifier, characters and star widths all travel as these four bytes,
// high byte first: 0x1234 becomes 00 00 12 34.
Bytes be32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

Bytes be_double(double v)
{
    const auto bits = std::bit_cast<std::uint64_t>(v);
    Bytes out;
    // The shift is signed so that the loop can end: after 0 it becomes -8, where an unsigned one
    // would wrap round.
    for (int shift = 56; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(bits >> shift));
    return out;
}

// An inline string argument, zero-terminated.
Bytes text(const std::string& s)
{
    Bytes out(s.begin(), s.end());
    out.push_back(0);
    return out;
}

// The payload of a terminal answer: the format, its zero, the arguments.
Bytes payload(const std::string& format, std::initializer_list<Bytes> args = {})
{
    Bytes out = text(format);
    for (const auto& a : args)
        out.insert(out.end(), a.begin(), a.end());
    return out;
}

// The result is built from the returned count, not up to a zero, so a zero byte printed by %c
// stays in the comparison.
std::string run(const Bytes& p, std::size_t room = 300)
{
    // Even a terminating zero stored just behind a full room would change the guard.
    std::vector<char> out(room + 16, '#'); // the guard must stay untouched
    const auto n = format_drive_printf(out.data(), room, p.data(), p.size());
    EXPECT_LE(n, room);
    for (std::size_t i = room; i < out.size(); ++i)
        EXPECT_EQ(out[i], '#') << "written past the room at " << i;
    return std::string(out.data(), n);
}

struct Case {
    Bytes payload;
    std::string expected;
};

void check(const std::vector<Case>& cases)
{
    // The message prints the payload as a C string, which stops at the zero payload() puts behind
    // the format.
    for (const auto& c : cases)
        EXPECT_EQ(run(c.payload), c.expected) << "format: " << reinterpret_cast<const char*>(c.payload.data());
}

} // namespace

TEST(DrivePrintf, Integers)
{
    // The first case spells out its bytes, so the byte order is not checked through be32() alone.
    // Length modifiers neither widen nor narrow: %lld still takes four bytes, and %hhx shows 0x1FF
    // as 1ff.
    check({
        {payload("%d", {{0x00, 0x00, 0x04, 0xD2}}), "1234"},
        {payload("v=%d;", {be32(static_cast<std::uint32_t>(-5))}), "v=-5;"},
        {payload("%i", {be32(0x80000000)}), "-2147483648"},
        {payload("%u", {be32(0xFFFFFFFF)}), "4294967295"},
        {payload("%x %X", {be32(0xBEEF), be32(0xBEEF)}), "beef BEEF"},
        {payload("%#x %#o %o", {be32(0xBEEF), be32(8), be32(8)}), "0xbeef 010 10"},
        {payload("%+d % d %05d %-4d|", {be32(5), be32(5), be32(-42), be32(7)}), "+5  5 -0042 7   |"},
        {payload("%.3d %8.3x|", {be32(7), be32(0xA)}), "007      00a|"},
        {payload("%c%c", {be32('O'), be32(0x14B)}), "OK"}, // the low byte only
        {payload("%3c|%-3c|", {be32('a'), be32('b')}), "  a|b  |"},
        {payload("a%cb", {be32(0)}), std::string("a\0b", 3)}, // a zero ends the terminal's line
        {payload("%p", {be32(0x1234)}), "00001234"},
        {payload("%ld %hd %lld %zu %hhx", {be32(1), be32(2), be32(3), be32(4), be32(0x1FF)}), "1 2 3 4 1ff"},
    });
}

TEST(DrivePrintf, Doubles)
{
    check({
        {payload("%5.2f", {be_double(3.14159)}), " 3.14"},
        {payload("%f", {be_double(-0.5)}), "-0.500000"},
        {payload("%e", {be_double(12345.678)}), "1.234568e+04"},
        {payload("%.2E", {be_double(0.000123)}), "1.23E-04"},
        {payload("%g %g", {be_double(0.0001), be_double(1e20)}), "0.0001 1e+20"},
        {payload("%G", {be_double(1e-10)}), "1E-10"},
        {payload("%+08.1f", {be_double(2.26)}), "+00002.3"},
        {payload("%#.0f", {be_double(3.0)}), "3."},
        {payload("%Lf", {be_double(1.5)}), "1.500000"},
    });
}

TEST(DrivePrintf, StringsAndStars)
{
    // Star values come before the value they format, width first. A negative width means
    // left-aligned, so -5 pads 42 to "42   "; a negative precision counts as none given, hence six
    // decimals.
    check({
        {payload("%s=%d", {text("abc"), be32(5)}), "abc=5"},
        {payload("[%s][%s]", {text(""), text("x")}), "[][x]"},
        {payload("%-8s|%8s|", {text("ab"), text("cd")}), "ab      |      cd|"},
        {payload("%.2s", {text("abcdef")}), "ab"},
        {payload("%*d|", {be32(5), be32(42)}), "   42|"},
        {payload("%*d|", {be32(static_cast<std::uint32_t>(-5)), be32(42)}), "42   |"},
        {payload("%.*f", {be32(3), be_double(3.14159)}), "3.142"},
        {payload("%.*f", {be32(static_cast<std::uint32_t>(-1)), be_double(1.0)}), "1.000000"},
        {payload("%*.*s|", {be32(4), be32(1), text("xyz")}), "   x|"},
    });
}

TEST(DrivePrintf, PercentCountAndUnknownDirectives)
{
    check({
        {payload("100%%"), "100%"},
        {payload("a%nb%d", {be32(7)}), "ab7"}, // %n takes no argument and writes nothing
        {payload("%y%d", {be32(3)}), "%y3"},   // not understood: shown, no argument taken
        {payload("%-5k!"), "%-5k!"},
        {payload("%1$d", {be32(3)}), "%1$d"},
        {payload("%a", {be_double(1.0)}), "%a"},
        {payload("end%"), "end%"},
        {payload("end%-0"), "end%-0"},
    });
}

TEST(DrivePrintf, MissingArgumentsEndTheText)
{
    // An argument that is only partly there prints nothing and stops the output: two bytes left
    // for %d, four for %f. In "p%.*d" the precision uses up the only four bytes.
    check({
        {payload("x=%d y=%d", {be32(1), {0x00, 0x00}}), "x=1 y="},
        {payload("x=%f", {be32(1)}), "x="},
        {payload("w%*d", {}), "w"},
        {payload("p%.*d", {be32(1)}), "p"},
        {payload("[%s]", {{'a', 'b', 'c'}}), "["}, // the string has no zero
        {payload("%n%%%c"), "%"},
    });
}

TEST(DrivePrintf, FormatWithoutZeroIsTheWholePayload)
{
    const std::string format = "no end %d";
    // With no zero the format reaches the payload's end, leaving no bytes for %d.
    EXPECT_EQ(run(Bytes(format.begin(), format.end())), "no end ");
    EXPECT_EQ(run({}), "");
    char out[4];
    EXPECT_EQ(format_drive_printf(out, sizeof out, nullptr, 10), 0u);
}

TEST(DrivePrintf, LongStringShowsItsFirst49CharactersAndKeepsTheArgumentsInLine)
{
    const std::string long_text(60, 'L');
    // Reading must pass all 60 characters and their zero; stopping after 49 would make %d take
    // four L bytes instead of 9.
    EXPECT_EQ(run(payload("%s|%d", {text(long_text), be32(9)})), std::string(49, 'L') + "|9");
}

TEST(DrivePrintf, MoreThanTenStringsAreAllShown)
{
    std::string format, expected;
    Bytes args;
    for (int i = 0; i < 12; ++i) {
        format += "%s,";
        expected += "s" + std::to_string(i) + ",";
        const auto a = text("s" + std::to_string(i));
        args.insert(args.end(), a.begin(), a.end());
    }
    // The strings are already joined, so they go in as a single argument block.
    EXPECT_EQ(run(payload(format, {args})), expected);
}

TEST(DrivePrintf, OutputIsCutAtTheRoom)
{
    const std::string long_literal(400, 'a');
    EXPECT_EQ(run(payload(long_literal)), std::string(300, 'a'));
    EXPECT_EQ(run(payload("%d", {be32(123456789)}), 5), "12345");
    EXPECT_EQ(run(payload("ab%s", {text("cdefgh")}), 4), "abcd");
    EXPECT_EQ(run(payload("%d", {be32(1)}), 0), "");
    // Widths and precisions far beyond the text: filled up to the room, no further.
    EXPECT_EQ(run(payload("%99999d", {be32(1)})).size(), 300u);
    // 1e308 alone has 309 digits before the point, so the room is full before any decimal.
    EXPECT_EQ(run(payload("%.99999f", {be_double(1e308)})).size(), 300u);
    EXPECT_EQ(run(payload("%-*d|", {be32(0x7FFFFFFF), be32(1)})), "1" + std::string(299, ' '));
    // The most negative width: left-aligned, 300 wide like any other.
    EXPECT_EQ(run(payload("%*d|", {be32(0x80000000), be32(1)}), 400), "1" + std::string(299, ' ') + "|");
}
