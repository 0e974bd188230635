#include "link/answer_match.h"

#include "link/serial_link.h"

#include <mutex>

namespace {

std::mutex in_flight_mutex;
Tx_Frame in_flight;    // the frame waiting for its answer, or null
Expect expected = Expect::answer;
bool answered = false; // its answer has come

} // namespace

void expect_answer(Tx_Frame frame, Expect what)
{
    std::lock_guard lock(in_flight_mutex);
    in_flight = std::move(frame);
    expected = what;
    answered = false;
}

bool wait_answer(int timeout_ms)
{
    const bool token = answer_sem.acquire(timeout_ms);
    std::lock_guard lock(in_flight_mutex);
    const bool got = answered && in_flight;
    // The receive thread releases the token before it lets go of the lock, so
    // an answer that came just after the time-out has left its token: take
    // it, or it would end the next wait early.
    if (got && !token)
        answer_sem.acquire(0);
    in_flight.reset();
    answered = false;
    return got;
}

bool answer_in_flight(const std::function<bool(const _Tx_Msg&)>& fits,
                      const std::function<void(const _Tx_Msg&)>& handle)
{
    std::lock_guard lock(in_flight_mutex);
    if (!in_flight || answered || !fits(*in_flight))
        return false;
    if (expected == Expect::answer)
        handle(*in_flight);
    answered = true;
    answer_sem.release();
    return true;
}
