#pragma once
// A window's tell counts as told only when the window stayed open long enough
// for a person to read it: a Close already on its way when the line appeared,
// or a glance and a Close, takes the tell away unread. Such a tell passes to
// the main window, which tells it once the drive is back.
// Window thread only.
#include <QString>

#include <cstdint>
#include <functional>

// The time a technician needs to read `text`: its words at 200 a minute, and
// never under 2 s.
std::uint32_t reading_ms(const QString& text);

// Milliseconds of the clock the windows judge reading time by: tick_ms,
// unless a test has set a clock of its own.
std::uint32_t reading_clock_ms();

// Tests: the clock reading_clock_ms follows; empty: tick_ms again.
void set_reading_clock(std::function<std::uint32_t()> clock);

// A tell shown in a window, and when.
class Shown_Tell {
public:
    void shown(const QString& text)
    {
        at_ = reading_clock_ms();
        needs_ = reading_ms(text);
    }
    // Whether the tell stayed before the eyes long enough to be read.
    bool read() const { return reading_clock_ms() - at_ >= needs_; }

private:
    std::uint32_t at_ = 0;
    std::uint32_t needs_ = 0;
};
