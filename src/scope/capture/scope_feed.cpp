/*
 * Moves measured samples from the ring to the chart, either rolling or cut into windows around a
 * software trigger. diagram_feed_tick drives it and has to be called regularly. In the trigger
 * modes search() looks for the crossing while armed, collect() fills the window once fired, and
 * the state then rests at done or, in automatic mode, is armed again. Samples already taken are
 * read back from the ring as history, so a window must fit inside it. The pretrigger length and
 * the trigger level are derived values: after an edit of the settings, settings_changed() must
 * run.
 */
#include "scope/capture/scope_feed.h"

#include "link/answer_scope.h"
#include "link/frame_n.h"
#include "link/frames.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "link/records/scope_variables.h"
#include "link/scope_stream.h"
#include "link/tx_queue.h"
#include "platform/tick.h"

#include <algorithm>

namespace {

// Window lengths are counted in samples; window_length() holds them between this bound and the
// longest one.
constexpr std::uint32_t shortest_window = 10;
// How long the window says the capture started again, after the last time.
constexpr std::uint32_t restart_shown_ms = 3000;
constexpr std::uint32_t longest_window = 20000;

// A static inside a function, so it is ready at first use whatever the order of start-up. While no
// clock is set, or after an empty one is set, the time comes from tick_ms().
std::function<std::uint32_t()>& feed_clock()
{
    static std::function<std::uint32_t()> clock;
    return clock;
}

std::uint32_t feed_now()
{
    return feed_clock() ? feed_clock()() : tick_ms();
}

// Wraps around: slot cmp_ring_size - 1 is followed by slot 0.
std::uint32_t next(std::uint32_t slot)
{
    return ring_index_add(slot, 1, cmp_ring_size);
}

// Stop acts only on a connected drive with the program's data version.
bool link_in_full_access()
{
    return port_open.load() && tx_state.load() == thread_run && link_flags.A.test(flag_a::full_access);
}

} // namespace

// Counts the restarts after a drop since the last cmp_start(), which sets it back to 0.
std::uint32_t capture_restarts = 0;

ScopeFeed::ScopeFeed(scope_settings& settings, ScopeSink& chart) : settings_(settings), chart_(chart)
{
    settings_changed();
}

std::uint32_t ScopeFeed::window_length() const
{
    // The ring arithmetic needs a window inside the ring: the editors keep it
    // so, this keeps a damaged settings block from reading outside it.
    const std::uint32_t length = settings_.window_length; // a packed field: no reference to it
    // A setting of 5 gives 10, and one of 50000 gives 20000.
    return std::clamp(length, shortest_window, longest_window);
}

// Derives the pretrigger and the trigger level from the settings. A window of 1000 and a fraction
// of 0.25 give 250 pretrigger samples; with period_index 1 their time is 250 * 2 / 1000 = 0.5.
void ScopeFeed::settings_changed()
{
    const auto window = window_length();
    const double fraction = std::clamp(static_cast<double>(settings_.trigger_time_fraction), 0.0, 1.0);
    pretrigger_ = static_cast<std::uint32_t>(window * fraction);
    pretrigger_time_ = static_cast<float>(pretrigger_) * static_cast<float>(settings_.period_index + 1) / 1000.0f;

    // The limits are stored as whole numbers with trigger_decimals places. With 2 places, -500 and
    // 1500 mean -5 and 15, and a level fraction of 0.75 gives 20 * 0.75 - 5 = 10.
    float scale = 1.0f;
    for (unsigned d = 0; d < settings_.trigger_decimals; ++d)
        scale *= 10.0f;
    const float lo = static_cast<float>(settings_.trigger_y_min) / scale;
    const float hi = static_cast<float>(settings_.trigger_y_max) / scale;
    const float span = hi - lo;
    const float above = span * settings_.trigger_level_fraction;
    trigger_level_ = above + lo;
}

