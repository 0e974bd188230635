// The window sleeps while nothing it shows changes: every change to a shared
// record wakes it, once, and no change is ever left unseen.
#include "link/records/link_records.h"
#include "link/records/window_wake.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace {

class WindowWakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Awake, whatever an earlier test left: a change then wakes nobody.
        window_changed();
        set_window_wake([this] { ++wakes; });
    }
    void TearDown() override { set_window_wake({}); }

    // The window read the records and went to sleep.
    void sleep_now() { ASSERT_TRUE(window_sleep(window_changes())); }

    int wakes = 0;
};

// A status record as the drive sends it (big-endian), with a given speed.
std::array<std::uint8_t, status_wire_size> wire_status(std::uint8_t speed_low)
{
    std::array<std::uint8_t, status_wire_size> record{};
    record[8] = 0x10;       // power on
    record[11] = speed_low; // speed
    return record;
}

TEST_F(WindowWakeTest, OnlyAChangeToWhatTheWindowShowsWakesIt)
{
    struct Case {
        const char* what;
        std::function<void()> before, change;
        bool wakes;
    };
    Flag_Byte flags;
    Guarded<_Stato_Drive> status;
    const auto from_wire = [&status](std::uint8_t speed) {
        auto record = wire_status(speed);
        status_from_wire(record.data(), status);
    };
    const auto monitor = [&status](std::uint8_t current) {
        std::array<std::uint8_t, monitor_block_size> block{};
        block[3] = current;
        monitor_block_from_wire(block.data(), status);
    };
    const Case cases[] = {
        {"a flag set", [&] { flags.clear(0xFF); }, [&] { flags.set(0x01); }, true},
        {"a flag set again", [&] { flags.set(0x01); }, [&] { flags.set(0x01); }, false},
        {"one of two flags new", [&] { flags.set(0x01); }, [&] { flags.set(0x03); }, true},
        {"a flag cleared", [&] { flags.set(0x04); }, [&] { flags.clear(0x04); }, true},
        {"a clear flag cleared", [&] { flags.clear(0x04); }, [&] { flags.clear(0x04); }, false},
        {"a flag toggled", [] {}, [&] { flags.toggle(0x08); }, true},
        {"the same status again", [&] { from_wire(5); }, [&] { from_wire(5); }, false},
        {"another speed", [&] { from_wire(5); }, [&] { from_wire(6); }, true},
        {"the same monitor block", [&] { monitor(7); }, [&] { monitor(7); }, false},
        {"another current", [&] { monitor(7); }, [&] { monitor(8); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        sleep_now();
        wakes = 0;
        c.change();
        EXPECT_EQ(wakes, c.wakes ? 1 : 0);
    }
}

TEST_F(WindowWakeTest, ChangesWhileAWakeIsOnItsWayWakeOnce)
{
    Flag_Byte flags;
    sleep_now();
    for (std::uint8_t bit = 1; bit != 0; bit = std::uint8_t(bit << 1))
        flags.set(bit);
    EXPECT_EQ(wakes, 1);
    sleep_now();
    flags.clear(0x01);
    EXPECT_EQ(wakes, 2);
}

TEST_F(WindowWakeTest, AChangeWhileTheWindowReadsKeepsItAwake)
{
    Flag_Byte flags;
    flags.clear(0xFF);
    const std::uint32_t mark = window_changes();
    flags.set(0x01); // came after the window took its mark: it may not have read it
    EXPECT_FALSE(window_sleep(mark));
    EXPECT_EQ(wakes, 0); // the window looks again by itself
    EXPECT_TRUE(window_sleep(window_changes()));
}

// A link thread publishes bursts of values while the window reads, sleeps
// and is woken as the main window is; after each burst the link waits until
// the window has seen its last value. The end of every burst is a chance to
// lose a wake in another interleaving.
TEST(WindowWake, TheWindowAlwaysSeesTheLastChange)
{
    constexpr int bursts = 3000;
    std::atomic<int> published{0};
    std::atomic<int> seen{0};
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::condition_variable woken;
    bool wake_posted = false;
    const auto post = [&] {
        std::lock_guard guard(lock);
        wake_posted = true;
        woken.notify_one();
    };
    set_window_wake(post);
    std::thread window([&] {
        while (!stop.load()) {
            const std::uint32_t mark = window_changes();
            seen.store(published.load());
            std::this_thread::yield(); // the rest of the tick: a change may come now
            if (!window_sleep(mark))
                continue;
            std::unique_lock guard(lock);
            woken.wait(guard, [&] { return wake_posted || stop.load(); });
            wake_posted = false;
        }
    });
    int lost_at = 0;
    for (int burst = 0, value = 0; burst < bursts && lost_at == 0; ++burst) {
        for (int k = 0; k <= burst % 4; ++k) {
            published.store(++value);
            window_changed();
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (seen.load() != value && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        if (seen.load() != value)
            lost_at = value;
    }
    stop = true;
    post();
    window.join();
    set_window_wake({});
    EXPECT_EQ(lost_at, 0) << "the window slept through value " << lost_at;
}

} // namespace
