#pragma once
// The millisecond tick counter and sleeps of the link threads.
#include <cstdint>

// Milliseconds of a steady clock; wraps at 2^32, so compare ticks by difference.
std::uint32_t tick_ms();

void sleep_ms(std::uint32_t ms);