// The mask keeps the channel within 0 to 3, and a variable number outside the table uses entry 0.
// Numerator and denominator are loaded together, so they belong to the same scale; raw 500 at 3 /
// 10 gives 150.
double ScopeFeed::raw_to_physical(std::int32_t raw, unsigned channel) const
{
    const std::uint8_t variable = settings_.ch[channel & 3].variable;
    const auto scale = cmp_variable[variable < cmp_variable_count ? variable : 0].scale.load();
    return static_cast<double>(raw) * scale.scale_num / scale.scale_den;
}

void ScopeFeed::feed_sample(std::uint32_t slot)
{
    scope_point values;
    // The loads can be relaxed because the callers reach new slots through an acquire load of
    // ring_write.
    for (unsigned c = 0; c < 4; ++c)
        values[c] = raw_to_physical(cmp_ring[slot][c].load(std::memory_order_relaxed), c);
    chart_.add_sample(values);
}

void ScopeFeed::feed_range(std::uint32_t from, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i, from = next(from))
        feed_sample(from);
}

double ScopeFeed::trigger_value(std::uint32_t slot) const
{
    const unsigned channel = settings_.trigger_channel & 3;
    return raw_to_physical(cmp_ring[slot][channel].load(std::memory_order_relaxed), channel);
}

// Tests one step of the signal in the direction set. For a rising trigger at level 10, 9 to 11
// fires and 11 to 9 doesn't; without the rising flag it is the other way round.
bool ScopeFeed::crosses(double prev, double cur) const
{
    // Both ends count: a signal that stays at the level triggers at once.
    const double level = trigger_level_;
    if (settings_.trigger_flags & trigger_flag::rising)
        return prev <= level && level <= cur;
    return cur <= level && level <= prev;
}

void set_scope_feed_clock(std::function<std::uint32_t()> clock)
{
    feed_clock() = std::move(clock);
}

// One step of the display. A dropped capture is handled first, so that the ring reset it asks for
// already holds back the feeding further down in the same call.
void ScopeFeed::diagram_feed_tick()
{
    if (link_flags.C.test(flag_c::capture_dropped))
        restart_dropped_capture();
    if (link_flags.C.test(flag_c::capture_restarted) && feed_now() - restarted_at_ >= restart_shown_ms) {
        link_flags.C.clear(flag_c::capture_restarted);
        chart_.state_changed();
    }
    // While the receive thread has yet to empty the ring, what it holds is
    // stale. After Stop it still holds what the drive sent before: the
    // answer then on the wire, and one that waited for the link's check.
    const bool ring_ready = cmp_ring_reset_pending() == ring_reset::none;
    // Once the ended bit is set nothing more is taken from the ring, until
    // buffer_overflow_question() clears the bit.
    if (!(capture_status.load() & capture_bit::ended) && ring_ready) {
        if (settings_.trigger_mode == mode_automatic || settings_.trigger_mode == mode_one_shot)
            software_trigger_step();
        else
            display_rolling();
    }
    const scope_marks wanted{window_length(), pretrigger_, trigger_level_};
    // Marks are compared first, so a tick that changes nothing costs no redraw, while an edit of
    // the settings shows at the next tick.
    if (chart_.marks() != wanted) {
        chart_.set_marks(wanted);
        chart_.redraw();
    }
}

// Feeds everything that was in the ring at the start of the call; samples that arrive meanwhile
// wait for the next tick.
void ScopeFeed::display_rolling()
{
    first_sample_ = false;
    forced_ = false;
    const auto from = ring_read.load(std::memory_order_acquire);
    const auto to = ring_write.load(std::memory_order_acquire);
    if (from == to)
        return;
    for (auto slot = from; slot != to; slot = next(slot))
        feed_sample(slot);
    cmp_ring_take(from, to);
    chart_.redraw();
}

// In the done state nothing happens and samples stay in the ring, until retrigger(), a new start
// or a forced trigger changes the state.
void ScopeFeed::software_trigger_step()
{
    if (trigger_state_ == trigger_armed)
        search();
    else if (trigger_state_ == trigger_fired)
        collect();
}

