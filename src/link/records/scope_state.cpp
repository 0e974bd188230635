/*
 * Defines the atomics shared by windows and link threads; waveg_sent starts at zero, not in the
 * state waveg_sent_forget leaves.
 */
#include "link/records/scope_state.h"

std::atomic<std::uint8_t> capture_on{0};
std::atomic<std::uint8_t> waveg_enable{0};
waveg_values waveg_sent{};
std::atomic<std::uint8_t> pid_window_open{0};

void waveg_sent_forget()
{
    waveg_sent.speed_amplitude.store(0xFFFF);
    waveg_sent.current_amplitude.store(0xFFFF);
    waveg_sent.period.store(0xFFFF);
    waveg_sent.wave_type.store(0xFF);
    waveg_sent.enable.store(0xFF);
}
