#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int time_critical_nice = -20;

} // namespace

ThreadId current_thread_id()
{
    return gettid();
}

void set_thread_priority(ThreadId thread, ThreadPriority priority)
{
    // On Linux a nice value belongs to one thread, not to the whole process.
    setpriority(PRIO_PROCESS, static_cast<id_t>(thread), priority == ThreadPriority::time_critical ? time_critical_nice : 0);
}