void ScopeFeed::search()
{
    const auto from = ring_read.load(std::memory_order_acquire);
    const auto to = ring_write.load(std::memory_order_acquire);
    if (from == to)
        return;
    trigger_counter_ += ring_distance(to, from, cmp_ring_size);
    if (trigger_counter_ <= pretrigger_) {
        // Skipped as live data; they stay in the ring as the pretrigger's history.
        cmp_ring_take(from, to);
        return;
    }
    auto read = from;
    // Right after a start the slot before 0 is the last of the ring and holds nothing of this
    // capture. The first sample is then compared with itself, which fires only if it lies exactly
    // on the level.
    const bool own_predecessor = first_sample_ && read == 0;
    // Otherwise the sample before is read back from the slot already taken, so a crossing between
    // two ticks isn't missed.
    double prev = trigger_value(own_predecessor ? read : ring_index_sub(read, 1, cmp_ring_size));
    first_sample_ = false;
    while (read != to) {
        const double cur = trigger_value(read);
        if (crosses(prev, cur))
            break;
        prev = cur;
        read = next(read);
    }
    // Takes the samples before the trigger sample and leaves that one in the ring, where collect()
    // reads it first.
    cmp_ring_take(from, read);
    if (read == to) {
        trigger_counter_ = pretrigger_ + 1; // the next step searches at once
        return;
    }
    trigger_state_ = trigger_fired;
    chart_.state_changed();
    // From here on the counter is the position within the window, and the pretrigger counts as
    // filled.
    trigger_counter_ = pretrigger_;
    // When dynamic() holds, the history is drawn now and collect() adds each sample as it comes;
    // otherwise the chart keeps its old picture until the window is full.
    if (dynamic()) {
        chart_.clear_samples();
        feed_range(ring_index_sub(read, pretrigger_, cmp_ring_size), pretrigger_);
        chart_.redraw();
    }
}

// Fills the window, over as many ticks as it takes. With window 1000 and pretrigger 250 the
// counter runs from 250 to 1000, which is 751 samples, and together with the history that makes
// 1001, or window + 1. After a forced trigger it starts at 0 and all 1001 are read live.
void ScopeFeed::collect()
{
    const auto window = window_length();
    const bool shown_while_filling = dynamic() || forced_;
    const auto from = ring_read.load(std::memory_order_acquire);
    auto read = from;
    // The write position is loaded again on each pass, so samples that arrive during the loop are
    // still collected.
    while (trigger_counter_ <= window && read != ring_write.load(std::memory_order_acquire)) {
        if (shown_while_filling)
            feed_sample(read);
        read = next(read);
        ++trigger_counter_;
    }
    cmp_ring_take(from, read);
    if (shown_while_filling)
        chart_.redraw();
    if (trigger_counter_ <= window)
        return;

    trigger_state_ = trigger_done;
    chart_.state_changed();
    forced_ = false;
    if (!dynamic()) {
        // The whole window at once: pretrigger, trigger sample and the rest.
        chart_.clear_samples();
        feed_range(ring_index_sub(read, window + 1, cmp_ring_size), window + 1);
        chart_.redraw();
    }
    if (settings_.trigger_mode == mode_automatic) {
        // Arms again at once: what has piled up in the ring is passed over, and a counter above
        // the pretrigger lets the next samples be searched without a new waiting time. In one-shot
        // mode the state stays at done.
        trigger_counter_ = pretrigger_ + 1;
        cmp_ring_take(read, ring_write.load(std::memory_order_acquire));
        trigger_state_ = trigger_armed;
        chart_.state_changed();
    }
}

