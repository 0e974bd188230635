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
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return full_; }))
        return false;
    full_ = false;
    return true;
}
