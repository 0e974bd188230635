#pragma once
// The receive side of the link. The transmit thread reads the port itself
// while it waits for an answer or for a quiet line, and hands the bytes to
// the frame assembly (rx_assembly.h), which hands every whole answer to its
// handler: the answer's handler thus runs in the thread that waits for it,
// with no hand-over between threads on the way from the answer to the next
// request.
//
// The receive thread TRD_SER_RX keeps the port: when it is lost (an adapter
// unplugged) it opens the same port again every reopen_wait_ms until it is
// back; when the link stops it closes the port.
#include "platform/port_wait.h"

#include <chrono>

inline constexpr int reopen_wait_ms = 200;

// Transmit thread, before a request goes: takes what the port holds already,
// without waiting, so that nothing that came earlier is read as its answer.
void ser_rx_drain();

// Transmit thread: waits at most `timeout` for bytes (or the stop event) and
// takes what came.
WaitResult ser_rx_read(std::chrono::microseconds timeout);

// One step of the receive thread while the link runs: reopens a lost port,
// otherwise waits a while for a stop.
void ser_rx_step();

// One pass of the thread's loop (handed to ser_init): a step while the link
// runs; on a stop, it closes the port, empties the queue and parks.
struct TRD_SER_RX {
    void operator()() const;
};
