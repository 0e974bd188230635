#include "app/reading_time.h"

#include "platform/tick.h"

#include <utility>

namespace {

std::function<std::uint32_t()> test_clock;

} // namespace

std::uint32_t reading_clock_ms()
{
    return test_clock ? test_clock() : tick_ms();
}

void set_reading_clock(std::function<std::uint32_t()> clock)
{
    test_clock = std::move(clock);
}
