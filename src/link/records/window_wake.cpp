#include "link/records/window_wake.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<std::uint32_t> changes{0};
std::atomic<bool> asleep{false};
std::mutex wake_lock;
std::function<void()> wake_function;

} // namespace

void set_window_wake(std::function<void()> wake)
{
    std::lock_guard lock(wake_lock);
    wake_function = std::move(wake);
}

void window_changed()
{
    changes.fetch_add(1);
    // Only the change that finds the window asleep wakes it: at most one wake
    // is on its way at a time.
    if (!asleep.exchange(false))
        return;
    std::lock_guard lock(wake_lock);
    if (wake_function)
        wake_function();
}

std::uint32_t window_changes()
{
    return changes.load();
}

bool window_sleep(std::uint32_t mark)
{
    asleep.store(true);
    if (changes.load() == mark)
        return true;
    // A change came while the window read: it may have found the window
    // awake and woken nobody.
    asleep.store(false);
    return false;
}
