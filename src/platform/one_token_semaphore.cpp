#include "platform/one_token_semaphore.h"

#include <chrono>

void OneTokenSemaphore::release()
{
    {
        std::lock_guard lock(mutex_);
        full_ = true;
    }
    changed_.notify_one();
}

bool OneTokenSemaphore::acquire(int timeout_ms)
{
    return acquire_for(std::chrono::milliseconds(timeout_ms));
}

bool OneTokenSemaphore::acquire_for(std::chrono::microseconds timeout)
{
    std::unique_lock lock(mutex_);
    // A zero time-out only looks: a wait would still cost a system call.
    if (!full_ && (timeout.count() <= 0 || !changed_.wait_for(lock, timeout, [this] { return full_; })))
        return false;
    full_ = false;
    return true;
}