// Starts a capture from scratch. The ring reset is requested before scope_setup() sends the
// configuration it is tied to, and the flags and the restart count of an earlier capture are
// cleared so that they aren't shown for this one.
void ScopeFeed::cmp_start()
{
    link_flags.C.clear(flag_c::capture_dropped | flag_c::capture_restarted);
    capture_restarts = 0;
    remove_scope_polls();
    cmp_ring_request_reset(ring_reset::on_configure);
    trigger_counter_ = 0;
    chart_.reset();
    first_sample_ = true;
    forced_ = false;
    trigger_state_ = trigger_armed;
    overflow_prompt_ = false;
    scope_setup();
    chart_.state_changed();
}

// Without full access on a running link the capture stays on, and only the chart is told to look
// at the state again.
void ScopeFeed::cmp_stop()
{
    if (link_in_full_access()) {
        capture_on = 0;
        link_flags.C.clear(flag_c::scope_configured);
    }
    chart_.state_changed();
}

// Only for one-shot mode, and ignored while already armed. Waiting samples are passed over and the
// counter starts at 0, so a new pretrigger has to go by before the search begins.
void ScopeFeed::retrigger()
{
    if (settings_.trigger_mode != mode_one_shot || trigger_state_ == trigger_armed)
        return;
    cmp_ring_take(ring_read.load(std::memory_order_acquire), ring_write.load(std::memory_order_acquire));
    trigger_counter_ = 0;
    trigger_state_ = trigger_armed;
    chart_.state_changed();
}

// Skips the search: the state goes straight to fired with the counter at 0, so the whole window is
// made of new samples without a pretrigger. forced_ has them drawn while the window fills, even
// when dynamic() doesn't hold.
void ScopeFeed::force_trigger()
{
    cmp_ring_request_reset(ring_reset::before_next_sample);
    chart_.reset();
    trigger_state_ = trigger_fired;
    trigger_counter_ = 0;
    forced_ = true;
    chart_.state_changed();
}

void ScopeFeed::change_trigger_mode(std::uint8_t mode)
{
    // Only a real change of mode discards the samples and arms the trigger again; choosing the
    // present mode just derives the settings anew.
    if (mode != settings_.trigger_mode) {
        cmp_ring_request_reset(ring_reset::before_next_sample);
        trigger_counter_ = 0;
        chart_.reset();
        trigger_state_ = trigger_armed;
    }
    settings_.trigger_mode = mode;
    settings_changed();
    chart_.state_changed();
}

// The part common to both restarts. Unlike cmp_start() it touches neither the chart, the link
// flags nor the waiting polls, so the callers see to what they need of these.
void ScopeFeed::restart_capture()
{
    cmp_ring_request_reset(ring_reset::on_configure);
    trigger_counter_ = 0;
    first_sample_ = true;
    forced_ = false;
    trigger_state_ = trigger_armed;
    scope_setup();
}

void ScopeFeed::restart_dropped_capture()
{
    // Cleared before anything else, so one drop leads to one restart and not to another at each
    // tick.
    link_flags.C.clear(flag_c::capture_dropped);
    if (capture_on.load() == 0)
        return; // stopped meanwhile
    // The chart starts anew: a recording that went on across the drop would
    // hide a gap in it.
    remove_scope_polls();
    chart_.reset();
    chart_.redraw();
    restart_capture();
    ++capture_restarts;
    restarted_at_ = feed_now();
    link_flags.C.set(flag_c::capture_restarted);
    chart_.state_changed();
}

// Asks through the callback whether to go on after the capture has ended. Either answer clears the
// ended bit and empties the chart; only yes sets the capture up again.
void ScopeFeed::buffer_overflow_question(const std::function<bool()>& restart)
{
    if (!(capture_status.load() & capture_bit::ended) || overflow_prompt_)
        return;
    // The question may run an event loop in which ticks go on and this method is called again; the
    // mark keeps a second question from opening over the first.
    overflow_prompt_ = true;
    const bool yes = restart();
    overflow_prompt_ = false;
    capture_status.fetch_and(static_cast<std::uint8_t>(~capture_bit::ended));
    capture_bar = 0xFFFF;
    chart_.reset();
    chart_.redraw();
    if (yes)
        restart_capture();
    chart_.state_changed();
}
