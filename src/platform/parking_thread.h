#pragma once
// A worker thread that starts parked, parks itself when its work is stopped
// and is resumed by its controller. A resume is never lost: one that comes
// before the thread has parked lets its next park() return at once, so the
// thread must read its run state again after every park().
#include "platform/thread_priority.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class ParkingThread {
public:
    ParkingThread() = default;
    // Terminates the thread and waits for it to end.
    ~ParkingThread() { stop(); }
    ParkingThread(const ParkingThread&) = delete;
    ParkingThread& operator=(const ParkingThread&) = delete;

    // Starts the thread parked; once resumed it calls pass() again and again
    // until terminated. Not while started; again after stop().
    void start(std::function<void()> pass, ThreadPriority priority = ThreadPriority::time_critical);
    bool started() const { return thread_.joinable(); }

    // From the thread's own pass: parks until resumed or terminated.
    void park();
    void resume();
    // True once the thread is parked with no resume pending; false when
    // timeout_ms passed first.
    bool wait_parked(int timeout_ms);

    // The current pass is the last one; a park in it returns at once.
    void terminate();
    bool terminated() const;
    // terminate(), then wait for the thread to end.
    void stop();

    void set_priority(ThreadPriority priority);

private:
    void run(ThreadPriority priority);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool resume_pending_ = false;
    bool parked_ = false;
    bool terminated_ = false;
    std::function<void()> pass_;
    std::thread thread_;
    std::atomic<ThreadId> id_{0}; // 0 until the thread runs
};
