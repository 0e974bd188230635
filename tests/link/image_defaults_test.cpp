/*
 * Checks what init_all_defaults and the section initialisers write into a _Dati_Drive image, seen
 * as a header followed by 16-bit words w0, w1 and so on. Images start out filled with a known
 * byte, so a changed word shows against the fill. The first test compares a whole image with a
 * table, the next two look at the words taken from the live image instead of from constants, and
 * the last ties each section to its word ranges. The third test borrows the global drive_image and
 * puts it back at the end.
 */
#include "link/records/image_defaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Reads the bytes after the header low byte first, whatever field they belong to: 0x30 then 0x20
// gives 0x2030. The index is not checked, so n must stay below image_word_count.
std::uint16_t word_at(const _Dati_Drive& image, int n)
{
    const auto* b = reinterpret_cast<const std::uint8_t*>(&image) + image_header_size + 2 * n;
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

// Sets header and words alike, so a later check can tell that the header was left alone too.
_Dati_Drive filled(std::uint8_t byte)
{
    _Dati_Drive image;
    std::memset(&image, byte, sizeof image);
    return image;
}

// Both ends are inclusive: {24, 29, 0} stands for six words.
struct Run { int first; int last; std::uint16_t value; };

// The defaults over an image filled with 0xFF, with a live image holding
// w533 = 7, w534 = 12 and w535 = 0xFFF6 (live bits 0..1 = 2).
// 0xFFFF: a word the defaults leave alone. Rows w58..w157 (targets) follow below.
const Run defaults_on_ff[] = {
    {0, 4, 0},        {5, 5, 1000},     {6, 6, 300},      {7, 7, 0},        {8, 8, 512},
    {9, 9, 5000},     {10, 10, 200},    {11, 11, 2},      {12, 12, 220},    {13, 13, 9500},
    {14, 14, 20},     {15, 15, 100},    {16, 16, 10},     {17, 17, 50},     {18, 18, 0xAAAA},
    {19, 19, 0x2030}, {20, 20, 0x20AA}, {21, 21, 0xB000}, {22, 22, 0x0A0E}, {23, 23, 3000},
    {24, 29, 0},      {30, 31, 100},    {32, 32, 1024},   {33, 33, 3000},   {34, 35, 0},
    {36, 36, 1000},   {37, 37, 0},      {38, 41, 1000},   {42, 42, 100},    {43, 43, 1000},
    {44, 45, 0},      {46, 46, 10000},  {47, 47, 100},    {48, 48, 0},      {49, 50, 1024},
    {51, 53, 0},      {54, 54, 50},     {55, 55, 0},      {56, 56, 50},     {57, 57, 0},
    {158, 158, 2},    {159, 159, 500},  {160, 160, 200},  {161, 161, 50},   {162, 162, 1024},
    {163, 165, 10},   {166, 166, 100},  {167, 167, 50},   {168, 171, 1000},
    // motor record
    {172, 172, 1},    {173, 173, 3000}, {174, 174, 100},  {175, 176, 200},  {177, 177, 340},
    {178, 178, 20},   {179, 179, 2},    {180, 180, 120},  {181, 181, 3},    {182, 182, 1},
    {183, 183, 0},    {184, 184, 1200}, {185, 185, 200},  {186, 186, 20},
    {187, 190, 0},    {191, 191, 3000}, {192, 192, 1},
    // 32-bit fields, low half first: 10000, 10000, 0, 0, 0, 65536, 65536
    {193, 193, 10000}, {194, 194, 0},   {195, 195, 10000}, {196, 196, 0},   {197, 202, 0},
    {203, 203, 0},    {204, 204, 1},    {205, 205, 0},    {206, 206, 1},
    {207, 207, 0x05FF}, {208, 209, 2},  {210, 210, 0},    {211, 213, 1},
    {214, 214, 1},    {215, 215, 0},    {216, 216, 500},  {217, 218, 10000}, {219, 219, 1},
    {220, 220, 1},    {221, 221, 0},    {222, 222, 500},  {223, 224, 10000}, {225, 225, 1},
    {226, 227, 10000}, {228, 230, 0},   {231, 231, 10000}, {232, 232, 50},  {233, 233, 5},
    {234, 234, 100},  {235, 235, 1000}, {236, 236, 0},    {237, 237, 64},   {238, 493, 0},
    {494, 494, 3},    {495, 496, 200},  {497, 497, 1000}, {498, 498, 4},    {499, 499, 0},
    {500, 500, 200},  {501, 501, 1000}, {502, 502, 500},  {503, 503, 10},   {504, 504, 200},
    {505, 508, 0},    {509, 509, 5},    {510, 517, 0xFFFF},
    {518, 518, 1000}, {519, 519, 500},  {520, 520, 5},    {521, 521, 30},   {522, 522, 20},
    {523, 523, 100},  {524, 524, 90},   {525, 525, 1},    {526, 526, 800},  {527, 527, 60},
    {528, 528, 825},  {529, 529, 25},   {530, 530, 450},  {531, 531, 25},   {532, 532, 10},
    {533, 533, 7},    {534, 534, 12},   {535, 535, 0x000A},
    {536, 536, 1},    {537, 537, 1},    {538, 538, 4},    {539, 539, 3},    {540, 540, 1},
    {541, 541, 0},    {542, 542, 100},  {543, 543, 1},    {544, 544, 0},    {545, 545, 0xFFFF},
    {546, 546, 0xA5A5},
};

} // namespace

