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
// A send that went unanswered in its turn is a debt of its kind: its answer
// may come later, whenever that is (a drive busy with it while it answers
// later requests), or never (a request lost on the line). Each answer that
// fits a debt pays it: with nothing in flight it is dropped as late, never
// counted stray, and it is never taken for a later request of its kind. An
// answer that fits the frame in flight while debts of its kind are open
// could be either's: it is in doubt, unless it says what the frame's own
// answer says whichever it answers (a write's echo fits only its own
// request; a send of the very same frame gets the same answer, unless it
// tells the moment it left: a status, a command's status and value).
// A debt whose very frame was answered since with proof is known to say
// what that answer said (an image block's bytes): an answer that says
// otherwise is not its, and is in no doubt from it.
// Doubt is settled by the next exchanges, never waited out: with n debts of
// its kind open, at most n answers of a run are theirs, so n + 1 answers in
// a row that say the same (answer_says: a status word, a block's bytes,
// nothing for an acknowledgement) prove it. Until then:
// - a poll's answer (a status, a command, a scope poll) is taken but proves
//   nothing (answer_proven): its live values are shown, nothing a judgement
//   stands on is kept, and it counts as stray for the readers of a chain;
// - any other (a parameter write, a chunk, an image block) keeps nothing
//   (Answer::owed): the frame goes again at its turn (a chunk only when the
//   drive's progress shows it did not take it), and its answers make the run.
// A debt no answer paid is forgotten after owed_answer_bound_factor answer
// time-outs; a scope poll's once an exchange of another kind has been
// answered: the capture's chain check catches an answer that comes later.
// Until an exchange of another kind has been answered, a frame of a kind
// with a debt does not go (the transmit thread puts such an exchange first),
// so that on a line that answers in turn the owed answer comes first and
// pays its debt.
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
#include <vector>

enum class Answer : std::uint8_t {
    none,     // time-out, or answer_sem released to stop the link
    answered, // the answer came and was handled
    garbled,  // a whole frame with a broken CRC came in its place
    owed,     // an answer came that may be an earlier send's: it proves nothing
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
// be taken for `next`, and no exchange of another kind has been answered
// since it was owed.
bool answer_owed_may_fit(const _Tx_Msg& next);

// Answer time-outs a debt is kept: an answer in doubt costs an exchange
// meanwhile, never its live values.
inline constexpr int owed_answer_bound_factor = 25;
// Any thread: what answers in doubt said so far proves nothing that a
// judgement from now on may stand on (the power gate closed).
void restart_answer_runs();

// Nothing sent so far is waited for.
void forget_owed_answers();
// The port is opened again: an answer to what was sent on it before may
// still come and is dropped as late, but casts no doubt on the new link's.
void owed_answers_of_an_earlier_port();
// The drive answers again after a loss: nothing sent before it is waited
// for, but a status held across the loss is still owed, so that it is never
// taken for a fresh one.
void forget_owed_answers_at_return();

// Transmit thread: whether the line must fall quiet before the next request
// (a frame is overdue, or a stray came since the line last settled).
bool answer_may_still_come();
// Transmit thread: the line has been quiet for the answer time-out; nothing
// earlier is awaited any more.
void line_settled();

// Receive path: when the frame in flight passes fits(frame), runs
// handle(frame) (at most once per expect_answer) and wakes the transmit
// thread, or pays a debt in its place (above). Otherwise a frame that fits
// an open debt pays it and is dropped as late. False when it was neither.
// says(frame) is what the answer tells that a judgement stands on (a status
// word, a block's bytes; nothing for an acknowledgement): answers in doubt
// prove it by saying it often enough in a row.
bool answer_in_flight(const std::function<bool(const _Tx_Msg&)>& fits,
                      const std::function<void(const _Tx_Msg&)>& handle,
                      const std::function<std::vector<std::uint8_t>(const _Tx_Msg&)>& says);

// Receive path, inside answer_in_flight's handle: whether the answer being
// handled is known to answer its own request. One that is not keeps nothing
// that tells the drive's state now.
bool answer_proven();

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
