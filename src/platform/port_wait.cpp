/*
 * Waits with ppoll on two descriptors, the stop event first and the port second, until one has
 * news or a fixed deadline passes. The remaining time is worked out anew on every turn, so a
 * signal that interrupts the wait does not lengthen it.
 */
#include "platform/port_wait.h"

#include <poll.h>

#include <cerrno>

namespace {

using Clock = std::chrono::steady_clock;

timespec remaining(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return {0, 0};
    // With 1.5 s left, 1500000000 ns, this gives 1 s and 500000000 ns.
    return {static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
}

} // namespace

WaitResult wait_readable(int fd, StopEvent& stop, std::chrono::microseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    pollfd fds[2] = {{stop.fd(), POLLIN, 0}, {fd, POLLIN, 0}};
    for (;;) {
        timespec left = remaining(deadline);
        const int n = ppoll(fds, 2, timeout.count() < 0 ? nullptr : &left, nullptr);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return WaitResult::lost;
        if (n == 0)
            return WaitResult::timeout;
        // When consume() returns false, the port's own events are still looked at.
        if ((fds[0].revents & POLLIN) && stop.consume())
            return WaitResult::stop;
        // A hung-up tty stays readable with nothing to read: report the loss
        // first, or the caller would spin on it.
        if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))
            return WaitResult::lost;
        if (fds[1].revents & POLLIN)
            return WaitResult::data;
    }
}

WaitResult wait_readable(int fd, StopEvent& stop, int timeout_ms)
{
    return wait_readable(fd, stop, std::chrono::microseconds(std::int64_t{timeout_ms} * 1000));
}
