#include "platform/stop_event.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

StopEvent::StopEvent()
    : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

StopEvent::~StopEvent()
{
    if (fd_ >= 0)
        close(fd_);
}

bool StopEvent::renew()
{
    // Made before the old one goes, so that a lack of descriptors shows here.
    const int fresh = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd_ >= 0)
        close(fd_);
    fd_ = fresh;
    return fresh >= 0;
}

void StopEvent::signal()
{
    const std::uint64_t one = 1;
    // A full counter (EAGAIN) is still signalled; nothing else can fail here.
    while (fd_ >= 0 && write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

bool StopEvent::consume()
{
    std::uint64_t count = 0;
    ssize_t n;
    do {
        n = fd_ >= 0 ? read(fd_, &count, sizeof count) : -1;
    } while (n < 0 && errno == EINTR);
    return n == sizeof count;
}
