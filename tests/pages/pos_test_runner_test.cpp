// When the running target counts as reached, which alarms stop the test and
// which entry runs next.
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "pages/control/pos_test_runner.h"

#include <gtest/gtest.h>

namespace {

// Bit 4 of the status word, the one bit the cases below switch between the previous and the
// current reading.
constexpr std::uint16_t reached = 0x10;

TEST(PosTestRunner, TargetReachedOnARiseOrHeldCloseEnough)
{
    // Once the bit was already set, the distance decides and its sign does not matter: 499 passes,
    // 500 fails. With the bit clear now, even distance 0 is no arrival.
    struct Case {
        std::uint16_t now, prev;
        std::int64_t distance;
        bool advances;
    } cases[] = {
        {reached, 0, 100000, true},  // rising edge, however far
        {reached, reached, 499, true},
        {reached, reached, -499, true},
        {reached, reached, 500, false},
        {reached, reached, -500, false},
        {0, reached, 0, false},
        {0, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(test_target_reached(c.now, c.prev, c.distance), c.advances)
            << c.now << " " << c.prev << " " << c.distance;
}

TEST(PosTestRunner, PositionErrorStopsOnlyAsAnAlarm)
{
    // A kinds bit only qualifies a raised alarm: bit 12 needs it to count, bit 18 counts without
    // it, and kinds alone count nothing.
    struct Case {
        std::uint32_t alarms, kinds;
        bool counted;
    } cases[] = {
        {1u << 12, 0, false},       // position error as a warning
        {1u << 12, 1u << 12, true}, // as an alarm
        {1u << 18, 0, true},        // "Fuori Quota"
        {0, 0xFFFFFFFF, false},
    };
    for (const Case& c : cases) {
        _Stato_Drive status{};
        status.alarms = c.alarms;
        status.alarm_kinds = c.kinds;
        EXPECT_EQ(counted_alarms(status) != 0, c.counted) << c.alarms << " " << c.kinds;
    }
}

TEST(PosTestRunner, NextEntrySkipsTargetsTheDriveHoldsAndWraps)
{
    stato_drive.store({});
    // Turns 2 and offset 0 equal entries 0 and 2, so the search from 2 wraps, passes over 0 and
    // lands on 1.
    drive_image[image_live].quote_select[0] = {2, 0, 0, 0, 0};
    set_dat.test_count = 3;
    set_dat.test_list[0] = {2, 0, 1, 1, 1, 2};
    set_dat.test_list[1] = {4, 0, 1, 1, 1, 2};
    set_dat.test_list[2] = {2, 0, 1, 1, 1, 2};
    set_dat.test_list[3] = {9, 0, 1, 1, 1, 2}; // beyond the count: never read
    EXPECT_EQ(next_test_index(0), 1);
    EXPECT_EQ(next_test_index(2), 1);
    set_dat.test_list[1].turns = 2;
    EXPECT_EQ(next_test_index(0), no_test_index);
    set_dat.test_list[1].offset = 7; // the offset alone moves the drive
    EXPECT_EQ(next_test_index(2), 1);

    // With bit 18 raised the search from 2 stays at 2, where the clear status above gave 1.
    _Stato_Drive out_of_range{};
    out_of_range.alarms = 1u << 18;
    stato_drive.store(out_of_range);
    EXPECT_EQ(next_test_index(2), 2);
    // The status is global, so it is cleared again for whatever test follows.
    stato_drive.store({});
}

} // namespace
