#include "platform/one_token_semaphore.h"
#include "platform/parking_thread.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

using namespace std::chrono_literals;

namespace {

TEST(OneTokenSemaphore, HoldsAtMostOneToken)
{
    OneTokenSemaphore sem;
    EXPECT_FALSE(sem.acquire(0));
    sem.release();
    sem.release(); // full: no second token
    EXPECT_TRUE(sem.acquire(0));
    EXPECT_FALSE(sem.acquire(0));

    OneTokenSemaphore lock(true);
    EXPECT_TRUE(lock.acquire(0));
    EXPECT_FALSE(lock.acquire(1));
}

TEST(OneTokenSemaphore, ReleaseFromAnotherThreadEndsTheWait)
{
    OneTokenSemaphore sem;
    auto waiting = std::async(std::launch::async, [&sem] { return sem.acquire(60000); });
    sem.release();
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(waiting.get());
}

// Counts passes; the controller waits for a count with a bound.
class PassCounter {
public:
    void add()
    {
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        changed_.notify_all();
    }
    bool wait_for(int n)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return count_ >= n; });
    }
    int count()
    {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

TEST(ParkingThread, StartsParkedAndRunsOnePassPerResume)
{
    ParkingThread thread;
    PassCounter passes;
    thread.start([&] {
        passes.add();
        thread.park();
    }, ThreadPriority::normal);
    ASSERT_TRUE(thread.wait_parked(10000));
    EXPECT_EQ(passes.count(), 0);

    // Each resume comes as soon as the pass is counted, mostly before the
    // thread has parked again: none may be lost, none may count twice.
    constexpr int rounds = 5000;
    for (int i = 1; i <= rounds; ++i) {
        thread.resume();
        ASSERT_TRUE(passes.wait_for(i)) << "resume " << i << " lost";
    }
    ASSERT_TRUE(thread.wait_parked(10000));
    EXPECT_EQ(passes.count(), rounds);
    thread.stop();
    EXPECT_EQ(passes.count(), rounds);
}

TEST(ParkingThread, WaitParkedIsBoundedWhileThePassRuns)
{
    ParkingThread thread;
    OneTokenSemaphore go;
    thread.start([&] {
        go.acquire(60000);
        thread.park();
    });
    thread.resume();
    EXPECT_FALSE(thread.wait_parked(20));
    go.release();
    EXPECT_TRUE(thread.wait_parked(10000));
}

TEST(ParkingThread, TerminateEndsAParkedOrRunningThread)
{
    {
        ParkingThread never_resumed;
        never_resumed.start([] {});
        ASSERT_TRUE(never_resumed.wait_parked(10000));
    } // the destructor terminates and joins

    ParkingThread busy;
    std::atomic<int> passes{0};
    busy.start([&] {
        ++passes;
        busy.park(); // returns at once once terminated
    });
    busy.resume();
    busy.stop();
    EXPECT_FALSE(busy.started());
    EXPECT_LE(passes.load(), 1);
}

// Whether this process may give a thread the top ordinary priority.
bool may_raise_priority()
{
    rlimit nice_limit{};
    return geteuid() == 0 || (getrlimit(RLIMIT_NICE, &nice_limit) == 0 && nice_limit.rlim_cur >= 40);
}

// A time-critical thread runs first among the ordinary threads, in their
// class (not real-time), and goes back to normal when its controller lowers
// it, as the link does before it ends its threads.
TEST(ParkingThread, TimeCriticalIsTheTopOfTheOrdinaryClassAndCanBeLowered)
{
    if (!may_raise_priority())
        GTEST_SKIP() << "the system does not let this user raise a thread's priority";
    // The test program may run under `nice`: the caller keeps what it had.
    const int own_priority = getpriority(PRIO_PROCESS, static_cast<id_t>(current_thread_id()));
    ParkingThread thread;
    std::promise<ThreadId> started;
    std::atomic<int> policy{-1};
    thread.start([&] {
        policy = sched_getscheduler(0);
        started.set_value(current_thread_id());
        thread.park();
    });
    thread.resume();
    const ThreadId id = started.get_future().get();
    ASSERT_TRUE(thread.wait_parked(10000));
    EXPECT_EQ(policy.load(), SCHED_OTHER);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(id)), -20);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(current_thread_id())), own_priority)
        << "the caller's own priority changed";

    thread.set_priority(ThreadPriority::normal);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(id)), 0);
}

} // namespace
