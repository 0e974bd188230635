#include "platform/port_wait.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

int remaining_ms(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

WaitResult wait_readable(int fd, StopEvent& stop, int timeout_ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    pollfd fds[2] = {{stop.fd(), POLLIN, 0}, {fd, POLLIN, 0}};
    for (;;) {
        const int n = poll(fds, 2, timeout_ms < 0 ? -1 : remaining_ms(deadline));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return WaitResult::lost;
        if (n == 0)
            return WaitResult::timeout;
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
