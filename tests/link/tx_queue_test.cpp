#include "link/tx_queue.h"

#include "link/crc16.h"
#include "link/power_gate.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A sealed frame from its bytes before the CRC.
std::unique_ptr<_Tx_Msg> msg(Bytes body)
{
    auto m = std::make_unique<_Tx_Msg>();
    m->frame = std::move(body);
    m->frame.resize(m->frame.size() + 2);
    put_crc(*m);
    return m;
}

std::unique_ptr<_Tx_Msg> write_w(std::uint8_t index, std::uint16_t value)
{
    return msg({1, 0x6E, 10, 4, 0, index, 0, 2, std::uint8_t(value >> 8), std::uint8_t(value), 0, 0});
}
std::unique_ptr<_Tx_Msg> n_sub(std::uint8_t sub, Bytes payload = {})
{
    Bytes body{1, 0x6E, std::uint8_t(payload.size() + 2), sub};
    body.insert(body.end(), payload.begin(), payload.end());
    return msg(body);
}
std::unique_ptr<_Tx_Msg> coil(std::uint8_t n) { return msg({1, 5, 0, n, 0xFF, 0}); }

// Short names for the frames of the tables below.
std::string name_of(const _Tx_Msg& m)
{
    if (!m.is_n())
        return "coil" + std::to_string(m.frame[3]);
    const auto sub = m.frame[3];
    if (sub == 4)
        return "w" + std::to_string(m.frame[5]) + "=" + std::to_string(m.frame[8] << 8 | m.frame[9]);
    if (sub == 2 && m.frame.size() == 6)
        return "poll";
    return "s" + std::to_string(sub);
}

class TxQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        queue_lock_create();
        queue_clear();
        stato_drive.store({});
        poll_frame.store(Tx_Frame(msg({1, 0x6E, 2, 2})));
        // A drive of the program's version answers: an input may be switched on.
        link_flags.A.set(flag_a::full_access);
    }
    void TearDown() override
    {
        queue_clear();
        stato_drive.store({});
        capture_on = 0;
        link_flags.A.clear(flag_a::full_access);
    }

    static void set_busy(bool busy)
    {
        _Stato_Drive s{};
        s.status = busy ? status_bit::busy : 0;
        stato_drive.store(s);
    }

    // Sends everything as the transmit thread would (peek, answer, drop) and
    // names what went out.
    static std::vector<std::string> drain()
    {
        std::vector<std::string> sent;
        while (queue_count() > 0) {
            const Tx_Frame f = queue_peek_next();
            EXPECT_EQ(crc16_modbus_update(f->frame.data(), f->frame.size(), 0xFFFF), 0) << name_of(*f);
            sent.push_back(name_of(*f));
            queue_drop_head(f);
        }
        return sent;
    }
};

TEST_F(TxQueue, HoldsAtMostOneHundredFrames)
{
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(queue_put(n_sub(1, {'a'})));
    EXPECT_FALSE(queue_put(n_sub(2)));
    EXPECT_EQ(queue_count(), 100);
    EXPECT_FALSE(queue_has_sub(2));
}

