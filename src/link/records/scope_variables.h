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

// Rewritten by the receive thread when the capture configuration is answered,
// read by the windows: numerator and denominator travel as one atomic word so
// that a reader never sees one new and one old.
class cmp_scale_shared {
public:
    constexpr cmp_scale_shared(cmp_scale s) : word_(pack(s)) {}
    cmp_scale load() const
    {
        const auto w = word_.load(std::memory_order_acquire);
        return {static_cast<std::uint32_t>(w >> 32), static_cast<std::uint32_t>(w)};
    }
    void store(cmp_scale s) { word_.store(pack(s), std::memory_order_release); }

private:
    static constexpr std::uint64_t pack(cmp_scale s) { return std::uint64_t{s.scale_num} << 32 | s.scale_den; }
    std::atomic<std::uint64_t> word_;
};

struct cmp_variable_row {
    const char* names[4]; // Italian, English, French, Turkish
    char unit[8];         // "---" means no unit
    cmp_scale_shared scale;
    std::uint8_t kind; // 0 plain, 1 current, 2 voltage (scaled from the drive's answer)
    std::int32_t range_max;
    std::int32_t range_min;
    std::int32_t default_max;
    std::int32_t default_min;
    std::uint8_t decimals;
};

extern cmp_variable_row cmp_variable[26];
extern const std::uint16_t cmp_variable_count;

// Rewrites the scales of the current and voltage rows from the drive's
// current base and voltage mode (the capture configuration answer).
void cmp_variable_rescale(std::uint16_t current_base, std::uint8_t voltage_mode);
