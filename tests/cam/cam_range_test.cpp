// The curve range rules: the three corrections, then the limits of the index
// fields from the final indices, so that the fields take what they hold.
#include "cam/cam_range.h"
#include "link/records/drive_image.h"

#include <gtest/gtest.h>

namespace {

// Each value is ten times its index, so a value tells which index it was read from. All 256 slots
// are filled, also those past count.
cam_table table_of(std::uint16_t count)
{
    cam_table table{};
    table.num_punti = count;
    for (int i = 0; i < 256; ++i)
        table.valori[i] = static_cast<std::uint16_t>(i * 10);
    return table;
}

TEST(CamRange, CorrectionsComeFirstAndTheLimitsTakeTheCorrectedIndices)
{
    struct Case {
        std::uint16_t count;
        cam_range before; // start, inter, end
        std::int32_t start, inter, end;
        bool moved_start, moved_inter, moved_end;
    };
    // The results follow from end held to count - 1, start to end - 2, and inter kept between
    // start + 1 and end - 1. With count 40, the range 38, 39, 60 gets end 39, then start 37, then
    // inter 38. An index that already fits stays put and its moved flag stays false.
    const Case cases[] = {
        {16, {100, 150, 200}, 13, 14, 15, true, true, true}, // a count lowered under the whole range
        {256, {100, 150, 200}, 100, 150, 200, false, false, false},
        {64, {0, 40, 63}, 0, 40, 63, false, false, false},
        {64, {50, 40, 63}, 50, 51, 63, false, true, false},   // start typed above inter
        {40, {30, 45, 60}, 30, 38, 39, false, true, true},
        {40, {38, 39, 60}, 37, 38, 39, true, true, true},     // start too close to the new end
        {16, {0, 1, 2}, 0, 1, 2, false, false, false},        // the smallest range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << ": " << c.before.start << ' ' << c.before.inter << ' '
                                        << c.before.end);
        const cam_table table = table_of(c.count);
        cam_range range = c.before;
        const cam_range_moved moved = cam_range_correct(range, table);
        EXPECT_EQ(range.start, c.start);
        EXPECT_EQ(range.inter, c.inter);
        EXPECT_EQ(range.end, c.end);
        EXPECT_EQ(moved.start, c.moved_start);
        EXPECT_EQ(moved.inter, c.moved_inter);
        EXPECT_EQ(moved.end, c.moved_end);
        // The cases give no values, so a value is compared only where its index moved and had to
        // be read from the table again.
        if (moved.start)
            EXPECT_EQ(range.start_value, table.valori[range.start]);
        if (moved.inter)
            EXPECT_EQ(range.inter_value, table.valori[range.inter]);
        if (moved.end)
            EXPECT_EQ(range.end_value, table.valori[range.end]);

        const cam_range_limits limits = cam_range_limits_of(range, c.count);
        // The fields must accept the corrected indices as they stand, or showing the range would
        // change it.
        EXPECT_TRUE(limits.start_min <= range.start && range.start <= limits.start_max);
        EXPECT_TRUE(limits.inter_min <= range.inter && range.inter <= limits.inter_max);
        EXPECT_TRUE(limits.end_min <= range.end && range.end <= limits.end_max);
        EXPECT_EQ(limits.end_max, c.count - 1);
    }
}

TEST(CamRange, ResetSpansTheWholeTable)
{
    const cam_table table = table_of(16);
    cam_range range;
    cam_range_reset(range, table);
    EXPECT_EQ(range.start, 0);
    // The middle of 0 to 15, rounded down, which holds 7 * 10 = 70.
    EXPECT_EQ(range.inter, 7);
    EXPECT_EQ(range.end, 15);
    EXPECT_EQ(range.end_value, 150);
    EXPECT_EQ(range.inter_value, 70);
}

} // namespace
