#include "link/answer_match.h"

#include "link/frame_n.h"
#include "link/serial_link.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A send that went unanswered in its turn.
struct Debt {
    Tx_Frame frame;
    Clock::time_point sent;
    bool had_turn = false; // an exchange of another kind was answered since
    // What its answer says, once a send of the same frame was answered with
    // proof (an image block's bytes): an answer that says otherwise is not its.
    std::optional<std::vector<std::uint8_t>> answer_known;
    bool earlier_port = false; // sent before the port was opened again: paid, never a doubt
};

// Answers in doubt of one kind that said the same thing one after another,
// and how many of them it takes: with `needed` earlier sends of the kind
// owed when the run began, at most that many of its answers are theirs, so
// one more answers a request sent since, and what they all say is so.
struct Run {
    Tx_Frame request;
    std::vector<std::uint8_t> said;
    std::size_t length = 0;
    std::size_t needed = 0;
};

std::mutex in_flight_mutex;
Tx_Frame in_flight;    // the frame waiting for its answer, or null
Answer outcome = Answer::none; // what came for it
bool in_flight_proven = false; // what answer_proven says while its handler runs
Tx_Frame overdue;      // the last frame that went unanswered, until the line settles
bool late_taken = false; // an answer came for it since
std::vector<Debt> debts; // oldest first
std::vector<Run> runs;   // one a kind, by the request of its last answer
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

// Under the lock: a request lost on the line is never answered.
void forget_old_debts()
{
    const auto bound = std::chrono::milliseconds(std::int64_t{owed_answer_bound_factor} * answer_timeout.load());
    const auto now = Clock::now();
    std::erase_if(debts, [&](const Debt& d) { return now - d.sent > bound; });
}

// An answer whose content tells the drive's state at the moment it left: two
// sends of the same request may get different answers.
bool tells_the_moment(const _Tx_Msg& frame)
{
    return frame.is_n_sub(sub::status) || frame.is_n_sub(sub::cmd_value);
}

// A request asked again by its sender (a poll), never sent again by the link
// when its answer proves nothing.
bool polled(const _Tx_Msg& frame)
{
    return tells_the_moment(frame) || frame.is_n_sub(sub::scope_poll);
}

bool same_bytes(const _Tx_Msg& a, const _Tx_Msg& b)
{
    return a.frame == b.frame;
}

// Under the lock: the oldest debt an answer fits, or none.
std::vector<Debt>::iterator debt_fitting(const std::function<bool(const _Tx_Msg&)>& fits)
{
    return std::find_if(debts.begin(), debts.end(), [&](const Debt& d) { return fits(*d.frame); });
}

// Under the lock: an answer to a send that went unanswered in its turn.
bool pay_debt(const std::function<bool(const _Tx_Msg&)>& fits)
{
    const auto debt = debt_fitting(fits);
    if (debt == debts.end())
        return false;
    if (debt->frame == overdue)
        late_taken = true;
    debts.erase(debt);
    ++lates;
    return true;
}

// Under the lock: the open debts of the kind in flight that an answer
// fitting the frame in flight may pay, and that would make it say something
// else than its own answer (an exception answer names no sub-command; a
// send of the very same frame gets the same answer, unless it tells the
// moment it left).
std::size_t doubt_of(const std::function<bool(const _Tx_Msg&)>& fits, const std::vector<std::uint8_t>& said)
{
    return static_cast<std::size_t>(std::count_if(debts.begin(), debts.end(), [&](const Debt& d) {
        return !d.earlier_port && same_kind(*d.frame, *in_flight) && fits(*d.frame)
            && (tells_the_moment(*in_flight) || !same_bytes(*d.frame, *in_flight))
            && (!d.answer_known || *d.answer_known == said);
    }));
}

// Under the lock: a proven answer tells what the debts of the very same
// frame would say, unless it is a poll's (it tells the moment it left, or
// the place in a stream).
void note_known_answers(const std::vector<std::uint8_t>& said)
{
    if (polled(*in_flight))
        return;
    for (Debt& d : debts)
        if (same_bytes(*d.frame, *in_flight))
            d.answer_known = said;
}

// Under the lock: whether an answer in doubt (`doubt` debts it may pay) is
// the last of a run that proves what it says. A run goes on while the
// answers of its kind say the same; the first that says otherwise starts a
// new one.
bool run_proves(std::size_t doubt, const std::vector<std::uint8_t>& said)
{
    auto run = std::find_if(runs.begin(), runs.end(), [](const Run& r) { return same_kind(*r.request, *in_flight); });
    if (run == runs.end())
        run = runs.insert(runs.end(), Run{});
    if (run->length == 0 || run->said != said || !same_bytes(*run->request, *in_flight))
        *run = Run{in_flight, said, 0, doubt};
    ++run->length;
    return run->length > run->needed;
}

