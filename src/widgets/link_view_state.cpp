/*
 * Holds the shared state of the monitor tick and the small decisions based on it. The two blink
 * functions share one timing helper, each with its own last tick and flag bit, so the phases run
 * independently. The alarm code is computed from a status block, either the caller's or a fresh
 * load of the live one.
 */
#include "widgets/link_view_state.h"

#include <bit>

_Stato_Drive stato_shown{};
std::uint16_t access_status_shown = 0;
std::uint16_t access_inputs_shown = 0;
std::uint16_t control_type_shown = 0;
std::uint32_t com_blink_tick = 0;
std::uint32_t alarm_blink_tick = 0;

namespace {

constexpr std::uint32_t named_alarms = (1u << 26) - 1; // the bits with a row in the name table

bool toggle_when_due(std::uint32_t& last_tick, std::uint32_t now, Flag_Byte& byte,
                     std::uint8_t bit)
{
    // With last_tick 0xFFFFFF00 and now 0x00000100 the difference is 0x200, or 512 ms, so the bit
    // toggles.
    if (now - last_tick <= blink_period_ms) // unsigned: a wrapped tick counter still works
        return false;
    last_tick = now;
    byte.toggle(bit);
    return true;
}

} // namespace

bool link_running()
{
    return tx_state.load() == thread_run;
}

std::uint8_t first_active_alarm(const _Stato_Drive& status)
{
    if (status.alarms == 0)
        return 0;
    const std::uint32_t named = status.alarms & named_alarms;
    // Leaves before countr_zero, which would give 32 for a zero mask.
    if (named == 0)
        return 26;
    const auto row = static_cast<std::uint8_t>(std::countr_zero(named));
    // The kind bit sits at the same position as the alarm bit: alarms 0x28 gives row 3, returned
    // as 0x83 when bit 3 of alarm_kinds is set and as 3 otherwise.
    const bool alarm = ((status.alarm_kinds >> row) & 1u) != 0;
    return alarm ? static_cast<std::uint8_t>(row | 0x80u) : row;
}

std::uint8_t first_active_alarm()
{
    return first_active_alarm(stato_drive.load());
}

bool toggle_com_blink(std::uint32_t now)
{
    return toggle_when_due(com_blink_tick, now, link_flags.A, flag_a::link_blink);
}

bool toggle_alarm_blink(std::uint32_t now)
{
    return toggle_when_due(alarm_blink_tick, now, link_flags.B, flag_b::alarm_blink);
}
