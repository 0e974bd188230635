#include "link/held_frames.h"

#include "link/expired_frames.h"
#include "link/frames.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "link/tx_queue.h"
#include "support/link_gates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The frames queued before a link loss and what the drive that answers next receives.
class HeldFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        open_link_gates();
        make_poll_frame();
        status_read();
        drive_version = 7;
        drive_release = 4;
        std::memset(&drive_image[image_live], 0, sizeof(_Dati_Drive));
    }
    void TearDown() override
    {
        reset_link_records();
        drive_version = 0;
        drive_release = 0;
        std::memset(&drive_image[image_live], 0, sizeof(_Dati_Drive));
    }

    static _Dati_Drive& live() { return drive_image[image_live]; }

    // What the transmit thread sends now, each frame answered, until only
    // held frames (or none) are left: a short name per frame.
    static std::vector<std::string> sent_now()
    {
        std::vector<std::string> sent;
        const Tx_Frame poll = poll_frame.load();
        for (Tx_Frame f = queue_peek_next(); f && f != poll; f = queue_peek_next())
            sent.push_back(answered(f));
        return sent;
    }

    // The next frame as the transmit thread sends it, closing the power gate
    // behind a frame that waits for the power stage off; "poll" when nothing may go.
    static std::string send_next()
    {
        const Tx_Frame f = queue_peek_next();
        if (!f || f == poll_frame.load())
            return "poll";
        if (f->waits_for_power_off())
            power_gate_close();
        return answered(f);
    }

    // The drive answered f: a short name for it.
    static std::string answered(const Tx_Frame& f)
    {
        const auto& b = f->frame;
        std::string name;
        if (b[1] == 5)
            name = "coil" + std::to_string(b[3]) + (b[4] != 0 ? " on" : " off");
        else if (b[1] == 6)
            name = "reg" + std::to_string(b[3]) + "=" + std::to_string(b[4] << 8 | b[5]);
        else if (f->is_n_sub(sub::block))
            name = "block";
        else if (f->is_n_sub(sub::cmd_order))
            name = "order" + std::to_string(b[4]);
        else
            name = "w" + std::to_string(b[5]) + "=" + std::to_string(b[8] << 8 | b[9]);
        coil_write_answered(*f);
        queue_drop_head(f);
        held_frame_answered(*f);
        return name;
    }

    // A status record from the drive, the power stage on or off.
    static void status_in(bool power_on)
    {
        std::uint8_t record[status_wire_size] = {};
        record[8] = power_on ? status_bit::power_on >> 8 : 0;
        status_from_wire(record, stato_drive);
    }

    // A test step cut off by the loss: start input off, two target words, start input on.
    static void queue_test_step()
    {
        ASSERT_TRUE(send_modbus_write_coil(5, coil_off));
        ASSERT_TRUE(send_modbus_write_reg(59, 100));
        live().limite_cor1 = 3;
        ASSERT_TRUE(send_param(&live().limite_cor1, 2));
        ASSERT_TRUE(send_modbus_write_coil(5, coil_on));
    }
};

TEST_F(HeldFrames, AfterALossOnlyReleasesGoUntilTheDriveIsKnown)
{
    ASSERT_TRUE(send_modbus_write_coil(0, coil_on));
    sent_now();
    queue_test_step();
    ASSERT_TRUE(send_modbus_write_coil(0, coil_off));
    hold_frames_for_lost_drive();
    EXPECT_TRUE(frames_held());
    // The drive answers again: the owed releases and the switch-off queued before go, nothing else.
    queue_owed_releases_first();
    EXPECT_EQ(sent_now(), (std::vector<std::string>{"coil0 off", "coil5 off"}));
    EXPECT_EQ(queue_count(), 2);
    // A newer edit of a held word waits with it, in its place.
    live().limite_cor1 = 4;
    ASSERT_TRUE(send_param(&live().limite_cor1, 2));
    EXPECT_TRUE(sent_now().empty());
    // Its image shows the drive: they go in their order.
    _Dati_Drive read = live();
    read.quote_select[0].offset = 7; // w59, which a held frame writes
    read.limite_cor1 = 0;
    EXPECT_TRUE(settle_held_frames(read, live()).empty());
    EXPECT_FALSE(frames_held());
    EXPECT_EQ(sent_now(), (std::vector<std::string>{"reg59=100", "w10=4"}));
    EXPECT_EQ(coils_owed(), 0);
}

