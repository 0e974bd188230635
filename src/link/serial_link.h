#pragma once
// The serial link's lifetime: the port, the two link threads and their
// hand-overs, created once at start-up, the port opened at Connect, everything
// ended at exit; and the answer time-out of each baud rate.
//
// The threads' passes (one step of the transmit and the receive loop) are
// handed to ser_init; each pass parks its own thread when its state is
// thread_stop and must return soon once its thread is terminated.
#include "link/link_error.h"
#include "platform/one_token_semaphore.h"
#include "platform/parking_thread.h"
#include "platform/serial_port.h"
#include "platform/stop_event.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

extern SerialPort com_handle;       // the open port, or closed
extern OneTokenSemaphore answer_sem; // receive thread -> transmit thread, one token per answer
extern StopEvent rx_stop_event;      // ends the link threads' waits on the port
extern ParkingThread tx_thread;      // TRD_SER_TX
extern ParkingThread rx_thread;      // TRD_SER_RX
extern std::atomic<std::uint32_t> answer_timeout; // ms, read by the transmit thread
extern std::atomic<std::uint32_t> frame_gap_us;   // the silence that ends a frame on the line

// How long ser_open_port waits for a link that is still stopping to park.
inline constexpr int park_bound_ms = 2000;

// Once, at start-up: thread states to stop, the queue lock, both threads
// started parked at time-critical priority with their passes.
void ser_init(std::function<void()> tx_pass, std::function<void()> rx_pass);

// Makes a fresh stop event, opens the port with the line settings, then sets
// both thread states to run and resumes the threads. On failure nothing is
// left open, the threads stay parked, and the reason is returned.
Link_Error ser_open_port(std::string_view port_name, std::uint32_t baud, Parity parity,
                   const std::filesystem::path& dev_root = "/dev");

// Closes the port, restoring its previous line settings, and clears port_open.
void ser_close_port();

// Once, at exit: ends both threads (waiting for them), empties the queue,
// closes its lock and the port.
void ser_shutdown();

// The answer time-out of the transmit thread for a baud rate, and the frame
// gap: 3.5 characters, at least 1.75 ms (the Modbus rule).
void set_answer_timeout(std::uint32_t baud);
