/*
 * Queues folder events through inotify and empties the queue at each changed() call, so an answer
 * covers the time since the previous one. If the queue or one of the watches cannot be set up,
 * every call answers true.
 */
#include "platform/port_watch.h"

#include <cstdint>

#include <sys/inotify.h>
#include <unistd.h>

Port_Watch::Port_Watch(const std::vector<std::filesystem::path>& folders)
    : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    constexpr std::uint32_t events =
        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
    watching_all_ = fd_ >= 0;
    for (const std::filesystem::path& folder : folders)
        if (watching_all_ && inotify_add_watch(fd_, folder.c_str(), events | IN_ONLYDIR) < 0)
            watching_all_ = false;
}

Port_Watch::~Port_Watch()
{
    if (fd_ >= 0)
        close(fd_);
}

bool Port_Watch::changed()
{
    if (!watching_all_)
        return true;
    alignas(inotify_event) char events[4096];
    bool any = false;
    // The descriptor is non-blocking: an empty queue makes read() fail, which ends the loop.
    while (read(fd_, events, sizeof events) > 0)
        any = true; // a queue overflow is an event too
    return any;
}
