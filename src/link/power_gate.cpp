#include "link/power_gate.h"

#include "link/records/link_records.h"
#include "link/records/window_wake.h"

#include <atomic>
#include <cstdint>

namespace {

// Status records taken when the drive last answered again, and when it last
// answered a stopped-only frame: a status counted after them is newer.
std::atomic<std::uint32_t> status_at_return{0};
std::atomic<std::uint32_t> status_at_word{0};

bool power_stage_on()
{
    return (stato_drive.load().status & status_bit::power_on) != 0;
}

} // namespace

void power_gate_forget()
{
    const std::uint32_t now = status_records_in.load();
    status_at_return = now;
    status_at_word = now;
}

void power_gate_status_in()
{
    if (status_records_in.load() == status_at_return.load() + 1)
        window_changed();
}

void power_gate_close()
{
    status_at_word = status_records_in.load();
}

bool power_status_fresh()
{
    return link_flags.A.test(flag_a::drive_answers) && status_records_in.load() != status_at_return.load();
}

bool fresh_power_stage_on()
{
    return power_status_fresh() && power_stage_on();
}

bool stopped_only_may_go()
{
    const std::uint32_t in = status_records_in.load();
    return in != status_at_return.load() && in != status_at_word.load() && !power_stage_on();
}
