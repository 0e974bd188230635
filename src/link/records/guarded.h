#pragma once
// A record shared between the link threads and the window, handed over whole:
// every access copies it under a short lock, so no reader ever sees half of an
// update. The lock is held only for the copy (or the short edit of update()).
#include <mutex>
#include <utility>

template <class T>
class Guarded {
public:
    T load() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }

    void store(const T& value)
    {
        std::lock_guard lock(mutex_);
        value_ = value;
    }

    // Runs edit(T&) under the lock and returns its result: a read-modify-write
    // that no other thread can interleave with.
    template <class Edit>
    auto update(Edit&& edit)
    {
        std::lock_guard lock(mutex_);
        return std::forward<Edit>(edit)(value_);
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};
