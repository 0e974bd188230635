#include "link/expired_frames.h"

#include "link/frame_n.h"
#include "link/frames.h"
#include "link/held_frames.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "link/tx_queue.h"
#include "support/link_gates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Starts and transfers queued when the link is lost: they never reach a
// drive afterwards, not even the same one.
class ExpiredFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        open_link_gates();
        make_poll_frame();
        status_read();
        drive_version = 7;
        drive_release = 4;
        std::memset(&live(), 0, sizeof(_Dati_Drive));
    }
    void TearDown() override
    {
        reset_link_records();
        drive_version = 0;
        drive_release = 0;
        std::memset(&live(), 0, sizeof(_Dati_Drive));
    }

    static _Dati_Drive& live() { return drive_image[image_live]; }

    // The drive lost as the transmit thread declares it, then back: the same
    // drive when `read` is the image the program knew.
    static Unsent_Frames lose_and_return(const _Dati_Drive& read)
    {
        expire_frames_at_loss();
        link_flags.A.clear(flag_a::full_access);
        hold_frames_for_lost_drive();
        link_flags.A.set(flag_a::full_access);
        queue_owed_releases_first();
        return settle_held_frames(read, live());
    }

    // A data transfer as the send window starts it: `acknowledged` bytes
    // taken by the drive, the next chunk queued.
    static void transfer_at(std::uint16_t acknowledged, std::uint16_t total)
    {
        xfer_state.update([&](_Xfer_State& x) {
            x.total = total;
            x.done = acknowledged;
            x.sub = sub::defaults_block;
            x.open = true;
            ASSERT_TRUE(send_block_sub19(x.done, x.chunk, x.total, x.block.data()));
        });
        ASSERT_TRUE(send_cmd_sub7(1)); // its progress
    }

    static std::uint8_t first_sub_command()
    {
        const Tx_Frame f = queue_peek_next();
        return f && f != poll_frame.load() ? f->frame[3] : 0;
    }
};

TEST_F(ExpiredFrames, AStartOrAnInputSwitchedOnLeavesTheQueueAtTheLossAndTheWindowIsToldOnce)
{
    struct Case {
        const char* what;
        bool (*queue_start)();
        Start start;
        std::uint16_t coils;
    };
    const Case cases[] = {
        {"resolver calibration", [] { return send_start_order(0, Start::resolver_calibration); },
         Start::resolver_calibration, 0},
        {"I2t test", [] { return send_start_order(3, Start::i2t_test); }, Start::i2t_test, 0},
        {"an input switched on", [] { return send_modbus_write_coil(5, coil_on); }, Start::none, 1u << 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        queue_clear();
        live().limite_cor1 = 3;
        ASSERT_TRUE(send_param(&live().limite_cor1, 2));
        ASSERT_TRUE(c.queue_start());
        EXPECT_TRUE(lose_and_return(live()).empty());
        // The same drive back: the setting goes, the start does not, and the
        // input's owed release goes first.
        std::vector<Bytes> sent = take_queued();
        EXPECT_EQ(queue_count(), 0) << "the start still waits for its drive";
        if (c.coils != 0) {
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[0][1], fn_write_coil);
            EXPECT_EQ(sent[0][4], 0);
            sent.erase(sent.begin());
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0][3], sub::write_param);
        if (c.start != Start::none) {
            EXPECT_TRUE(take_start_cut(c.start));
            EXPECT_FALSE(take_start_cut(c.start));
        }
        // Taken by its window, a start is not told again; an input is told by the main window.
        const Unsent_Frames told = take_expired_frames();
        EXPECT_EQ(told.starts, 0);
        EXPECT_EQ(told.coils, c.coils);
        EXPECT_EQ(told.reason, Unsent_Reason::link_lost);
        EXPECT_TRUE(take_expired_frames().empty());
    }
}

TEST_F(ExpiredFrames, AStartIsRefusedWithoutTheDriveAndANewOneForgetsTheCutOfTheLast)
{
    ASSERT_TRUE(send_start_order(0, Start::resolver_calibration));
    lose_and_return(live());
    EXPECT_EQ(take_expired_frames().starts, std::uint8_t(Start::resolver_calibration));
    // The window closed meanwhile: the main window told it. A start queued
    // as the link goes is refused under the queue's lock.
    ASSERT_TRUE(send_start_order(0, Start::resolver_calibration));
    expire_frames_at_loss();
    link_flags.A.clear(flag_a::full_access);
    _Tx_Msg late{{1, fn_private, 3, sub::cmd_order, 0, 0, 0}};
    late.start = Start::i2t_test;
    put_crc(late);
    EXPECT_FALSE(queue_put(std::make_unique<_Tx_Msg>(late)));
    late.start = Start::none;
    EXPECT_TRUE(queue_put(std::make_unique<_Tx_Msg>(late)));
    link_flags.A.set(flag_a::full_access);
    // Pressed again: the earlier cut is not the new start's.
    ASSERT_TRUE(send_start_order(0, Start::resolver_calibration));
    EXPECT_FALSE(take_start_cut(Start::resolver_calibration));
    EXPECT_EQ(take_expired_frames().starts, 0);
}

