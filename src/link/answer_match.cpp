#include "link/answer_match.h"

#include "link/serial_link.h"

#include <atomic>
#include <mutex>

namespace {

std::mutex in_flight_mutex;
Tx_Frame in_flight;    // the frame waiting for its answer, or null
Expect expected = Expect::answer;
Answer outcome = Answer::none; // what came for it
std::atomic<std::uint32_t> strays{0};

} // namespace

void expect_answer(Tx_Frame frame, Expect what)
{
    std::lock_guard lock(in_flight_mutex);
    in_flight = std::move(frame);
    expected = what;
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
    in_flight.reset();
    outcome = Answer::none;
    return got;
}

bool wait_answer(int timeout_ms)
{
    return await_answer(std::chrono::milliseconds(timeout_ms)) == Answer::answered;
}

bool answer_in_flight(const std::function<bool(const _Tx_Msg&)>& fits,
                      const std::function<void(const _Tx_Msg&)>& handle)
{
    std::lock_guard lock(in_flight_mutex);
    if (!in_flight || outcome != Answer::none || !fits(*in_flight))
        return false;
    if (expected == Expect::answer)
        handle(*in_flight);
    outcome = Answer::answered;
    answer_sem.release();
    return true;
}

void answer_garbled()
{
    std::lock_guard lock(in_flight_mutex);
    if (!in_flight || outcome != Answer::none) {
        ++strays;
        return;
    }
    outcome = Answer::garbled;
    answer_sem.release();
}

void count_stray_answer()
{
    ++strays;
}

std::uint32_t stray_answers()
{
    return strays.load();
}
