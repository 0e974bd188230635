#pragma once
// What the main window's monitor tick keeps between ticks: the status as last
// shown, the blink phases of the link error and of the alarm, and the first
// alarm to show. Window thread only; the status bars' painters read it.

#include "link/records/link_records.h"

#include <cstdint>

// The status block as last shown: alarm masks as the alarm list last listed
// them, the status word as last drawn (`status_shown`), bus voltage and axis
// ratio as last painted.
extern _Stato_Drive stato_shown;
// Status word and input word last applied to the page access state.
extern std::uint16_t access_status_shown;
extern std::uint16_t access_inputs_shown;
// The control type for which the control-type part of the page tree was built.
extern std::uint16_t control_type_shown;
// Ticks (ms) of the last toggles of the two blink phases.
extern std::uint32_t com_blink_tick;
extern std::uint32_t alarm_blink_tick;

inline constexpr std::uint32_t blink_period_ms = 500;

// The link threads run (after Connect, until Disconnect).
bool link_running();

// The lowest active alarm 0..25 of the alarm mask, plus 0x80 when that one is
// an alarm and not a warning; 0 for an empty mask; 26 when only bits 26..31
// are set. Callers check the alarm bit of the status word first and show the
// code plus 1.
std::uint8_t first_active_alarm(const _Stato_Drive& status);
// The same for the last status block received.
std::uint8_t first_active_alarm();

// Toggle the link-error phase (link flags A.0) or the alarm phase (B.1) when
// more than blink_period_ms have passed since its last toggle at `now`; true
// when it toggled, and the caller then repaints what blinks.
bool toggle_com_blink(std::uint32_t now);
bool toggle_alarm_blink(std::uint32_t now);
