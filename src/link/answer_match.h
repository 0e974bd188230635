#pragma once
// The frame in flight and its answer. The transmit thread says which frame it
// waits for before it writes it; the receive thread acts on an answer only
// when it belongs to that frame, and only once: an answer that nobody waits
// for any more is dropped and releases nothing. The answer's handler runs
// while the frame is still the one in flight, so the transmit thread never
// sees a half-handled answer.
#include "link/tx_queue.h"

#include <functional>

enum class Expect : bool {
    answer,    // the answer is handled
    duplicate, // a second answer to a frame sent twice: taken and dropped
};

// Transmit thread, before writing frame (or after its answer, for a duplicate).
void expect_answer(Tx_Frame frame, Expect what = Expect::answer);

// Transmit thread: waits at most timeout_ms for the answer to the expected
// frame. True once it came (and was handled). False on a time-out or when
// answer_sem was released to stop the link. Either way nothing is expected
// afterwards.
bool wait_answer(int timeout_ms);

// Receive thread: when the frame in flight passes fits(frame), runs
// handle(frame) (at most once per expect_answer, never for a duplicate) and
// wakes the transmit thread. False when no frame was waiting or it did not fit.
bool answer_in_flight(const std::function<bool(const _Tx_Msg&)>& fits,
                      const std::function<void(const _Tx_Msg&)>& handle);