TEST(ImageDefaults, EveryWordOnAnImageFilledWithFF)
{
    // The elements are int so that -1 can mean "not listed": it differs from 0xFFFF, which is a
    // real expected value here.
    std::vector<int> expected(image_word_count, -1);
    auto expect = [&](int n, std::uint16_t value) {
        // ASSERT_EQ returns from the lambda, not from the test: a word listed twice is reported,
        // keeps its first value, and the filling goes on.
        ASSERT_EQ(expected[n], -1) << "w" << n << " listed twice";
        expected[n] = value;
    };
    for (const auto& run : defaults_on_ff)
        for (int n = run.first; n <= run.last; ++n)
            expect(n, run.value);
    // Twenty rows of five words fill the gap the table leaves between w57 and w158. Row 0 is
    // w58..w62; row 19 is w153..w157 and starts with 19 - 4 = 15 turns.
    for (int row = 0; row < 20; ++row) {
        const int first = 58 + 5 * row;
        const int turns = row < 4 ? 0 : row - 4; // cyclic row k starts with k turns
        const std::uint16_t target[5] = {static_cast<std::uint16_t>(turns), 0, 1000, 1000, 1000};
        for (int f = 0; f < 5; ++f)
            expect(first + f, target[f]);
    }

    // The rest of the live image is zero, so a non-zero default wrongly copied from it would show
    // up as 0.
    _Dati_Drive live{};
    live.taglia_corrente = 7;
    live.alarm_hist_index = 12;
    // Bit 3 is clear here but set in the 0xFF image, and bits 2 and 4..15 are set. The expected
    // 0x000A is therefore bit 3 of the image (8) plus live bits 0..1 (2), with the others dropped.
    live.drive_setup_bits = 0xFFF6;
    auto image = filled(0xFF);
    init_all_defaults(image, live);

    for (int n = 0; n < image_word_count; ++n) {
        // Stops the test at a gap in the table, which would otherwise look like a wrong default.
        ASSERT_NE(expected[n], -1) << "w" << n << " missing from the table";
        EXPECT_EQ(word_at(image, n), expected[n]) << "w" << n;
    }
    const auto* header = reinterpret_cast<const std::uint8_t*>(&image);
    for (std::size_t i = 0; i < image_header_size; ++i)
        EXPECT_EQ(header[i], 0xFF) << "header byte " << i;
    // These named fields tie the word numbers to the struct: turns of cyclic row 15 is w153, and
    // 65536 is a low half of 0 followed by a high half of 1.
    EXPECT_EQ(image.end_marker, 0xA5A5);
    EXPECT_EQ(image.quote_cicliche[15].turns, 15);
    EXPECT_EQ(image.spazio_agg_master, 65536u);
}

