#pragma once
// Waiting for received bytes or for the stop event, with a time-out.
#include "platform/stop_event.h"

enum class WaitResult {
    data,    // bytes can be read
    stop,    // the stop event was signalled (and is now cleared)
    timeout, // neither within the time
    lost,    // the port hung up or failed: an unplugged adapter
};

// Waits until fd is readable, the stop event is signalled or timeout_ms pass
// (a negative time-out waits without limit). A negative fd waits for the stop
// event and the time alone. The stop event wins over data.
WaitResult wait_readable(int fd, StopEvent& stop, int timeout_ms);
