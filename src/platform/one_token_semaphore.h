#pragma once
// A semaphore that holds at most one token: the receive thread's answer to the
// transmit thread. Releasing it while it is full changes nothing, so tokens
// never pile up.
#include <chrono>
#include <condition_variable>
#include <mutex>

class OneTokenSemaphore {
public:
    explicit OneTokenSemaphore(bool full = false) : full_(full) {}

    void release();
    // Takes the token, waiting at most timeout_ms; false when none came.
    bool acquire(int timeout_ms);
    bool acquire_for(std::chrono::microseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool full_;
};
