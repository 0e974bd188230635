#pragma once
// The transmit thread TRD_SER_TX. While the drive is silent it probes its data
// version; once the drive answers, it sends one frame at a time (the head of
// the queue, or the status poll when the queue is empty), each up to three
// times with the answer time-out of the baud rate (three time-outs for a
// block of a multi-answer read), and declares the drive lost after the third
// unanswered send. After a time-out or a stray answer nothing goes until the
// line has been quiet for the answer time-out, so that a late answer is never
// taken for the next request.
#include "link/tx_queue.h"

#include <atomic>
#include <cstdint>

// The I2t test switch (the I2t test page shows it): the link turns it off on
// connecting, when it tells the drive to end the test.
extern std::atomic<std::uint8_t> i2t_test_on;

inline constexpr int probe_wait_ms = 100;
inline constexpr int send_tries = 3;
inline constexpr std::uint8_t order_i2t_off = 4; // sub-command 8
// Image reads started over in a row (link losses between them included)
// before the technician is told that the drive's answers cannot be read
// reliably (link flag A answers_unreliable); the read goes on trying.
inline constexpr int image_read_restarts_told = 5;

// Writes the frame (its CRC is in place); the next bytes received start a new answer.
void ser_write_frame(const _Tx_Msg& frame);

// One step: a version probe while the drive is silent, otherwise one frame
// with its retries.
void ser_tx_step();

// One pass of the thread's loop (handed to ser_init): a step while the link
// runs; on a stop, it stops the receive thread too and parks.
struct TRD_SER_TX {
    void operator()() const;
};
