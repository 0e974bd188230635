#pragma once
// The names of the drive's 26 alarms in Italian, English, French and Turkish
// (UTF-8), as the drive's documentation spells them. Row r names the alarm
// with code r + 1, the one of bit r of the alarm mask.

#include <QString>
#include <cstdint>

inline constexpr unsigned alarm_name_count = 26;

// [row][language]
extern const char* const alarm_names[alarm_name_count][4];

// The name of row `row` in `language` (0..3); empty for a row outside the table.
QString alarm_name(unsigned row, std::uint8_t language);
