#pragma once
// The display side of the capture: the scope window's 1 ms timer takes the
// samples the receive thread put into the sample ring, converts them to
// physical units and feeds the chart, either rolling (every sample as it
// comes) or around a software trigger (automatic or one shot), and runs the
// commands that start, stop, re-arm and force it. Main thread only; free of
// widgets, so the window only forwards its buttons and timers here.
#include "link/records/settings_record.h"
#include "scope/capture/scope_sink.h"

#include <cstdint>
#include <functional>

namespace trigger_flag {
inline constexpr std::uint8_t level_line = 1u << 0;
inline constexpr std::uint8_t dynamic = 1u << 1; // the window is shown while it fills
inline constexpr std::uint8_t rising = 1u << 2;  // clear: falling slope
}

enum trigger_mode_kind : std::uint8_t { mode_rolling = 0, mode_automatic = 1, mode_one_shot = 2 };
enum trigger_state_kind : std::uint8_t { trigger_armed = 0, trigger_fired = 1, trigger_done = 2 };

// Tests: the clock that times how long a restart is told; empty: tick_ms again.
void set_scope_feed_clock(std::function<std::uint32_t()> clock);

class ScopeFeed {
public:
    // `settings` are the live scope settings (set_dat.scope); the feed reads
    // them at every step and writes only `trigger_mode`.
    ScopeFeed(scope_settings& settings, ScopeSink& chart);

    // After a change of window length, trigger time fraction, mode, trigger
    // channel, trigger range or level fraction, and when settings are applied.
    void settings_changed();

    double raw_to_physical(std::int32_t raw, unsigned channel) const;

    // The 1 ms display timer. When the link has dropped the capture (an
    // answer it could not vouch for was acknowledged), it starts it again
    // with a new configuration, counts it, and marks it restarted for a few
    // seconds after the last time.
    void diagram_feed_tick();

    // Commands of the scope window.
    void cmp_start();
    void cmp_stop();
    void retrigger();     // one shot only: search again
    void force_trigger(); // a window from the next sample on, now
    void change_trigger_mode(std::uint8_t mode);
    // The buffer-overflow timer: when the drive reported an overflow or the
    // end of its capture and no question is open, asks `restart` (Yes/No
    // message box), empties the chart and, on Yes, starts again.
    void buffer_overflow_question(const std::function<bool()>& restart);

    // Read by the trigger tab and the indicators.
    std::uint8_t trigger_state() const { return trigger_state_; }
    std::uint32_t pretrigger() const { return pretrigger_; }
    float pretrigger_time() const { return pretrigger_time_; }
    float trigger_level() const { return trigger_level_; }

private:
    void display_rolling();
    void software_trigger_step();
    void search(); // state armed
    void collect(); // state fired
    void feed_sample(std::uint32_t slot);
    void feed_range(std::uint32_t from, std::uint32_t count);
    double trigger_value(std::uint32_t slot) const;
    bool crosses(double prev, double cur) const;
    std::uint32_t window_length() const;
    bool dynamic() const { return (settings_.trigger_flags & trigger_flag::dynamic) != 0; }
    void restart_capture();
    void restart_dropped_capture();

    scope_settings& settings_;
    ScopeSink& chart_;
    std::uint8_t trigger_state_ = trigger_armed;
    std::uint32_t trigger_counter_ = 0;
    std::uint32_t pretrigger_ = 0;
    float pretrigger_time_ = 0;
    float trigger_level_ = 0;
    bool first_sample_ = false;
    bool forced_ = false;
    bool overflow_prompt_ = false;
    std::uint32_t restarted_at_ = 0; // tick of the last restart
};

// Restarts of the capture since the last Start (main thread).
extern std::uint32_t capture_restarts;