TEST_F(TxQueue, MergeModeRewritesAQueuedWriteOfTheSameWordButNeverTheHead)
{
    struct Case {
        const char* what;
        std::vector<std::unique_ptr<_Tx_Msg> (*)()> queued;
        Queue_Mode mode;
        std::vector<std::string> sent;
    };
    using F = std::unique_ptr<_Tx_Msg> (*)();
    const F w10_1 = [] { return write_w(10, 1); };
    const F w11_5 = [] { return write_w(11, 5); };
    const F s1 = [] { return n_sub(1, {'x'}); };
    const F c3 = [] { return coil(3); };
    const Case cases[] = {
        {"head is never merged into", {w10_1}, Queue_Mode::merge, {"w10=1", "w10=2"}},
        {"second entry takes the data", {s1, w10_1}, Queue_Mode::merge, {"s1", "w10=2"}},
        {"merged entry keeps its place", {s1, w10_1, w11_5}, Queue_Mode::merge, {"s1", "w10=2", "w11=5"}},
        {"newest entry not an 'n' frame", {s1, w10_1, c3}, Queue_Mode::merge, {"s1", "w10=1", "coil3", "w10=2"}},
        {"append mode never merges", {s1, w10_1}, Queue_Mode::append, {"s1", "w10=1", "w10=2"}},
        {"other word is appended", {s1, w11_5}, Queue_Mode::merge, {"s1", "w11=5", "w10=2"}},
        {"empty queue", {}, Queue_Mode::merge, {"w10=2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto make : c.queued)
            ASSERT_TRUE(queue_put(make()));
        EXPECT_TRUE(queue_put(write_w(10, 2), c.mode));
        EXPECT_EQ(drain(), c.sent);
    }
}

// A write merged into a queued one of the same word keeps the marks of
// both: a word the drive may take only with its power stage off stays so
// whatever edit joins it, and still waits for a fresh status while the
// frames around it go. A unit's write takes no edit into it: the unit goes
// whole with its own values, the edit behind it.
TEST_F(TxQueue, AMergedWriteKeepsTheStoppedOnlyMarkOfEither)
{
    enum class Mark { plain, stopped_only };
    const auto write_marked = [](std::uint16_t value, Mark mark) {
        auto m = write_w(10, value);
        m->stopped_only = mark != Mark::plain;
        return m;
    };
    const struct {
        const char* what;
        Mark queued, merged;
        bool stopped_only;
    } cases[] = {
        {"a plain edit into a plain write", Mark::plain, Mark::plain, false},
        {"a plain edit into a stopped-only write", Mark::stopped_only, Mark::plain, true},
        {"a stopped-only edit into a plain write", Mark::plain, Mark::stopped_only, true},
        {"a stopped-only edit into a stopped-only write", Mark::stopped_only, Mark::stopped_only, true},
    };
    // No status read since the drive answered: a stopped-only frame may not go.
    power_gate_forget();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(queue_put(n_sub(1, {'x'})));
        ASSERT_TRUE(queue_put(write_marked(1, c.queued)));
        ASSERT_TRUE(queue_put(write_marked(2, c.merged), Queue_Mode::merge));
        ASSERT_EQ(queue_count(), 2) << "the edit was not merged";
        queue_for_each([&](const _Tx_Msg& m) {
            if (name_of(m) != "w10=2")
                return;
            EXPECT_EQ(m.stopped_only, c.stopped_only) << "the merged write's stopped-only mark";
        });
        queue_drop_head(queue_peek_next());
        EXPECT_EQ(name_of(*queue_peek_next()), c.stopped_only ? "poll" : "w10=2")
            << "what goes on a status from before the drive answered again";
        queue_clear();
    }
    ASSERT_TRUE(queue_put(n_sub(1, {'x'})));
    {
        const Frame_Unit unit;
        ASSERT_TRUE(queue_put(write_marked(1, Mark::plain)));
    }
    ASSERT_TRUE(queue_put(write_marked(2, Mark::plain), Queue_Mode::merge));
    std::vector<std::string> queued;
    queue_for_each([&](const _Tx_Msg& m) { queued.push_back(name_of(m)); });
    EXPECT_EQ(queued, (std::vector<std::string>{"s1", "w10=1", "w10=2"})) << "an edit merged into a unit";
    queue_clear();
}

// The end of the I2t test, given by the technician and by the program at a
// return, is one release: an equal one still queued gives way to the newest,
// which goes behind what was queued between them.
TEST_F(TxQueue, OnceModeLetsAnEqualQueuedReleaseGiveWay)
{
    using F = std::unique_ptr<_Tx_Msg> (*)();
    const F off_release = [] {
        auto m = n_sub(8, {4});
        m->release = true;
        return m;
    };
    const F off_order = [] { return n_sub(8, {4}); };
    const F other_release = [] {
        auto m = n_sub(8, {1});
        m->release = true;
        return m;
    };
    const F s1 = [] { return n_sub(1, {'x'}); };
    const struct {
        const char* what;
        std::vector<F> queued;
        Queue_Mode mode;
        std::vector<std::string> sent;
    } cases[] = {
        {"an equal release gives way", {off_release, s1}, Queue_Mode::once, {"s1", "s8"}},
        {"an order that is no release stays", {off_order, s1}, Queue_Mode::once, {"s8", "s1", "s8"}},
        {"another release stays", {other_release, s1}, Queue_Mode::once, {"s8", "s1", "s8"}},
        {"append mode keeps both", {off_release, s1}, Queue_Mode::append, {"s8", "s1", "s8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto make : c.queued)
            ASSERT_TRUE(queue_put(make()));
        EXPECT_TRUE(queue_put(off_release(), c.mode));
        EXPECT_EQ(drain(), c.sent);
    }
}

TEST_F(TxQueue, BusyDriveHoldsBackWritesAndLetsTerminalFramesPass)
{
    using F = std::unique_ptr<_Tx_Msg> (*)();
    const F w10 = [] { return write_w(10, 1); };
    const F s6 = [] { return n_sub(6, {0, 0, 1, 1, 9}); };
    const F s9 = [] { return n_sub(9, {1, 2}); };
    const F s3 = [] { return n_sub(3, {0, 0, 249}); };
    const F s1 = [] { return n_sub(1, {'x'}); };
    const F c0 = [] { return coil(0); };
    struct Case {
        const char* what;
        bool busy;
        std::vector<F> queued;
        std::string first; // what goes out now
        std::vector<std::string> after; // what is left queued, head first
    };
    const Case cases[] = {
        {"not busy: the head", false, {w10, s1}, "w10=1", {"s1"}},
        {"busy write, terminal behind it", true, {w10, s3, s1}, "s1", {"w10=1", "s3"}},
        {"busy write, no terminal: poll", true, {w10, s3}, "poll", {"w10=1", "s3"}},
        {"busy block write sub 6", true, {s6, s1}, "s1", {"s6"}},
        {"busy motor record sub 9", true, {s9}, "poll", {"s9"}},
        {"busy image read goes", true, {s3, s1}, "s3", {"s1"}},
        {"busy coil write goes", true, {c0, w10}, "coil0", {"w10=1"}},
        {"empty queue: poll", false, {}, "poll", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_busy(c.busy);
        for (auto make : c.queued)
            ASSERT_TRUE(queue_put(make()));
        const Tx_Frame next = queue_peek_next();
        EXPECT_EQ(name_of(*next), c.first);
        queue_drop_head(next); // the answer came
        set_busy(false);
        EXPECT_EQ(drain(), c.after);
    }
}

TEST_F(TxQueue, DuringACaptureAWriteCarriesThePlainScopePollWithIt)
{
    using F = std::unique_ptr<_Tx_Msg> (*)();
    const F w10 = [] { return write_w(10, 0x1234); };
    const F poll4 = [] { return n_sub(11, {0x01, 0x02}); };
    const F poll7 = [] { return n_sub(11, {0x01, 0x02, 3, 0, 50}); }; // generator setting rides
    const F s1 = [] { return n_sub(1, {'x'}); };
    struct Case {
        const char* what;
        bool capture;
        std::vector<F> queued;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"joined into sub 13", true, {w10, s1, poll4}, {"s13", "s1"}},
        {"poll with a generator setting stays", true, {w10, s1, poll7}, {"w10=4660", "s1", "s11"}},
        {"no capture, no join", false, {w10, poll4}, {"w10=4660", "s11"}},
        {"only a write joins", true, {s1, poll4}, {"s1", "s11"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        capture_on = c.capture ? 1 : 0;
        for (auto make : c.queued)
            ASSERT_TRUE(queue_put(make()));
        EXPECT_EQ(drain(), c.sent);
    }

    capture_on = 1;
    ASSERT_TRUE(queue_put(w10()));
    ASSERT_TRUE(queue_put(poll4()));
    const Bytes joined{0x01, 0x6E, 0x0C, 0x0D, 0x00, 0x0A, 0x00, 0x02, 0x12, 0x34, 0x00, 0x00, 0x01, 0x02};
    const Tx_Frame f = queue_peek_next();
    EXPECT_EQ(Bytes(f->frame.begin(), f->frame.end() - 2), joined);
    EXPECT_EQ(queue_count(), 1);
    EXPECT_FALSE(queue_has_sub(11));
}

TEST_F(TxQueue, TheFrameOnTheWireOutlivesItsRemovalAndIsDroppedByIdentity)
{
    ASSERT_TRUE(queue_put(n_sub(3, {0, 0, 249})));
    const Tx_Frame on_wire = queue_peek_next();
    queue_remove_sub(3); // link loss removes image reads while the frame is out
    EXPECT_EQ(queue_count(), 0);
    EXPECT_EQ(name_of(*on_wire), "s3"); // still owned by the sender
    ASSERT_TRUE(queue_put(n_sub(8, {4})));
    queue_drop_head(on_wire); // its late answer must not drop the new frame
    EXPECT_EQ(drain(), std::vector<std::string>{"s8"});

    ASSERT_TRUE(queue_put(n_sub(1, {'a'})));
    const Tx_Frame cleared = queue_peek_next();
    queue_clear();
    ASSERT_TRUE(queue_put(n_sub(1, {'b'})));
    queue_drop_head(cleared);
    EXPECT_EQ(queue_count(), 1);
    queue_drop_head(poll_frame.load()); // the poll is never in the queue
    EXPECT_EQ(queue_count(), 1);
}

TEST_F(TxQueue, RemoveAndHasSubLookAtPrivateFramesOnly)
{
    ASSERT_TRUE(queue_put(n_sub(11, {0, 0})));
    ASSERT_TRUE(queue_put(coil(11)));
    ASSERT_TRUE(queue_put(n_sub(3, {0, 0, 249})));
    ASSERT_TRUE(queue_put(n_sub(11, {0, 4})));
    EXPECT_TRUE(queue_has_sub(11));
    EXPECT_FALSE(queue_has_sub(5));
    queue_remove_sub(11);
    EXPECT_FALSE(queue_has_sub(11));
    EXPECT_EQ(drain(), (std::vector<std::string>{"coil11", "s3"}));
}

TEST_F(TxQueue, WithoutTheLockEveryOperationGivesUp)
{
    ASSERT_TRUE(queue_put(n_sub(1, {'a'})));
    queue_lock_close();
    EXPECT_FALSE(queue_put(n_sub(1, {'b'})));
    EXPECT_EQ(queue_peek_next(), nullptr);
    EXPECT_FALSE(queue_has_sub(1));
    queue_clear();
    EXPECT_EQ(queue_count(), 1);
    queue_lock_create();
    EXPECT_EQ(drain(), std::vector<std::string>{"s1"});
}

TEST_F(TxQueue, ConcurrentProducersLoseNothingTheQueueAccepted)
{
    constexpr int per_thread = 400;
    std::atomic<int> accepted{0};
    std::atomic<bool> producing{true};
    std::vector<std::thread> producers;
    for (int t = 0; t < 3; ++t)
        producers.emplace_back([&, t] {
            for (int i = 0; i < per_thread; ++i) {
                if (queue_put(t == 0 ? write_w(std::uint8_t(i % 7), std::uint16_t(i)) : n_sub(1, {'x'}),
                              t == 0 ? Queue_Mode::merge : Queue_Mode::append))
                    ++accepted;
                queue_has_sub(11);
            }
        });
    int sent = 0;
    std::thread sender([&] {
        while (producing.load() || queue_count() > 0) {
            const Tx_Frame f = queue_peek_next();
            if (f && f != poll_frame.load()) {
                ++sent;
                queue_drop_head(f);
            }
        }
    });
    for (auto& p : producers)
        p.join();
    producing = false;
    sender.join();
    // Every accepted frame went out once, except writes merged into a queued one.
    EXPECT_LE(sent, accepted.load());
    EXPECT_GE(sent, accepted.load() - per_thread);
    EXPECT_EQ(queue_count(), 0);
}

} // namespace