// Under the lock: an answer proven with no doubt ends its kind's run.
void end_run()
{
    std::erase_if(runs, [](const Run& r) { return same_kind(*r.request, *in_flight); });
}

// Under the lock: the frame in flight has its answer.
void in_flight_answered()
{
    for (Debt& d : debts)
        if (!same_kind(*d.frame, *in_flight))
            d.had_turn = true; // on a line that answers in turn, its answer came before this one
    // A scope poll's answer is awaited no longer: one that comes later still
    // displaces a poll's own answer, which the capture then sees as stray.
    std::erase_if(debts, [](const Debt& d) { return d.had_turn && d.frame->is_n_sub(sub::scope_poll); });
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
    Answer got = in_flight ? outcome : Answer::none;
    // The receive thread releases the token before it lets go of the lock, so
    // an answer that came just after the time-out has left its token: take
    // it, or it would end the next wait early.
    if (got != Answer::none && !token)
        answer_sem.acquire(0);
    if (got != Answer::answered && got != Answer::garbled && in_flight) {
        // Its own answer may still come: the line settles before the next send.
        overdue = in_flight;
        late_taken = false;
        if (got == Answer::none)
            debts.push_back({in_flight, Clock::now(), false, std::nullopt, false});
    }
    in_flight.reset();
    outcome = Answer::none;
    return got;
}

bool wait_answer(int timeout_ms)
{
    return await_answer(std::chrono::milliseconds(timeout_ms)) == Answer::answered;
}

void restart_answer_runs()
{
    std::lock_guard lock(in_flight_mutex);
    runs.clear();
}

bool answer_owed_may_fit(const _Tx_Msg& next)
{
    std::lock_guard lock(in_flight_mutex);
    forget_old_debts();
    return std::any_of(debts.begin(), debts.end(),
                       [&](const Debt& d) { return !d.had_turn && !d.earlier_port && same_kind(*d.frame, next); });
}

void forget_owed_answers()
{
    std::lock_guard lock(in_flight_mutex);
    debts.clear();
    runs.clear();
}

void owed_answers_of_an_earlier_port()
{
    std::lock_guard lock(in_flight_mutex);
    for (Debt& d : debts)
        d.earlier_port = true;
    runs.clear();
}

void forget_owed_answers_at_return()
{
    std::lock_guard lock(in_flight_mutex);
    std::erase_if(debts, [](const Debt& d) { return !d.frame->is_n_sub(sub::status); });
    runs.clear();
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
                      const std::function<void(const _Tx_Msg&)>& handle,
                      const std::function<std::vector<std::uint8_t>(const _Tx_Msg&)>& says)
{
    std::lock_guard lock(in_flight_mutex);
    forget_old_debts();
    if (!in_flight || outcome != Answer::none || !fits(*in_flight))
        return pay_debt(fits);
    const std::vector<std::uint8_t> said = says(*in_flight);
    const std::size_t doubt = doubt_of(fits, said);
    if (doubt == 0)
        end_run();
    // A stream's answers are never alike: the capture's own check settles them.
    const bool proven = doubt == 0 || (!in_flight->is_n_sub(sub::scope_poll) && run_proves(doubt, said));
    if (proven)
        note_known_answers(said);
    if (!proven && !polled(*in_flight)) {
        outcome = Answer::owed; // proves nothing, keeps nothing
        answer_sem.release();
        return true;
    }
    in_flight_proven = proven;
    // Maybe another request's answer: a reader of a chain of answers trusts
    // it no more than a stray one.
    if (!proven)
        count_stray();
    handle(*in_flight);
    in_flight_proven = false;
    in_flight_answered();
    outcome = Answer::answered;
    answer_sem.release();
    return true;
}

bool answer_proven()
{
    return in_flight_proven;
}

void answer_garbled()
{
    std::lock_guard lock(in_flight_mutex);
    if (in_flight && outcome == Answer::none) {
        outcome = Answer::garbled;
        answer_sem.release();
        return;
    }
    if (!in_flight && overdue && !late_taken) {
        const auto debt = std::find_if(debts.rbegin(), debts.rend(), [](const Debt& d) { return d.frame == overdue; });
        if (debt != debts.rend())
            debts.erase(std::next(debt).base());
        late_taken = true;
        ++lates;
        return;
    }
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
