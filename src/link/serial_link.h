#pragma once
// The serial link's lifetime: the port, the two link threads and their
// hand-overs, created once at start-up, the port opened at Connect, everything
// ended at exit; and the answer time-out of each baud rate.
//
// The threads' passes (one step of the transmit and the receive loop) are
// handed to ser_init; each pass parks its own thread when its state is
// thread_stop and must return soon once its thread is terminated.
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
extern StopEvent rx_stop_event;      // ends the receive thread's wait
extern ParkingThread tx_thread;      // TRD_SER_TX
extern ParkingThread rx_thread;      // TRD_SER_RX
extern std::atomic<std::uint32_t> answer_timeout; // ms, read by the transmit thread

// How long ser_open_port waits for a link that is still stopping to park.
inline constexpr int park_bound_ms = 2000;

// Once, at start-up: thread states to stop, the queue lock, both threads
// started parked at time-critical priority with their passes.
void ser_init(std::function<void()> tx_pass, std::function<void()> rx_pass);

// Opens the port with the line settings, then sets both thread states to run
// and resumes the threads. False, with the port closed and the threads
// parked, when the port cannot be opened or the link has not yet stopped.
bool ser_open_port(std::string_view port_name, std::uint32_t baud, Parity parity,
                   const std::filesystem::path& dev_root = "/dev");

// Why the last ser_open_port failed, empty after one that worked: the
// system's error of the open (permission_denied, device_or_resource_busy,
// no_such_file_or_directory, ...), or resource_unavailable_try_again when the
// last link had not yet stopped.
std::error_code ser_open_error();

// Closes the port, restoring its previous line settings, and clears port_open.
void ser_close_port();

// Once, at exit: ends both threads (waiting for them), empties the queue,
// closes its lock and the port.
void ser_shutdown();

// The answer time-out of the transmit thread for a baud rate.
void set_answer_timeout(std::uint32_t baud);
