#pragma once
// The frame in flight and its answer. The transmit thread says which frame it
// waits for before it writes it; the receive path (the frame assembly, fed by
// whichever thread reads the port) acts on an answer only when it belongs to
// that frame, and only once: an answer that nobody waits for any more is
// dropped and releases nothing. The answer's handler runs while the frame is
// still the one in flight, so the waiting side never sees a half-handled
// answer.
//
// A frame that came whole (its own header gives its length) with a broken
// CRC is a garbled answer: it ends the wait at once, so that the request can
// go again as soon as the line is quiet. Every whole frame from the drive
// that answered nothing (no request waiting, already answered, another
// request's answer, or garbled with nothing waiting) is counted as stray: a
// read that takes several answers is only trusted when none came meanwhile.
#include "link/tx_queue.h"

#include <chrono>
#include <cstdint>
#include <functional>

enum class Expect : bool {
    answer,    // the answer is handled
    duplicate, // a second answer to a frame sent twice: taken and dropped
};

enum class Answer : std::uint8_t {
    none,     // time-out, or answer_sem released to stop the link
    answered, // the answer came and was handled
    garbled,  // a whole frame with a broken CRC came in its place
};

// Transmit thread, before writing frame (or after its answer, for a duplicate).
void expect_answer(Tx_Frame frame, Expect what = Expect::answer);

// Transmit thread: waits at most timeout for the answer to the expected
// frame. Either way nothing is expected afterwards.
Answer await_answer(std::chrono::microseconds timeout);
// The same in milliseconds; true once the answer came (and was handled).
bool wait_answer(int timeout_ms);

// Receive path: when the frame in flight passes fits(frame), runs
// handle(frame) (at most once per expect_answer, never for a duplicate) and
// wakes the transmit thread. False when no frame was waiting or it did not fit.
bool answer_in_flight(const std::function<bool(const _Tx_Msg&)>& fits,
                      const std::function<void(const _Tx_Msg&)>& handle);

// Receive path: a garbled frame came; it ends the wait of a frame in flight
// not yet answered, and is stray otherwise.
void answer_garbled();

// Receive path: a whole frame that answered nothing.
void count_stray_answer();
// Any thread: stray frames counted since start-up.
std::uint32_t stray_answers();
