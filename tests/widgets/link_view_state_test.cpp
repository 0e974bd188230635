#include "widgets/link_view_state.h"

#include <gtest/gtest.h>

TEST(LinkViewState, FirstActiveAlarmIsTheLowestWithItsKind)
{
    struct Case { std::uint32_t alarms; std::uint32_t kinds; std::uint8_t expected; };
    const Case cases[] = {
        {0x00000000, 0xFFFFFFFF, 0},           // nothing active
        {0x00000003, 0x00000002, 0x00},        // alarm 1 first, a warning
        {0x00000003, 0x00000001, 0x80},        // alarm 1 first, an alarm
        {0x00000004, 0x00000004, 0x82},        // Overcurrent
        {0x02000000, 0x00000000, 25},          // the last named row
        {0x0C000100, 0x00000100, 0x88},        // bits above 25 do not hide a named one
        {0x04000000, 0xFFFFFFFF, 26},          // only unnamed bits: outside the table
        {0xFC000000, 0x00000000, 26},
    };
    for (const Case& c : cases) {
        _Stato_Drive status{};
        status.alarms = c.alarms;
        status.alarm_kinds = c.kinds;
        EXPECT_EQ(first_active_alarm(status), c.expected) << std::hex << c.alarms << " " << c.kinds;
    }
}

TEST(LinkViewState, BlinkPhasesToggleOnlyAfterMoreThan500ms)
{
    struct Step { std::uint32_t now; bool toggles; };
    const Step steps[] = {{1000, true}, {1400, false}, {1500, false}, {1501, true},
                          {1900, false}, {2002, true}};
    link_flags.A.clear(flag_a::link_blink);
    link_flags.B.clear(flag_b::alarm_blink);
    com_blink_tick = 0;
    alarm_blink_tick = 0;
    bool com_phase = false;
    for (const Step& s : steps) {
        EXPECT_EQ(toggle_com_blink(s.now), s.toggles) << s.now;
        EXPECT_EQ(toggle_alarm_blink(s.now), s.toggles) << s.now;
        com_phase ^= s.toggles;
        EXPECT_EQ(link_flags.A.test(flag_a::link_blink), com_phase) << s.now;
        EXPECT_EQ(link_flags.B.test(flag_b::alarm_blink), com_phase) << s.now;
    }
    // The millisecond counter wraps after 49 days; the phase keeps its pace.
    com_blink_tick = 0xFFFFFF00u;
    EXPECT_FALSE(toggle_com_blink(0x000000F0u)); // 496 ms later
    EXPECT_TRUE(toggle_com_blink(0x00000100u));  // 512 ms later
    link_flags.A.clear(flag_a::link_blink);
    link_flags.B.clear(flag_b::alarm_blink);
}
