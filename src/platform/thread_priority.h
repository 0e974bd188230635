#pragma once
// The link threads run at the highest priority of the ordinary scheduling
// class where the system permits it: ahead of every other ordinary thread,
// yet woken where the scheduler finds a CPU soonest. A real-time class would
// pin each wake-up to the thread's last CPU, which first has to leave its
// idle state, and costs the exchange time and CPU it was meant to save.
#include <sys/types.h>

enum class ThreadPriority { normal, time_critical };

using ThreadId = pid_t;

// The calling thread's id, for set_thread_priority from any thread.
ThreadId current_thread_id();

// Tries the priority; where it is not permitted the thread keeps the one it
// has, silently: the link works without it, only with more jitter.
void set_thread_priority(ThreadId thread, ThreadPriority priority);