TEST(ImageDefaults, DriveOwnedWordsComeFromTheLiveImage)
{
    // previous is the word in the image before the defaults run, live the same word in the live
    // image. The result is bit 3 of previous joined with bits 0..1 of live: 0xFFFF with 0x0000
    // gives 0x0008.
    struct Case { const char* name; std::uint16_t previous; std::uint16_t live; std::uint16_t expected; };
    const Case cases[] = {
        {"zero image, live all ones", 0x0000, 0xFFFF, 0x0003},
        {"freq_pwm kept, live bits cleared", 0xFFFF, 0x0000, 0x0008},
        {"freq_pwm clear stays clear", 0xFFF7, 0x0001, 0x0001},
        {"bit 2 and bits 4..15 cleared", 0x0FF4, 0x0FF6, 0x0002},
    };
    for (const auto& c : cases) {
        auto image = filled(0);
        image.drive_setup_bits = c.previous;
        _Dati_Drive live{};
        live.drive_setup_bits = c.live;
        init_all_defaults(image, live);
        EXPECT_EQ(image.drive_setup_bits, c.expected) << c.name;
    }
}

TEST(ImageDefaults, OnTheLiveImageItselfItKeepsTheDriveOwnedWords)
{
    auto& live = drive_image[image_live];
    // A full copy, because the test changes the global live image that other tests may use. The
    // checks below are EXPECT, not ASSERT, so a failed one still lets the last line restore it.
    const auto saved = live;
    live.taglia_corrente = 9;
    live.alarm_hist_index = 4;
    live.drive_setup_bits = 0xFFFF;
    // Source and target are the same image here, so the drive-owned words must survive their own
    // reset. 0xFFFF becomes 0x000B: bit 3 (8) plus bits 0..1 (3).
    init_all_defaults(live);
    EXPECT_EQ(live.taglia_corrente, 9);
    EXPECT_EQ(live.alarm_hist_index, 4);
    EXPECT_EQ(live.drive_setup_bits, 0x000B);

    // The file image, set up after it, takes the same drive-owned words.
    auto file = filled(0xFF);
    init_all_defaults(file);
    EXPECT_EQ(file.taglia_corrente, 9);
    EXPECT_EQ(file.alarm_hist_index, 4);
    EXPECT_EQ(file.drive_setup_bits, 0x000B);
    live = saved;
}

TEST(ImageDefaults, EachSectionWritesItsOwnWords)
{
    using Section = std::function<void(_Dati_Drive&)>;
    // words holds inclusive ranges that must change, and the words outside them must not.
    struct Case { const char* name; Section run; std::vector<std::pair<int, int>> words; };
    // Declared before the cases because the init_drive_service lambda holds it by reference.
    const auto live = filled(0xFF);
    const Case cases[] = {
        {"init_drive_options", init_drive_options, {{0, 22}, {160, 161}, {494, 494}}},
        {"init_drive_service", [&](_Dati_Drive& d) { init_drive_service(d, live); }, {{518, 532}, {535, 535}}},
        {"init_speed_torque", init_speed_torque, {{23, 45}}},
        {"init_positioning", init_positioning, {{46, 158}}},
        {"init_electric_axis", init_electric_axis, {{159, 159}, {162, 171}}},
        {"init_field_bus", init_field_bus, {{536, 544}}},
        {"init_motor", [](_Dati_Drive& d) { init_motor(d.motor); }, {{172, 186}}},
        {"init_pos_var", init_pos_var, {{187, 192}}},
        {"init_cam", init_cam, {{193, 493}}},
        {"init_brake_emerg", init_brake_emerg, {{495, 509}}},
    };
    // w533 and w534 are written too, but with the live 0xFFFF they do not change.
    for (const auto& c : cases) {
        // One flag per word, so the comparison below works both ways: a listed word left alone
        // fails, and so does an unlisted word that was written.
        std::vector<bool> listed(image_word_count, false);
        for (const auto& [first, last] : c.words)
            for (int n = first; n <= last; ++n)
                listed[n] = true;
        const auto before = filled(0xFF);
        auto image = before;
        c.run(image);
        EXPECT_EQ(std::memcmp(&image, &before, image_header_size), 0) << c.name;
        // A write is seen by its change from 0xFFFF, so a section that stored 0xFFFF would go
        // unnoticed. A default of that value could not be listed here.
        for (int n = 0; n < image_word_count; ++n)
            EXPECT_EQ(word_at(image, n) != word_at(before, n), listed[n]) << c.name << " w" << n;
    }
}
