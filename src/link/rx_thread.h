#pragma once
// The receive thread TRD_SER_RX: waits for bytes on the open port and feeds
// them to the frame assembly (rx_assembly.h), which hands every whole answer
// to its handler. When the port is lost (an adapter unplugged) it opens the
// same port again every reopen_wait_ms until it is back. When the link stops
// it closes the port.
#include <chrono>

// The longest single wait of the thread: every wait ends by then, so a stop
// is seen even if its event could not wake the wait.
inline constexpr int rx_wait_bound_ms = 200;
inline constexpr int reopen_wait_ms = 200;

// One step: waits for bytes (or the stop event) and takes what arrived.
void ser_rx_step();

// When the last bytes came from the line (or the port was opened).
std::chrono::steady_clock::time_point line_last_bytes();

// One pass of the thread's loop (handed to ser_init): a step while the link
// runs; on a stop, it closes the port, empties the queue and parks.
struct TRD_SER_RX {
    void operator()() const;
};