// What became of a start, as its window asks: still queued, answered, or
// cut at a loss before going out or after going out unanswered; a cut once.
TEST_F(ExpiredFrames, AStartsFateTellsACutStartSentUnansweredFromOneNeverSent)
{
    const struct {
        const char* what;
        bool sent;     // given to the transmit thread before the loss
        bool answered; // and answered
        bool lost;
        Start_Fate fate;
    } cases[] = {
        {"waiting", false, false, false, Start_Fate::queued},
        {"answered", true, true, false, Start_Fate::gone},
        {"cut before it went out", false, false, true, Start_Fate::cut_unsent},
        {"cut after it went out unanswered", true, false, true, Start_Fate::cut_unanswered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        queue_clear();
        live().limite_cor1 = 3;
        ASSERT_TRUE(send_param(&live().limite_cor1, 2)); // in front of the start
        const Tx_Frame write = queue_peek_next();
        queue_drop_head(write);
        ASSERT_TRUE(send_start_order(0, Start::resolver_calibration));
        if (c.sent) {
            const Tx_Frame start = queue_peek_next();
            if (c.answered)
                queue_drop_head(start);
        }
        if (c.lost)
            expire_frames_at_loss();
        EXPECT_EQ(take_start_fate(Start::resolver_calibration), c.fate);
        if (c.lost)
            EXPECT_EQ(take_start_fate(Start::resolver_calibration), Start_Fate::gone) << "told once";
    }
}

// Cut with its window closed, the main window tells it: a start or an input
// switched on that went out unanswered as one the drive may have, never as
// one not sent; those queued behind it as not sent.
TEST_F(ExpiredFrames, ACutStartNoWindowTookIsToldAsNotSentOrUnconfirmed)
{
    constexpr auto resolver = std::uint8_t(Start::resolver_calibration);
    const auto start = [] { return send_start_order(0, Start::resolver_calibration); };
    const auto inputs = [] { return send_modbus_write_coil(5, coil_on) && send_modbus_write_coil(7, coil_on); };
    const struct {
        const char* what;
        std::function<bool()> queue;
        bool sent; // the first of them given to the transmit thread before the loss
        std::uint8_t starts, unconfirmed_starts;
        std::uint16_t coils, unconfirmed_coils;
    } cases[] = {
        {"a start cut before it went out", start, false, resolver, 0, 0, 0},
        {"a start cut after it went out unanswered", start, true, 0, resolver, 0, 0},
        {"inputs cut before they went out", inputs, false, 0, 0, 1u << 5 | 1u << 7, 0},
        {"inputs cut after the first went out unanswered", inputs, true, 0, 0, 1u << 7, 1u << 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        queue_clear();
        ASSERT_TRUE(c.queue());
        if (c.sent)
            queue_peek_next();
        expire_frames_at_loss();
        const Unsent_Frames told = take_expired_frames();
        EXPECT_EQ(told.starts, c.starts);
        EXPECT_EQ(told.unconfirmed_starts, c.unconfirmed_starts);
        EXPECT_EQ(told.coils, c.coils);
        EXPECT_EQ(told.unconfirmed_coils, c.unconfirmed_coils);
        EXPECT_TRUE(take_expired_frames().empty()) << "told once";
    }
}

// A window's own sequence (the position test's next entry, and its write of
// a word the technician edited too) queued among the technician's edit and a
// release. Withdrawn at the window's close or cut by a loss, none of it
// reaches the drive, which then still holds the old values of its words: the
// same drive back is known all the same, and gets the edit; the release goes
// whatever happens.
TEST_F(ExpiredFrames, AWindowsOwnFramesLeaveWithItsCloseOrTheLossAndNeverHideItsDrive)
{
    const struct {
        const char* what;
        bool closed;
        bool lost;
    } cases[] = {
        {"closed while the drive answers", true, false},
        {"the run cut by a loss, the same drive back", false, true},
        {"closed in the silence, the same drive back", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        queue_clear();
        std::memset(&live(), 0, sizeof(_Dati_Drive));
        const _Dati_Drive drive_holds = live();
        ASSERT_TRUE(send_modbus_write_coil(6, coil_off));
        live().limite_cor1 = 3; // w10, the technician's edit
        ASSERT_TRUE(send_param(&live().limite_cor1, 2));
        {
            const Owned_Frames test(Owner::position_test);
            live().limite_cor1 = 9; // merged into the edit, it would go with it
            ASSERT_TRUE(send_param(&live().limite_cor1, 2));
            ASSERT_TRUE(send_modbus_write_coil(5, coil_off));
            live().quote_select[0].accel = 800; // w61
            ASSERT_TRUE(send_bus_register(&live().quote_select[0].accel));
            live().jerk_pos = 5000; // w46
            ASSERT_TRUE(send_bus_register(&live().jerk_pos));
        }
        int owned = 0;
        queue_for_each([&owned](const _Tx_Msg& msg) { owned += msg.owner == Owner::position_test ? 1 : 0; });
        EXPECT_EQ(owned, 3) << "the releases belong to no window";
        if (c.lost) {
            expire_frames_at_loss();
            link_flags.A.clear(flag_a::full_access);
            hold_frames_for_lost_drive();
        }
        if (c.closed)
            EXPECT_EQ(queue_withdraw(Owner::position_test).size(), c.lost ? 0u : 3u);
        if (c.lost) {
            link_flags.A.set(flag_a::full_access);
            queue_owed_releases_first();
            EXPECT_TRUE(settle_held_frames(drive_holds, live()).empty()) << "taken for another drive";
        }
        const std::vector<Bytes> sent = take_queued();
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(sent[0][1], fn_write_coil);
        EXPECT_EQ(sent[1][3], sub::write_param);
        EXPECT_EQ(sent[1][9], 3) << "the test's value went in the edit's frame";
        EXPECT_EQ(sent[2][1], fn_write_coil);
    }
    // Queued as the link goes, an owned frame is refused under the queue's
    // lock, as a start is; a release never belongs to the window.
    link_flags.A.clear(flag_a::full_access);
    const Owned_Frames test(Owner::position_test);
    _Tx_Msg write{{1, fn_write_register, 0, 61, 0, 1, 0, 0}};
    put_crc(write);
    EXPECT_FALSE(queue_put(std::make_unique<_Tx_Msg>(write)));
    _Tx_Msg release{{1, fn_write_coil, 0, 5, 0, 0, 0, 0}};
    put_crc(release);
    EXPECT_TRUE(queue_put(std::make_unique<_Tx_Msg>(release)));
    link_flags.A.set(flag_a::full_access);
}

TEST_F(ExpiredFrames, ATransferCutAtTheLossSendsNothingMoreAndItsWordsDoNotHideTheDrive)
{
    struct Case {
        const char* what;
        std::uint16_t acknowledged;
        int changed_word; // in the image read after the return
        bool same_drive;
    };
    // Two chunks of 240 bytes acknowledged and the third queued: w0..w359
    // may hold the new values.
    const Case cases[] = {
        {"cut at the first block, nothing else changed", 0, -1, true},
        {"cut at the third block, a word it wrote differs", 480, 300, true},
        {"cut at the third block, a word past it differs", 480, 400, false},
        {"cut at the first block, a word of the second differs", 0, 150, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        queue_clear();
        transfer_at(c.acknowledged, 1092);
        live().limite_cor1 = 3;
        ASSERT_TRUE(send_param(&live().limite_cor1, 2, Word_Class::stopped_only));
        _Dati_Drive read = live();
        if (c.changed_word >= 0)
            reinterpret_cast<std::uint8_t*>(&read)[image_header_size + 2 * c.changed_word] ^= 0x11;

        const Unsent_Frames unsent = lose_and_return(read);
        EXPECT_EQ(unsent.empty(), c.same_drive);
        EXPECT_FALSE(xfer_state.update([](const _Xfer_State& x) { return x.open; }));
        EXPECT_FALSE(queue_has_sub(sub::defaults_block));
        EXPECT_FALSE(queue_has_sub(sub::cmd_value)) << "a progress request of the cut transfer";
        // A late acknowledgement of the chunk queues nothing more.
        EXPECT_NE(first_sub_command(), sub::defaults_block);
        // The words are compared again at the next return.
        EXPECT_FALSE(cut_frames_wrote(0));
        queue_clear();
    }
}

} // namespace
