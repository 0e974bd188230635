/*
 * Gives steady-clock time cut to 32 bits, and a blocking sleep, both counted in whole
 * milliseconds.
 */
#include "platform/tick.h"

#include <chrono>
#include <thread>

std::uint32_t tick_ms()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void sleep_ms(std::uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
