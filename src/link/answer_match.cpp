#include "link/answer_match.h"

#include "link/serial_link.h"

#include <atomic>
#include <mutex>

namespace {

std::mutex in_flight_mutex;
Tx_Frame in_flight;    // the frame waiting for its answer, or null
Answer outcome = Answer::none; // what came for it
Tx_Frame overdue;      // the last frame that went unanswered, until the line settles
bool late_taken = false; // its late answer came
// The frame being sent again, and how many of its sends went unanswered
// with no late answer taken for them.
Tx_Frame repeated;
int repeated_unanswered = 0;
// A frame answered at last after sends that went unanswered: the answers to
// those may still come, each fitting it, until an exchange of another kind
// is answered (on a line that answers in turn they come before its answer).
Tx_Frame owed;
int owed_left = 0;
bool stray_since_settled = false;
std::atomic<std::uint32_t> strays{0};
std::atomic<std::uint32_t> lates{0};

// Under the lock.
void settle()
{
    overdue.reset();
    late_taken = false;
    stray_since_settled = false;
}

void count_stray()
{
    ++strays;
    stray_since_settled = true;
}

// Under the lock: a frame overdue may have one late answer for each of its
// sends that went unanswered (a busy drive answers them in turn, after the
// last has timed out), no more.
bool take_late_answer(const std::function<bool(const _Tx_Msg&)>& fits)
{
    if (!overdue || !fits(*overdue))
        return false;
    if (overdue == repeated && repeated_unanswered > 0)
        --repeated_unanswered;
    else if (late_taken)
        return false;
    late_taken = true;
    ++lates;
    return true;
}

// Under the lock: an answer to an earlier send of the frame answered last.
bool take_owed_answer(const std::function<bool(const _Tx_Msg&)>& fits)
{
    if (!owed || owed_left == 0 || !fits(*owed))
        return false;
    --owed_left;
    ++lates;
    return true;
}

// Under the lock: the frame in flight has its answer.
void in_flight_answered()
{
    if (in_flight == repeated && repeated_unanswered > 0) {
        owed = in_flight;
        owed_left = repeated_unanswered;
    } else if (owed && !same_kind(*owed, *in_flight)) {
        owed.reset(); // its answers had their turn before this one
        owed_left = 0;
    }
    repeated.reset();
    repeated_unanswered = 0;
}

} // namespace

bool same_kind(const _Tx_Msg& a, const _Tx_Msg& b)
{
    if (a.len() < 2 || b.len() < 2 || a.frame[0] != b.frame[0] || a.frame[1] != b.frame[1])
        return false;
    return !a.is_n() || (b.is_n() && a.frame[3] == b.frame[3]);
}

void expect_answer(Tx_Frame frame)
{
    std::lock_guard lock(in_flight_mutex);
    in_flight = std::move(frame);
    outcome = Answer::none;
}

Answer await_answer(std::chrono::microseconds timeout)
{
    const bool token = answer_sem.acquire_for(timeout);
    std::lock_guard lock(in_flight_mutex);
    const Answer got = in_flight ? outcome : Answer::none;
    // The receive thread releases the token before it lets go of the lock, so
    // an answer that came just after the time-out has left its token: take
    // it, or it would end the next wait early.
    if (got != Answer::none && !token)
        answer_sem.acquire(0);
    if (got == Answer::none && in_flight) {
        overdue = in_flight;
        late_taken = false;
        if (repeated != in_flight) {
            repeated = in_flight;
            repeated_unanswered = 0;
        }
        ++repeated_unanswered;
    }
    in_flight.reset();
    outcome = Answer::none;
    return got;
}

bool wait_answer(int timeout_ms)
{
    return await_answer(std::chrono::milliseconds(timeout_ms)) == Answer::answered;
}

bool answer_owed_may_fit(const _Tx_Msg& next)
{
    std::lock_guard lock(in_flight_mutex);
    return owed && owed_left > 0 && same_kind(*owed, next);
}

bool answer_may_still_come()
{
    std::lock_guard lock(in_flight_mutex);
    return overdue != nullptr || stray_since_settled;
}

void line_settled()
{
    std::lock_guard lock(in_flight_mutex);
    settle();
}

bool answer_in_flight(const std::function<bool(const _Tx_Msg&)>& fits,
                      const std::function<void(const _Tx_Msg&)>& handle)
{
    std::lock_guard lock(in_flight_mutex);
    if (!in_flight)
        return take_late_answer(fits) || take_owed_answer(fits);
    if (outcome != Answer::none || !fits(*in_flight))
        return take_owed_answer(fits);
    handle(*in_flight);
    in_flight_answered();
    outcome = Answer::answered;
    answer_sem.release();
    return true;
}

void answer_garbled()
{
    std::lock_guard lock(in_flight_mutex);
    if (in_flight && outcome == Answer::none) {
        outcome = Answer::garbled;
        answer_sem.release();
        return;
    }
    if (!in_flight && take_late_answer([](const _Tx_Msg&) { return true; }))
        return;
    count_stray();
}

void count_stray_answer()
{
    std::lock_guard lock(in_flight_mutex);
    count_stray();
}

std::uint32_t stray_answers()
{
    return strays.load();
}

std::uint32_t late_answers()
{
    return lates.load();
}
