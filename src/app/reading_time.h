#pragma once
// A window's tell counts as told only when the window stayed open long enough
// for it to be read: a Close already on its way when the line appeared lands
// within a reaction time, and the window takes the tell with it unseen. Such
// a tell passes to the main window, which tells it once the drive is back.
// Window thread only.
#include <cstdint>
#include <functional>

// From the tell to a Close that still lets it count as read.
inline constexpr std::uint32_t tell_reading_ms = 500;

// Milliseconds of the clock the windows judge reading time by: tick_ms,
// unless a test has set a clock of its own.
std::uint32_t reading_clock_ms();

// Tests: the clock reading_clock_ms follows; empty: tick_ms again.
void set_reading_clock(std::function<std::uint32_t()> clock);

// A tell shown in a window, and when.
class Shown_Tell {
public:
    void shown() { at_ = reading_clock_ms(); }
    // Whether the tell stayed before the eyes long enough to be read.
    bool read() const { return reading_clock_ms() - at_ >= tell_reading_ms; }

private:
    std::uint32_t at_ = 0;
};
