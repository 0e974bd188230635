#pragma once
// The transmit thread held at a loss right after the starts left the queue,
// before the drive flags go: the window ticks there, and the test sees the
// flags as they stand at that moment.
#include "link/expired_frames.h"
#include "link/records/link_records.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

class HeldLoss {
public:
    HeldLoss()
    {
        set_starts_cut_hook([this] {
            std::unique_lock lock(mutex_);
            if (passed_)
                return;
            flags_up_ = link_flags.A.test(flag_a::drive_answers) && link_flags.A.test(flag_a::full_access);
            held_ = true;
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
            passed_ = true;
        });
    }
    ~HeldLoss()
    {
        release();
        set_starts_cut_hook({});
    }
    bool held()
    {
        std::lock_guard lock(mutex_);
        return held_;
    }
    bool flags_up()
    {
        std::lock_guard lock(mutex_);
        return flags_up_;
    }
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false, released_ = false, passed_ = false, flags_up_ = false;
};
