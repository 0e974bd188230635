#pragma once
// The signals the oscilloscope can record. A row's index is the signal code
// sent to the drive in the capture configuration.
#include <atomic>
#include <cstdint>

// Physical value = raw sample x scale_num / scale_den.
struct cmp_scale {
    std::uint32_t scale_num;
    std::uint32_t scale_den;
};

struct cmp_variable_row {
    const char* names[4]; // Italian, English, French, Turkish
    char unit[8];         // "---" means no unit
    // Rewritten by the receive thread when the capture configuration is
    // answered, read by the windows: numerator and denominator travel as one
    // atomic pair so that a reader never sees one new and one old.
    std::atomic<cmp_scale> scale;
    std::uint8_t kind; // 0 plain, 1 current, 2 voltage (scaled from the drive's answer)
    std::int32_t range_max;
    std::int32_t range_min;
    std::int32_t default_max;
    std::int32_t default_min;
    std::uint8_t decimals;
};
static_assert(std::atomic<cmp_scale>::is_always_lock_free);

extern cmp_variable_row cmp_variable[26];
extern const std::uint16_t cmp_variable_count;

// Rewrites the scales of the current and voltage rows from the drive's
// current base and voltage mode (the capture configuration answer).
void cmp_variable_rescale(std::uint16_t current_base, std::uint8_t voltage_mode);
