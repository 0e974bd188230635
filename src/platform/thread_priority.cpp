#include "platform/thread_priority.h"

#include <pthread.h>
#include <sched.h>

void set_thread_priority(std::thread::native_handle_type thread, ThreadPriority priority)
{
    // The lowest real-time level already runs before every ordinary thread and
    // stays below the kernel's interrupt threads, which deliver the bytes.
    const int policy = priority == ThreadPriority::time_critical ? SCHED_FIFO : SCHED_OTHER;
    sched_param param{};
    param.sched_priority = priority == ThreadPriority::time_critical ? sched_get_priority_min(SCHED_FIFO) : 0;
    pthread_setschedparam(thread, policy, &param);
}
