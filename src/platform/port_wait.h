#pragma once
// Waiting for received bytes or for the stop event, with a time-out.
#include "platform/stop_event.h"

#include <chrono>

enum class WaitResult {
    data,    // bytes can be read
    stop,    // the stop event was signalled (and is now cleared)
    timeout, // neither within the time
    lost,    // the port hung up or failed: an unplugged adapter
};

// Waits until fd is readable, the stop event is signalled or the time-out
// passes (to the microsecond; a negative time-out waits without limit). A
// negative fd waits for the stop event and the time alone. The stop event
// wins over data.
WaitResult wait_readable(int fd, StopEvent& stop, std::chrono::microseconds timeout);
WaitResult wait_readable(int fd, StopEvent& stop, int timeout_ms);
