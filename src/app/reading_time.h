#pragma once
// A window's tell counts as told only when the window stayed open long enough
// for a person to read it: a Close already on its way when the line appeared,
// or a glance and a Close, takes the tell away unread. Such a tell passes to
// the main window, which tells it once the drive is back.
// Window thread only.
#include <QString>
#include <QStringList>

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

// The words of `after` that `before` did not say, in their order: what a
// person who read `before` still has to read of `after`.
QStringList new_words(const QString& before, const QString& after);

// A tell shown in a window, and when.
class Shown_Tell {
public:
    void shown(const QString& text)
    {
        text_ = text;
        at_ = reading_clock_ms();
        needs_ = reading_ms(text);
    }
    // The tell rewritten in place: what it said before is read, or goes on
    // being read, as before; only its new words take time of their own,
    // read after the rest.
    void rewritten(const QString& text);
    // Whether the tell stayed before the eyes long enough to be read.
    bool read() const { return reading_clock_ms() - at_ >= needs_; }

private:
    QString text_;
    std::uint32_t at_ = 0;
    std::uint32_t needs_ = 0;
};
