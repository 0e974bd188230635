#include "link/power_gate.h"

#include "link/answer_match.h"
#include "link/records/link_records.h"
#include "link/records/window_wake.h"

#include <atomic>
#include <cstdint>

namespace {

// Status records taken when the drive last answered again, and the count
// that the next stopped-only frame waits to pass: a status counted after
// them is newer.
std::atomic<std::uint32_t> status_at_return{0};
std::atomic<std::uint32_t> status_at_word{0};

// Counts wrap: `a` is later than `b` when it lies less than half the range ahead.
bool later(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::int32_t>(a - b) > 0;
}

// Neither thread's close may weaken the other's: the later mark holds.
void close_at(std::uint32_t mark)
{
    std::uint32_t now = status_at_word.load();
    while (later(mark, now) && !status_at_word.compare_exchange_weak(now, mark)) {
    }
}

bool power_stage_on()
{
    return (stato_drive.load().status & status_bit::power_on) != 0;
}

} // namespace

void power_gate_forget()
{
    const std::uint32_t now = status_records_in.load();
    status_at_return = now;
    close_at(now);
}

void power_gate_status_in()
{
    if (status_records_in.load() == status_at_return.load() + 1)
        window_changed();
}

void power_gate_close()
{
    restart_answer_runs();
    close_at(status_records_in.load());
}

void power_gate_close_queued()
{
    restart_answer_runs();
    // One status may be on its way: only the one after it was asked for later.
    close_at(status_records_in.load() + 1);
}

bool power_status_fresh()
{
    return link_flags.A.test(flag_a::drive_answers) && status_records_in.load() != status_at_return.load();
}

bool fresh_power_stage_on()
{
    return power_status_fresh() && power_stage_on();
}

bool status_past_gate()
{
    const std::uint32_t in = status_records_in.load();
    return in != status_at_return.load() && later(in, status_at_word.load());
}

bool stopped_only_may_go()
{
    return status_past_gate() && !power_stage_on();
}
