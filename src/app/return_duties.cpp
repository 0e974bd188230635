#include "app/return_duties.h"

#include "link/records/window_wake.h"

#include <deque>
#include <utility>

namespace {

std::deque<Return_Duty> duties;

} // namespace

void hand_return_duty(Return_Duty duty)
{
    duties.push_back(std::move(duty));
    window_changed(); // an idle main tick looks at it soon
}

void forget_return_duties()
{
    duties.clear();
}

void serve_return_duties()
{
    // Each duty is out of the list while its step runs: a tick nested in a
    // box's loop never runs the same step twice.
    for (std::size_t n = duties.size(); n > 0 && !duties.empty(); --n) {
        Return_Duty duty = std::move(duties.front());
        duties.pop_front();
        if (!duty())
            duties.push_back(std::move(duty));
    }
}
