/*
 * Runs a caller's function over and over on its own thread and lets that thread sleep until a
 * controller wakes it. Three flags under one mutex carry the requests, and a single condition
 * variable serves both sides: the worker sleeps on it in park(), the controller in wait_parked().
 */
#include "platform/parking_thread.h"

#include <chrono>

void ParkingThread::start(std::function<void()> pass, ThreadPriority priority)
{
    {
        std::lock_guard lock(mutex_);
        // A previous stop() leaves terminated_ set, which would end the new thread before its
        // first pass.
        resume_pending_ = parked_ = terminated_ = false;
    }
    pass_ = std::move(pass);
    id_ = 0;
    thread_ = std::thread([this, priority] { run(priority); });
}

void ParkingThread::run(ThreadPriority priority)
{
    id_ = current_thread_id();
    set_thread_priority(id_, priority);
    park();
    while (!terminated())
        pass_();
}

void ParkingThread::park()
{
    std::unique_lock lock(mutex_);
    parked_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return resume_pending_ || terminated_; });
    resume_pending_ = false;
    parked_ = false;
}

void ParkingThread::resume()
{
    {
        std::lock_guard lock(mutex_);
        resume_pending_ = true;
    }
    changed_.notify_all();
}

bool ParkingThread::wait_parked(int timeout_ms)
{
    std::unique_lock lock(mutex_);
    // After resume() parked_ stays true until the worker wakes, so a pending resume already counts
    // as running.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                             [this] { return parked_ && !resume_pending_; });
}

void ParkingThread::terminate()
{
    {
        std::lock_guard lock(mutex_);
        terminated_ = true;
    }
    changed_.notify_all();
}

bool ParkingThread::terminated() const
{
    std::lock_guard lock(mutex_);
    return terminated_;
}

void ParkingThread::stop()
{
    terminate();
    if (thread_.joinable())
        thread_.join();
}

void ParkingThread::set_priority(ThreadPriority priority)
{
    if (const ThreadId id = id_.load(); id != 0 && thread_.joinable())
        set_thread_priority(id, priority);
}
