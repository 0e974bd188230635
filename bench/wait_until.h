#pragma once
// Waits until a condition holds, at most timeout_ms; false when it never did.
#include "platform/tick.h"

#include <cstdint>
#include <functional>

inline bool wait_until(const std::function<bool()>& condition, int timeout_ms)
{
    const std::uint32_t start = tick_ms();
    while (!condition()) {
        if (tick_ms() - start > static_cast<std::uint32_t>(timeout_ms))
            return false;
        sleep_ms(1);
    }
    return true;
}