TEST_F(HeldFrames, ADriveThatIsNotTheOneTheyWereMeantForGetsNoneAndTheyAreNamed)
{
    struct Case {
        const char* what;
        std::uint8_t version, release;
        int changed_word; // -1: none
        bool go;
    };
    const Case cases[] = {
        {"the same drive", 7, 4, -1, true},
        {"the same drive, an alarm logged meanwhile", 7, 4, word_index_at(offsetof(_Dati_Drive, alarm_hist_index)), true},
        {"another release", 7, 5, -1, false},
        {"another version", 8, 4, -1, false},
        {"the same version, one other word differs", 7, 4, 300, false},
        {"the same version, w0 differs", 7, 4, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        queue_clear();
        queue_test_step();
        ASSERT_TRUE(send_cmd_sub8(4));
        hold_frames_for_lost_drive();
        drive_version = c.version;
        drive_release = c.release;
        _Dati_Drive read = live();
        if (c.changed_word >= 0)
            reinterpret_cast<std::uint8_t*>(&read)[image_header_size + 2 * c.changed_word] ^= 0x11;
        const Unsent_Frames unsent = settle_held_frames(read, live());
        EXPECT_EQ(unsent.empty(), c.go);
        if (!c.go) {
            // Only other versions make it another drive; a word alone only a difference.
            EXPECT_EQ(unsent.reason, c.version == 7 && c.release == 4 ? Unsent_Reason::drive_differs
                                                                      : Unsent_Reason::other_drive);
            EXPECT_EQ(unsent.words, (std::vector<int>{59, 10}));
            EXPECT_EQ(unsent.orders, std::vector<std::uint8_t>{4});
            EXPECT_EQ(unsent.others, 0);
            EXPECT_EQ(sent_now(), (std::vector<std::string>{"coil5 off"}));
        }
        // The start input's switching on left the queue at the loss, whatever drive came back.
        EXPECT_EQ(unsent.coils, 0);
        EXPECT_EQ(take_expired_frames().coils, 1u << 5);
        EXPECT_FALSE(frames_held());
        drive_version = 7;
        drive_release = 4;
    }
}

// The message counts what the technician asked for, not the program's own
// reads and polls, which it repeats by itself; an order is told by itself.
TEST_F(HeldFrames, OnlyRequestsAreCountedAsOtherRequests)
{
    std::uint16_t left = 40;
    ASSERT_TRUE(request_image_block(0, left));
    ASSERT_TRUE(queue_status_poll());
    ASSERT_TRUE(send_cmd_sub7(3));
    ASSERT_TRUE(request_alarm_history());
    ASSERT_TRUE(send_cmd_sub8(4));
    ASSERT_TRUE(send_terminal_char('a'));
    live().limite_cor1 = 3;
    ASSERT_TRUE(send_param(&live().limite_cor1, 2));
    hold_frames_for_lost_drive();
    drive_version = 8;
    const Unsent_Frames unsent = settle_held_frames(live(), live());
    EXPECT_EQ(unsent.words, std::vector<int>{10});
    EXPECT_EQ(unsent.orders, std::vector<std::uint8_t>{4});
    EXPECT_EQ(unsent.others, 1); // the terminal key
    EXPECT_EQ(unsent.coils, 0);
    EXPECT_FALSE(frames_held());
}

TEST_F(HeldFrames, TheDriveOfTheFirstLossStaysTheOneTheyAreMeantFor)
{
    queue_test_step();
    hold_frames_for_lost_drive();
    // Another drive answered, then was lost too before its image was read.
    drive_version = 8;
    hold_frames_for_lost_drive();
    drive_version = 7;
    EXPECT_TRUE(settle_held_frames(live(), live()).empty());
    EXPECT_EQ(sent_now(), (std::vector<std::string>{"coil5 off", "reg59=100", "w10=3"}));
}

// Queued with the power stage off, then the line lost: a live word, a
// stopped-only page edit of w10, a live word, a later register write of w10,
// a transfer chunk, a live word. The same drive is back.
TEST_F(HeldFrames, StoppedOnlyWordsReachTheirDriveOnlyAfterAFreshStatusWithThePowerStageOff)
{
    struct Case {
        const char* what;
        bool power_on;
        std::vector<std::string> sent;
        std::vector<int> unsent_words;
        int unsent_others;
    };
    const Case cases[] = {
        {"power stage off", false, {"w10=2", "reg12=3", "reg10=4", "block", "reg13=5"}, {}, 0},
        // The later write of w10 carries the same word: it leaves with the stopped-only one.
        {"power stage on", true, {"reg12=3", "reg13=5"}, {10}, 1},
    };
    const std::uint8_t chunk_bytes[4] = {1, 2, 3, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        queue_clear();
        ASSERT_TRUE(send_modbus_write_reg(11, 1));
        live().limite_cor1 = 2;
        ASSERT_TRUE(send_param(&live().limite_cor1, 2, Word_Class::stopped_only));
        ASSERT_TRUE(send_modbus_write_reg(12, 3));
        ASSERT_TRUE(send_modbus_write_reg(10, 4));
        std::uint16_t chunk = 0;
        ASSERT_TRUE(send_block_sub6(0, chunk, sizeof chunk_bytes, chunk_bytes));
        ASSERT_TRUE(send_modbus_write_reg(13, 5));
        status_in(false);
        hold_frames_for_lost_drive();

        EXPECT_TRUE(settle_held_frames(live(), live()).empty());
        // What was queued before the first stopped-only frame goes; the rest
        // waits for a status newer than the image read.
        EXPECT_EQ(sent_now(), (std::vector<std::string>{"reg11=1"}));
        EXPECT_TRUE(settle_stopped_only_frames().empty());
        EXPECT_TRUE(sent_now().empty());

        status_in(c.power_on);
        const Unsent_Frames unsent = settle_stopped_only_frames();
        EXPECT_EQ(unsent.words, c.unsent_words);
        EXPECT_EQ(unsent.others, c.unsent_others);
        if (!unsent.empty())
            EXPECT_EQ(unsent.reason, Unsent_Reason::power_on);
        EXPECT_EQ(sent_now(), c.sent);
        EXPECT_EQ(queue_count(), 0);
    }
}

// The image read at the return was taken before the held writes went: each
// one the drive answers lands in the image with the value it carried, a
// 32-bit value's two words in the image's order; a write queued after the
// return is the page's own edit and lands nowhere.
TEST_F(HeldFrames, WritesHeldAtALossLandInTheImageWithTheValuesTheDriveTook)
{
    const int register_word = register_to_word_index(12);
    ASSERT_GE(register_word, 0);
    live().limite_cor1 = 3; // w10
    ASSERT_TRUE(send_param(&live().limite_cor1, 2));
    live().modulo_master = 0x12345678; // w193, w194
    ASSERT_TRUE(send_param(&live().modulo_master, 4));
    ASSERT_TRUE(send_modbus_write_reg(12, 0xBEEF));
    hold_frames_for_lost_drive();
    EXPECT_TRUE(settle_held_frames(live(), live()).empty());
    live().PID_speed_kp = 7;
    ASSERT_TRUE(send_param(&live().PID_speed_kp, 2));
    EXPECT_TRUE(held_writes_queued());

    EXPECT_EQ(sent_now().size(), 4u);
    EXPECT_FALSE(held_writes_queued());
    _Dati_Drive image{};
    std::vector<int> words;
    for (const Landed_Write& landed : take_landed_writes()) {
        apply_landed_write(image, landed);
        for (int w : landed.words())
            words.push_back(w);
    }
    EXPECT_EQ(words, (std::vector<int>{10, 193, 194, register_word}));
    EXPECT_EQ(image.limite_cor1, 3);
    EXPECT_EQ(image.modulo_master, 0x12345678u);
    std::uint16_t by_register = 0;
    std::memcpy(&by_register, reinterpret_cast<const std::uint8_t*>(&image) + image_header_size + 2 * register_word, 2);
    EXPECT_EQ(by_register, 0xBEEF);
    EXPECT_EQ(image.PID_speed_kp, 0);
    EXPECT_TRUE(take_landed_writes().empty());
    EXPECT_FALSE(newer_write_queued({10, 2, 3}));
}

// An order held at a loss changes the drive when it goes after the return,
// as a held write does: it lands, to be told; one queued after the return is
// the technician's own and lands nowhere.
TEST_F(HeldFrames, AnOrderHeldAtALossLandsWhenItsDriveAnswersIt)
{
    ASSERT_TRUE(send_cmd_sub8(2));
    hold_frames_for_lost_drive();
    EXPECT_TRUE(settle_held_frames(live(), live()).empty());
    ASSERT_TRUE(send_cmd_sub8(1));
    EXPECT_TRUE(held_writes_queued());
    EXPECT_EQ(sent_now(), (std::vector<std::string>{"order2", "order1"}));
    EXPECT_FALSE(held_writes_queued());
    EXPECT_EQ(take_landed_orders(), std::vector<std::uint8_t>{2});
    EXPECT_TRUE(take_landed_orders().empty());
    EXPECT_TRUE(take_landed_writes().empty());
}

// The technician edits the word again while its held write is on the wire:
// his edit is queued behind it and the image holds it, so the held value
// must not land over it, neither while the edit waits nor once it is answered.
TEST_F(HeldFrames, ALaterEditOfTheSameWordLandsOverAHeldWrite)
{
    for (const bool edit_answered : {false, true}) {
        SCOPED_TRACE(edit_answered ? "the edit answered too" : "the edit still queued");
        queue_clear();
        live().limite_cor1 = 3;
        ASSERT_TRUE(send_param(&live().limite_cor1, 2));
        hold_frames_for_lost_drive();
        EXPECT_TRUE(settle_held_frames(live(), live()).empty());
        const Tx_Frame held = queue_peek_next(); // on the wire
        live().limite_cor1 = 9;
        ASSERT_TRUE(send_param(&live().limite_cor1, 2));
        queue_drop_head(held);
        held_frame_answered(*held);
        if (edit_answered)
            EXPECT_EQ(sent_now(), std::vector<std::string>{"w10=9"});
        const std::vector<Landed_Write> landed = take_landed_writes();
        if (edit_answered) {
            EXPECT_TRUE(landed.empty());
        } else {
            ASSERT_EQ(landed.size(), 1u);
            EXPECT_TRUE(newer_write_queued(landed[0]));
        }
    }
}

TEST_F(HeldFrames, StoppedOnlyWordsWaitingForThePowerStageWaitForTheirDriveAgainAfterALoss)
{
    live().limite_cor1 = 2;
    ASSERT_TRUE(send_param(&live().limite_cor1, 2, Word_Class::stopped_only));
    hold_frames_for_lost_drive();
    EXPECT_TRUE(settle_held_frames(live(), live()).empty());
    hold_frames_for_lost_drive();
    // Another drive's status: nothing of it is let go, nothing is dropped.
    status_in(false);
    EXPECT_TRUE(settle_stopped_only_frames().empty());
    EXPECT_TRUE(sent_now().empty());
    EXPECT_TRUE(frames_held());
    // A live edit of the same word merges into it and keeps it stopped-only.
    live().limite_cor1 = 5;
    ASSERT_TRUE(send_param(&live().limite_cor1, 2));
    EXPECT_TRUE(settle_held_frames(live(), live()).empty());
    status_in(true);
    const Unsent_Frames unsent = settle_stopped_only_frames();
    EXPECT_EQ(unsent.words, std::vector<int>{10});
    EXPECT_EQ(unsent.reason, Unsent_Reason::power_on);
    EXPECT_EQ(queue_count(), 0);
}

// Whoever queued it, a stopped-only frame goes only on a status read since
// the drive answered again, and since the last stopped-only frame went, that
// shows the power stage off; only a release passes it meanwhile. A fresh
// status with the power stage on takes it out, told, with the later writes
// of its word.
TEST_F(HeldFrames, AStoppedOnlyFrameGoesOnlyOnAFreshStatusWithThePowerStageOff)
{
    status_in(false);
    power_gate_forget(); // the drive answers again: the status known is from before
    live().limite_cor1 = 2;
    ASSERT_TRUE(send_param(&live().limite_cor1, 2, Word_Class::stopped_only));
    ASSERT_TRUE(send_modbus_write_reg(11, 1));
    ASSERT_TRUE(send_modbus_write_coil(5, coil_off));
    EXPECT_EQ(sent_now(), (std::vector<std::string>{"coil5 off"}));
    EXPECT_TRUE(settle_stopped_only_frames().empty());

    status_in(false);
    EXPECT_EQ(sent_now(), (std::vector<std::string>{"w10=2", "reg11=1"}));

    // It went (the transmit thread closes the gate as it sends one): the next
    // waits for a newer status, which finds the power stage on.
    power_gate_close();
    live().limite_cor1 = 3;
    ASSERT_TRUE(send_param(&live().limite_cor1, 2, Word_Class::stopped_only));
    ASSERT_TRUE(send_modbus_write_reg(10, 4)); // a later write of the same word
    ASSERT_TRUE(send_modbus_write_reg(12, 5));
    EXPECT_TRUE(sent_now().empty());
    status_in(true);
    EXPECT_TRUE(sent_now().empty());
    const Unsent_Frames unsent = settle_stopped_only_frames();
    EXPECT_EQ(unsent.words, std::vector<int>{10});
    EXPECT_EQ(unsent.reason, Unsent_Reason::power_on);
    EXPECT_EQ(sent_now(), (std::vector<std::string>{"reg12=5"}));
}

// A unit of words given one drive whole: it goes only on a status requested
// after it was queued (one already on its way does not count). Caught by the
// power stage on, what is left of it is held aside, never dropped: every
// other frame goes meanwhile, but the later writes of its words and the later
// frames of its window; a fresh status with the power stage off lets the rest
// go, whole and in order. No write merges into it.
TEST_F(HeldFrames, AUnitCaughtByThePowerStageWaitsAsideWhileTheRestGoes)
{
    status_in(false);
    std::uint32_t unit = 0;
    {
        const Owned_Frames window(Owner::position_test);
        const Frame_Unit words;
        unit = words.id();
        ASSERT_TRUE(send_modbus_write_reg(10, 1, Word_Class::stopped_only));
        ASSERT_TRUE(send_modbus_write_reg(11, 2));
        ASSERT_TRUE(send_modbus_write_reg(12, 3, Word_Class::stopped_only));
        ASSERT_TRUE(send_modbus_write_reg(13, 4));
    }
    status_in(false); // it may have been asked for before the unit was queued
    EXPECT_EQ(send_next(), "poll");
    status_in(false);
    EXPECT_EQ(send_next(), "reg10=1");
    status_in(true); // the power stage came on after the unit's first word
    EXPECT_EQ(send_next(), "poll");
    EXPECT_TRUE(settle_stopped_only_frames().empty()) << "a unit's words are never dropped";
    EXPECT_EQ(unit_state(unit), Unit_State::aside);
    EXPECT_EQ(frames_going(), 0);

    // Meanwhile: a page edit and a release go; a later write of a word of
    // the unit and a later frame of its window wait behind it, and no write
    // merges into it.
    live().limite_cor1 = 9;
    ASSERT_TRUE(send_param(&live().limite_cor1, 2));
    ASSERT_TRUE(send_modbus_write_reg(12, 8));
    {
        const Owned_Frames window(Owner::position_test);
        ASSERT_TRUE(send_modbus_write_coil(5, coil_on));
    }
    ASSERT_TRUE(send_modbus_write_coil(0, coil_off));
    EXPECT_EQ(sent_now(), (std::vector<std::string>{"w10=9", "coil0 off"}));
    EXPECT_TRUE(settle_stopped_only_frames().empty());
    EXPECT_EQ(unit_state(unit), Unit_State::aside);

    // The power stage off: the rest of the unit goes, whole and in its order,
    // each word on a status read after the one before it went.
    status_in(false);
    EXPECT_TRUE(settle_stopped_only_frames().empty());
    EXPECT_EQ(unit_state(unit), Unit_State::going);
    for (const char* word : {"reg11=2", "reg12=3"}) {
        EXPECT_EQ(send_next(), word);
        EXPECT_EQ(send_next(), "poll");
        status_in(false);
    }
    EXPECT_EQ(sent_now(), (std::vector<std::string>{"reg13=4", "reg12=8", "coil5 on"}));
    EXPECT_EQ(unit_state(unit), Unit_State::gone);
}

} // namespace
