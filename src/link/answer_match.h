#pragma once
// The frame in flight and its answer. The transmit thread says which frame it
// waits for before it writes it; the receive path (the frame assembly, fed by
// whichever thread reads the port) acts on an answer only when it belongs to
// that frame, and only once: an answer that nobody waits for any more is
// dropped and releases nothing. The answer's handler runs while the frame is
// still the one in flight, so the waiting side never sees a half-handled
// answer.
//
// No request goes out while an answer to an earlier one may still come: after
// a time-out, or after a frame that answered nothing, the transmit thread lets
// the line fall quiet first (answer_may_still_come, line_settled). While it
// does, the first answer that fits the request that timed out is its late
// answer: dropped, and counted apart. Everything else that answers nothing is
// stray.
//
// A frame sent again because its answer did not come may get that answer
// after all, behind the answer to the repeat (a drive busy for a while): the
// answers to its unanswered sends are owed. Until an exchange of another kind
// has been answered, a frame of the same kind does not go (the transmit
// thread puts such an exchange first), and an owed answer that comes
// meanwhile is dropped as a late one. An answer never taken by the repeat
// is thus never taken by the next request of its kind.
//
// A frame that came whole (its own header gives its length) with a broken
// CRC is a garbled answer: it ends the wait at once, so that the request can
// go again as soon as the line is quiet. Every whole frame from the drive
// that answered nothing and is no late answer (no request waiting, already
// answered, another request's answer, or garbled with nothing waiting) is
// counted as stray: a reader that takes a chain of answers (the image, the
// scope's sample stream) trusts the chain only while none came.
#include "link/tx_queue.h"

#include <chrono>
#include <cstdint>
#include <functional>

enum class Answer : std::uint8_t {
    none,     // time-out, or answer_sem released to stop the link
    answered, // the answer came and was handled
    garbled,  // a whole frame with a broken CRC came in its place
};

// Transmit thread, before writing frame (the line has settled).
void expect_answer(Tx_Frame frame);

// Transmit thread: waits at most timeout for the answer to the expected
// frame. Either way nothing is expected afterwards; without its answer the
// frame is overdue: its answer may still come.
Answer await_answer(std::chrono::microseconds timeout);
// The same in milliseconds; true once the answer came (and was handled).
bool wait_answer(int timeout_ms);

// Whether two frames are of one kind: an answer to the one fits the other.
bool same_kind(const _Tx_Msg& a, const _Tx_Msg& b);

// Transmit thread: whether an answer still owed to an earlier frame could
// be taken for `next`.
bool answer_owed_may_fit(const _Tx_Msg& next);

// Transmit thread: whether the line must fall quiet before the next request
// (a frame is overdue, or a stray came since the line last settled).
bool answer_may_still_come();
// Transmit thread: the line has been quiet for the answer time-out; nothing
// earlier is awaited any more.
void line_settled();

// Receive path: when the frame in flight passes fits(frame), runs
// handle(frame) (at most once per expect_answer) and wakes the transmit
// thread. With nothing in flight, the first frame that fits the overdue one
// is taken as its late answer and dropped. False when it was neither.
bool answer_in_flight(const std::function<bool(const _Tx_Msg&)>& fits,
                      const std::function<void(const _Tx_Msg&)>& handle);

// Receive path: a garbled frame came; it ends the wait of a frame in flight
// not yet answered, may be the overdue frame's late answer, and is stray
// otherwise.
void answer_garbled();

// Receive path: a whole frame that answered nothing.
void count_stray_answer();
// Any thread: stray frames counted since start-up.
std::uint32_t stray_answers();
// Any thread: late answers dropped since start-up.
std::uint32_t late_answers();
