#pragma once
// The link threads run at real-time priority where the system permits it.
#include <thread>

enum class ThreadPriority { normal, time_critical };

// Tries the priority; where it is not permitted the thread keeps the one it
// has, silently: the link works without it, only with more jitter.
void set_thread_priority(std::thread::native_handle_type thread, ThreadPriority priority);
