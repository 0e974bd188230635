#include "link/frames.h"

#include "link/crc16.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "link/records/settings_record.h"
#include "link/tx_queue.h"
#include "support/link_gates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint8_t* word_at(int n, int image = image_live)
{
    return reinterpret_cast<std::uint8_t*>(&drive_image[image]) + 18 + 2 * n;
}

Bytes without_crc(const Bytes& f)
{
    return Bytes(f.begin(), f.end() - 2);
}

// Every gate of the builders open, slave address 1, an empty queue.
class Frames : public ::testing::Test {
protected:
    void SetUp() override
    {
        open_link_gates();
        make_poll_frame();
        make_probe_frame();
        open_gates("PRFLD");
        status_read();
    }
    void TearDown() override
    {
        reset_link_records();
        capture_on = 0;
        std::memset(&drive_image[image_live], 0, sizeof(_Dati_Drive));
    }

    // P port open, R link runs, F full access, O drive older, L live image
    // shown, D views hold the live data.
    static void open_gates(const std::string& gates)
    {
        auto has = [&](char g) { return gates.find(g) != std::string::npos; };
        port_open = has('P');
        tx_state = has('R') ? thread_run : thread_stop;
        link_flags.A.clear(flag_a::full_access | flag_a::drive_older);
        link_flags.A.set((has('F') ? flag_a::full_access : 0) | (has('O') ? flag_a::drive_older : 0));
        image_sel = has('L') ? image_live : image_file;
        link_flags.B.clear(flag_b::image_taken);
        if (has('D'))
            link_flags.B.set(flag_b::image_taken);
    }

    // What the transmit thread would send, in order; each frame's CRC checked.
    static std::vector<Bytes> sent()
    {
        std::vector<Bytes> frames;
        while (queue_count() > 0) {
            const Tx_Frame f = queue_peek_next();
            EXPECT_EQ(crc16_modbus_update(f->frame.data(), f->frame.size(), 0xFFFF), 0);
            frames.push_back(f->frame);
            queue_drop_head(f);
        }
        return frames;
    }
};

TEST_F(Frames, KnownFramesWithTheirChecksums)
{
    drive_image[image_live].limite_cor1 = 0x1234; // w10
    ASSERT_TRUE(send_param(&drive_image[image_live].limite_cor1, 2));
    const Bytes w10{0x01, 0x6E, 0x0A, 0x04, 0x00, 0x0A, 0x00, 0x02, 0x12, 0x34, 0x00, 0x00, 0xD6, 0xBE};
    EXPECT_EQ(sent(), std::vector<Bytes>{w10});
    EXPECT_EQ(probe_frame.load()->frame, (Bytes{0x01, 0x6E, 0x02, 0x0A, 0xE1, 0x62}));
    EXPECT_EQ(poll_frame.load()->frame, (Bytes{0x01, 0x6E, 0x02, 0x02, 0xE0, 0xA4}));
}

TEST_F(Frames, RequestBytes)
{
    drive_image[image_live].modulo_master = 0x12345678; // w193..w194, low half in w193
    const std::uint8_t motor[3] = {0xAA, 0xBB, 0xCC};
    std::uint16_t left = 1112;
    struct Case {
        const char* what;
        std::function<bool()> build;
        Bytes expected; // without the CRC
    };
    const Case cases[] = {
        {"terminal character", [] { return send_terminal_char('A'); }, {1, 0x6E, 3, 1, 'A'}},
        {"status request", [] { return queue_status_poll(); }, {1, 0x6E, 2, 2}},
        {"image block, 249 at most", [&] { return request_image_block(0x0123, left); }, {1, 0x6E, 5, 3, 0x01, 0x23, 249}},
        {"32-bit field, high half first",
         [] { return send_param(&drive_image[image_live].modulo_master, 4); },
         {1, 0x6E, 10, 4, 0x00, 0xC1, 0x00, 0x04, 0x12, 0x34, 0x56, 0x78}},
        {"alarm history", [] { return request_alarm_history(); }, {1, 0x6E, 2, 5}},
        {"transfer progress", [] { return send_cmd_sub7(1); }, {1, 0x6E, 3, 7, 1}},
        {"I2t test off", [] { return send_cmd_sub8(4); }, {1, 0x6E, 3, 8, 4}},
        {"raw motor bytes", [&] { return send_raw_sub9(motor, 3); }, {1, 0x6E, 5, 9, 0xAA, 0xBB, 0xCC}},
        {"coil 5 on", [] { return send_modbus_write_coil(5, coil_on); }, {1, 5, 0x00, 0x05, 0xFF, 0x00}},
        {"coil 0 off", [] { return send_modbus_write_coil(0, coil_off); }, {1, 5, 0x00, 0x00, 0x00, 0x00}},
        {"register", [] { return send_modbus_write_reg(1400, 0xBEEF); }, {1, 6, 0x05, 0x78, 0xBE, 0xEF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.build());
        const auto frames = sent();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(without_crc(frames[0]), c.expected);
    }
    EXPECT_EQ(left, 249); // the caller's count was capped
}

TEST_F(Frames, SlaveAddressComesWithTheStaticFrames)
{
    set_dat.slave_address = 247;
    make_poll_frame();
    make_probe_frame();
    EXPECT_EQ(without_crc(poll_frame.load()->frame), (Bytes{247, 0x6E, 2, 2}));
    EXPECT_EQ(without_crc(probe_frame.load()->frame), (Bytes{247, 0x6E, 2, 10}));
    ASSERT_TRUE(send_modbus_write_reg(1, 2));
    EXPECT_EQ(sent()[0][0], 247);

    const Tx_Frame old_poll = poll_frame.load();
    free_poll_frame();
    free_probe_frame();
    EXPECT_EQ(poll_frame.load(), nullptr);
    EXPECT_EQ(queue_peek_next(), nullptr); // nothing to send without a poll frame
    EXPECT_EQ(old_poll->frame[0], 247);    // a sender's copy stays whole
}

// Each builder against each gate: with all its gates open it queues, with one
// of them closed it queues nothing and says so.
TEST_F(Frames, GatesOfEveryBuilder)
{
    static std::uint8_t block[514];
    struct Case {
        const char* what;
        std::function<bool()> build;
        std::string gates; // "FO": F or O is enough
    };
    const Case cases[] = {
        {"terminal", [] { return send_terminal_char('x'); }, "PR"},
        {"status request", [] { return queue_status_poll(); }, "LPRF"},
        {"image block", [] { std::uint16_t n = 10; return request_image_block(0, n); }, "PRF"},
        {"parameter write", [] { return send_param(word_at(3), 2); }, "LPRF"},
        {"alarm history", [] { return request_alarm_history(); }, "PRF"},
        {"block sub 6", [] { std::uint16_t c; return send_block_sub6(0, c, 300, block); }, "PRFO"},
        {"block sub 19", [] { std::uint16_t c; return send_block_sub19(0, c, 300, block); }, "PRFO"},
        {"cam sub 18", [] { std::uint16_t c; return send_block_sub18(0, 474, c, 514, block, true); }, "PRFO"},
        {"command sub 7", [] { return send_cmd_sub7(1); }, "PRFO"},
        {"order sub 8", [] { return send_cmd_sub8(2); }, "PRF"},
        {"motor sub 9", [] { return send_raw_sub9(block, 30); }, "PRFO"},
        {"coil", [] { return send_modbus_write_coil(1, coil_on); }, "PRF"},
        {"register", [] { return send_modbus_write_reg(1, 1); }, "PR"},
        {"bus register", [] { return send_bus_register(word_at(5)); }, "PR"},
        {"scope poll", [] { return queue_scope_poll(); }, "PRFD"},
        {"scope set-up", [] { return scope_setup(); }, "PRF"},
        {"generator setting", [] { return send_scope_param(1); }, "PRF"},
    };
    const std::string all = "PRFOLD";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool either = c.gates.find('O') != std::string::npos;
        open_gates(all);
        EXPECT_TRUE(c.build()) << "all gates open";
        for (char g : all) {
            std::string gates = all;
            gates.erase(gates.find(g), 1);
            open_gates(gates);
            const bool needed = c.gates.find(g) != std::string::npos && !(either && (g == 'F' || g == 'O'));
            EXPECT_EQ(c.build(), !needed) << "gate " << g << " closed";
        }
        open_gates("PRLD"); // neither full access nor an older drive
        EXPECT_EQ(c.build(), c.gates.find('F') == std::string::npos) << "F and O closed";
        queue_clear();
    }
}

class ScopeFrames : public Frames {
protected:
    void SetUp() override
    {
        Frames::SetUp();
        for (std::uint8_t c = 0; c < 4; ++c)
            set_dat.scope.ch[c].variable = std::uint8_t(3 + 2 * c);
        set_dat.scope.period_index = 2;
        set_dat.waveg_type = 4;
        set_dat.waveg_period = 0x0102;
        set_dat.waveg_current_amplitude = 50;
        set_dat.waveg_speed_amplitude = 0x1388;
        waveg_enable = 1;
        capture_ack = 0x0A0B;
    }
    void TearDown() override
    {
        pid_window_open = 0;
        waveg_enable = 0;
        capture_ack = 0;
        Frames::TearDown();
    }
    // The tuning window open, its settings all sent with the capture's
    // parameters, the capture running; then its generator switched off.
    static void capture_runs_and_generator_goes_off()
    {
        pid_window_open = 1;
        publish_waveg_settings();
        ASSERT_TRUE(send_scope_param(0));
        sent();
        capture_on = 1;
        waveg_enable = 0;
    }
    static Bytes one_frame()
    {
        const auto frames = sent();
        EXPECT_EQ(frames.size(), 1u);
        return frames.empty() ? Bytes{} : without_crc(frames[0]);
    }
};

TEST_F(ScopeFrames, SetUpSendsTheChannelsAndLeavesTheAcknowledgeCountToTheAnswer)
{
    ASSERT_TRUE(scope_setup());
    EXPECT_EQ(one_frame(), (Bytes{1, 0x6E, 7, 12, 3, 5, 7, 9, 2}));
    EXPECT_EQ(capture_ack, 0x0A0B); // a poll answer still on its way counts for the old capture
}

TEST_F(ScopeFrames, PollsCarryOneChangedGeneratorSettingEachWhileTheTuningWindowIsOpen)
{
    ASSERT_TRUE(queue_scope_poll());
    EXPECT_EQ(one_frame(), (Bytes{1, 0x6E, 4, 11, 0x0A, 0x0B})); // window closed: plain poll

    pid_window_open = 1;
    waveg_sent_forget();
    publish_waveg_settings();
    const Bytes polls[] = {
        {1, 0x6E, 7, 11, 0x0A, 0x0B, 1, 0x00, 0x01}, // enable
        {1, 0x6E, 7, 11, 0x0A, 0x0B, 2, 0x00, 0x04}, // wave type
        {1, 0x6E, 7, 11, 0x0A, 0x0B, 3, 0x01, 0x02}, // period
        {1, 0x6E, 7, 11, 0x0A, 0x0B, 4, 0x00, 50},   // current amplitude
        {1, 0x6E, 7, 11, 0x0A, 0x0B, 5, 0x13, 0x88}, // speed amplitude
        {1, 0x6E, 4, 11, 0x0A, 0x0B},                // all sent
    };
    for (const auto& expected : polls) {
        ASSERT_TRUE(queue_scope_poll());
        EXPECT_EQ(one_frame(), expected);
    }

    set_dat.waveg_period = 7; // the window changes a setting and hands it over
    publish_waveg_settings();
    queue_lock_close(); // a poll that is not queued does not count as sent
    EXPECT_FALSE(queue_scope_poll());
    queue_lock_create();
    ASSERT_TRUE(queue_scope_poll());
    EXPECT_EQ(one_frame(), (Bytes{1, 0x6E, 7, 11, 0x0A, 0x0B, 3, 0x00, 0x07}));
}

TEST_F(ScopeFrames, GeneratorSettingsGoOutOnlyWithoutACapture)
{
    pid_window_open = 1;
    publish_waveg_settings();
    waveg_sent_forget();
    ASSERT_TRUE(send_scope_param(0));
    EXPECT_EQ(one_frame(), (Bytes{1, 0x6E, 11, 14, 0, 1, 4, 0x01, 0x02, 0x00, 50, 0x13, 0x88}));
    ASSERT_TRUE(queue_scope_poll());
    EXPECT_EQ(one_frame(), (Bytes{1, 0x6E, 4, 11, 0x0A, 0x0B})); // nothing left to carry

    set_dat.waveg_speed_amplitude = 300;
    ASSERT_TRUE(send_scope_param(5));
    EXPECT_EQ(one_frame(), (Bytes{1, 0x6E, 5, 14, 5, 0x01, 0x2C}));
    EXPECT_EQ(waveg_sent.speed_amplitude, 300);

    EXPECT_FALSE(send_scope_param(6));
    capture_on = 1;
    EXPECT_FALSE(send_scope_param(1));
    EXPECT_EQ(queue_count(), 0);
}

// A setting the tuning window queued is its own: withdrawn at its close or
// cut by a loss, it never reached the drive, and the next poll carries it;
// its switch-off, a release, stays queued in both cases.
TEST_F(ScopeFrames, ATuningSettingThatLeftTheQueueWithItsWindowIsCarriedAgain)
{
    const struct {
        const char* what;
        std::function<std::vector<Bytes>()> take_out;
    } cases[] = {
        {"the window closed", [] { return withdraw_window_frames(Owner::tuning); }},
        {"the link lost", [] { return cut_window_frames(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pid_window_open = 1;
        publish_waveg_settings();
        ASSERT_TRUE(send_scope_param(0));
        sent();
        set_dat.waveg_period = 0x0203;
        {
            const Owned_Frames own(Owner::tuning);
            ASSERT_TRUE(send_scope_param(3));
            waveg_enable = 0;
            ASSERT_TRUE(send_scope_param(1));
            waveg_enable = 1;
            publish_waveg_settings();
        }
        EXPECT_EQ(c.take_out().size(), 1u);
        EXPECT_EQ(one_frame(), (Bytes{1, 0x6E, 5, 14, 1, 0x00, 0x00})) << "the switch-off belongs to no window";
        ASSERT_TRUE(queue_scope_poll());
        EXPECT_EQ(one_frame(), (Bytes{1, 0x6E, 7, 11, 0x0A, 0x0B, 1, 0x00, 0x01})) << "switched on again";
        ASSERT_TRUE(queue_scope_poll());
        EXPECT_EQ(one_frame(), (Bytes{1, 0x6E, 7, 11, 0x0A, 0x0B, 3, 0x02, 0x03})) << "the period withdrawn";
        set_dat.waveg_period = 0x0102;
    }
}

TEST_F(ScopeFrames, OnceTheTuningWindowHasGonePollsCarryOnlyItsSwitchOff)
{
    ASSERT_NO_FATAL_FAILURE(capture_runs_and_generator_goes_off());
    set_dat.waveg_period = 9; // changed too late: the window goes without it
    publish_waveg_settings();
    pid_window_open = 0;
    const Bytes polls[] = {
        {1, 0x6E, 7, 11, 0x0A, 0x0B, 1, 0x00, 0x00}, // enable 0
        {1, 0x6E, 4, 11, 0x0A, 0x0B},                // nothing else
    };
    for (const auto& expected : polls) {
        ASSERT_TRUE(queue_scope_poll());
        EXPECT_EQ(one_frame(), expected);
    }
}

TEST_F(ScopeFrames, ASwitchOffOnAPollTakenBackRidesOnTheNextPoll)
{
    ASSERT_NO_FATAL_FAILURE(capture_runs_and_generator_goes_off());
    publish_waveg_settings();
    pid_window_open = 0;
    ASSERT_TRUE(queue_scope_poll()); // it carries the switch-off, but a capture
    remove_scope_polls();            // restarted takes the poll back
    EXPECT_EQ(queue_count(), 0);
    ASSERT_TRUE(queue_scope_poll());
    EXPECT_EQ(one_frame(), (Bytes{1, 0x6E, 7, 11, 0x0A, 0x0B, 1, 0x00, 0x00}));
}

TEST_F(ScopeFrames, AGeneratorSwitchOffGoesBeforeEveryQueuedFrameOnAPollOrAlone)
{
    struct Case {
        const char* what;
        bool capture;
        Bytes switch_off;
    };
    const Case cases[] = {
        {"capture polls run", true, {1, 0x6E, 7, 11, 0x0A, 0x0B, 1, 0x00, 0x00}},
        {"no capture", false, {1, 0x6E, 5, 14, 1, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pid_window_open = 1;
        waveg_enable = 1;
        publish_waveg_settings();
        ASSERT_TRUE(send_scope_param(0)); // the generator on at the drive
        sent();
        // A new period waits in the queue (on a poll during a capture), then
        // the window switches the generator off and releases an input.
        set_dat.waveg_period = 0x0203;
        publish_waveg_settings();
        capture_on = c.capture ? 1 : 0;
        ASSERT_TRUE(c.capture ? queue_scope_poll() : send_scope_param(3));
        ASSERT_TRUE(send_modbus_write_coil(0, coil_off));
        ASSERT_TRUE(send_modbus_write_reg(7, 9));
        waveg_enable = 0;
        publish_waveg_settings();

        open_gates("PRLD"); // no drive: it waits
        EXPECT_FALSE(send_waveg_off_first(c.capture));
        open_gates("PRFLD");
        ASSERT_TRUE(send_waveg_off_first(c.capture));
        EXPECT_FALSE(send_waveg_off_first(c.capture)); // once
        const std::vector<Bytes> order = sent();
        ASSERT_EQ(order.size(), 3u); // the period that would follow the switch-off is taken back
        EXPECT_EQ(without_crc(order[0]), c.switch_off);
        EXPECT_EQ(without_crc(order[1]), (Bytes{1, 5, 0, 0, 0, 0}));
        EXPECT_EQ(without_crc(order[2]), (Bytes{1, 6, 0, 7, 0, 9}));
        EXPECT_FALSE(releases_owed());
        if (c.capture) { // the period rides again on a later poll
            ASSERT_TRUE(queue_scope_poll());
            EXPECT_EQ(one_frame(), (Bytes{1, 0x6E, 7, 11, 0x0A, 0x0B, 3, 0x02, 0x03}));
        }
        capture_on = 0;
        set_dat.waveg_period = 0x0102;
    }
}

// The window's switch-off is handed over and queued in one step: the
// transmit thread never finds it handed over yet unqueued, which would put it
// first and then send it once more, or let an input's release the window
// queues next go before it while a capture runs.
TEST_F(ScopeFrames, AWindowsSwitchOffIsHandedOverWithItsFrameAndGoesOnce)
{
    struct Case {
        const char* what;
        bool capture;
        bool polls_run;
        std::vector<Bytes> order;
    };
    const Bytes input_off{1, 5, 0, 5, 0, 0};
    const Bytes alone{1, 0x6E, 5, 14, 1, 0x00, 0x00};
    const Case cases[] = {
        {"no capture: alone, behind the input queued before it", false, false, {input_off, alone}},
        {"capture polls run: on a poll, before everything", true, true,
         {{1, 0x6E, 7, 11, 0x0A, 0x0B, 1, 0x00, 0x00}, input_off}},
        {"capture not yet polled: alone, before everything", true, false, {alone, input_off}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        link_flags.B.set(c.polls_run ? flag_b::image_taken : 0);
        link_flags.C.set(c.polls_run ? flag_c::scope_configured : 0);
        pid_window_open = 1;
        waveg_enable = 1;
        publish_waveg_settings();
        ASSERT_TRUE(send_scope_param(0));
        sent();
        ASSERT_TRUE(send_modbus_write_coil(5, coil_off));
        capture_on = c.capture ? 1 : 0;
        waveg_enable = 0;
        EXPECT_EQ(send_scope_param(1), !c.capture); // a capture's poll carries it
        EXPECT_FALSE(send_waveg_off_first(c.capture)); // nothing owed is left
        const std::vector<Bytes> order = sent();
        ASSERT_EQ(order.size(), c.order.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            EXPECT_EQ(without_crc(order[k]), c.order[k]);
        EXPECT_FALSE(releases_owed());
        capture_on = 0;
        link_flags.B.clear(flag_b::image_taken);
        link_flags.C.clear(flag_c::scope_configured);
    }
}

// The frames sent in order, each answered by the drive (coil writes pay their releases).
std::vector<Bytes> sent_and_answered()
{
    std::vector<Bytes> frames;
    while (queue_count() > 0) {
        const Tx_Frame f = queue_peek_next();
        frames.push_back(f->frame);
        coil_write_answered(*f);
        queue_drop_head(f);
    }
    return frames;
}

TEST_F(ScopeFrames, ReleasesOwedGoFirstWhenTheDriveAnswersAgainAndStayOwedUntilAnswered)
{
    const Bytes coil0_off{1, 5, 0, 0, 0, 0}, coil3_off{1, 5, 0, 3, 0, 0};
    publish_waveg_settings();
    ASSERT_TRUE(send_scope_param(0)); // the generator on
    ASSERT_TRUE(send_modbus_write_coil(0, coil_on));
    ASSERT_TRUE(send_modbus_write_coil(3, coil_on));
    sent_and_answered();
    // A coil never forced owes nothing; a forced one owes its release until answered.
    ASSERT_TRUE(send_modbus_write_coil(2, coil_off));
    sent_and_answered();
    EXPECT_EQ(coils_owed(), (1u << 0) | (1u << 3));
    // Coil 0 forced once more, still queued, when the link goes: its release
    // cannot be queued and stays owed.
    ASSERT_TRUE(send_modbus_write_coil(0, coil_on));
    open_gates("PRLD");
    waveg_enable = 0;
    publish_waveg_settings();
    EXPECT_FALSE(send_scope_param(1));
    EXPECT_FALSE(send_modbus_write_coil(0, coil_off));
    EXPECT_TRUE(releases_owed());
    // The drive answers again, with a queued release of coil 3 and a register write waiting.
    open_gates("PRFLD");
    ASSERT_TRUE(send_modbus_write_coil(3, coil_off));
    ASSERT_TRUE(send_modbus_write_reg(7, 9));
    queue_owed_releases_first();
    EXPECT_EQ(coils_owed(), (1u << 0) | (1u << 3)); // owed until the drive answers them
    const std::vector<Bytes> order = sent_and_answered();
    ASSERT_EQ(order.size(), 4u); // the older writes of the owed coils are gone
    EXPECT_EQ(without_crc(order[0]), (Bytes{1, 0x6E, 5, 14, 1, 0, 0}));
    EXPECT_EQ(without_crc(order[1]), coil0_off);
    EXPECT_EQ(without_crc(order[2]), coil3_off);
    EXPECT_EQ(without_crc(order[3]), (Bytes{1, 6, 0, 7, 0, 9}));
    EXPECT_FALSE(releases_owed());
}

// A test step queues "coil 5 off, target words, coil 5 on": the answer to
// the earlier switch-off must not pay the release the later switch-on owes.
TEST_F(Frames, OnlyTheAnswerToTheLastWriteOfACoilPaysItsRelease)
{
    const auto answer_head = [] {
        const Tx_Frame f = queue_peek_next();
        coil_write_answered(*f);
        queue_drop_head(f);
    };
    ASSERT_TRUE(send_modbus_write_coil(5, coil_on));
    answer_head();
    ASSERT_TRUE(send_modbus_write_coil(5, coil_off));
    ASSERT_TRUE(send_modbus_write_reg(59, 1));
    ASSERT_TRUE(send_modbus_write_coil(5, coil_on));
    answer_head(); // the earlier switch-off
    EXPECT_EQ(coils_owed(), 1u << 5);
    // Link lost: the switch-on never went; on return the coil is released all the same.
    queue_owed_releases_first();
    const std::vector<Bytes> order = sent_and_answered();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(without_crc(order[0]), (Bytes{1, 5, 0, 5, 0, 0}));
    EXPECT_EQ(without_crc(order[1]), (Bytes{1, 6, 0, 59, 0, 1}));
    EXPECT_EQ(coils_owed(), 0);

    // Switched off twice with a switch-on between: only the last switch-off pays.
    ASSERT_TRUE(send_modbus_write_coil(5, coil_on));
    ASSERT_TRUE(send_modbus_write_coil(5, coil_off));
    ASSERT_TRUE(send_modbus_write_coil(5, coil_on));
    ASSERT_TRUE(send_modbus_write_coil(5, coil_off));
    answer_head();
    answer_head();
    EXPECT_EQ(coils_owed(), 1u << 5);
    answer_head();
    answer_head();
    EXPECT_EQ(coils_owed(), 0);
}

TEST_F(ScopeFrames, AGeneratorSwitchOffEmptiedFromTheQueueStaysOwed)
{
    publish_waveg_settings();
    ASSERT_TRUE(send_scope_param(0));
    sent();
    waveg_enable = 0;
    publish_waveg_settings();
    ASSERT_TRUE(send_scope_param(1)); // queued, then the link stops
    EXPECT_FALSE(releases_owed());
    drop_queued_frames();
    EXPECT_EQ(queue_count(), 0);
    EXPECT_TRUE(releases_owed());
    queue_owed_releases_first();
    EXPECT_EQ(one_frame(), (Bytes{1, 0x6E, 5, 14, 1, 0x00, 0x00}));
}

TEST_F(Frames, WritesOfTheSameWordMergeBehindTheFrameOnTheWire)
{
    auto& w10 = drive_image[image_live].limite_cor1;
    ASSERT_TRUE(send_terminal_char('x')); // the frame being sent
    w10 = 1;
    ASSERT_TRUE(send_param(&w10, 2));
    w10 = 2;
    ASSERT_TRUE(send_param(&w10, 2));
    const auto frames = sent();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1][8] << 8 | frames[1][9], 2);
}

TEST_F(Frames, AFrameThatCannotBeQueuedIsReported)
{
    for (int i = 0; i < queue_limit; ++i)
        ASSERT_TRUE(send_terminal_char('x'));
    EXPECT_FALSE(send_param(word_at(3), 2));
    EXPECT_FALSE(queue_status_poll());
    queue_clear();

    // a parameter write names one word of the live image, 2 or 4 bytes wide
    EXPECT_FALSE(send_param(word_at(3), 3));
    EXPECT_FALSE(send_param(word_at(3, image_file), 2));
    EXPECT_FALSE(send_param(word_at(3) + 1, 2));
    EXPECT_FALSE(send_param(&drive_image[image_live].end_marker, 2));
    EXPECT_FALSE(send_param(drive_image[image_live].alarm_hist, 2));
    EXPECT_EQ(queue_count(), 0);
}

// Chunks as the transfer answers queue them: each acknowledged chunk moves
// done on and queues the next.
struct Chunk {
    unsigned where, n, flag;
};

std::vector<Chunk> chunks_of(const std::vector<Bytes>& frames, const std::uint8_t* block)
{
    std::vector<Chunk> out;
    unsigned done = 0;
    for (const auto& f : frames) {
        const unsigned n = f[6];
        EXPECT_EQ(f.size(), n + 10);
        EXPECT_EQ(f[2], n + 6);
        EXPECT_EQ(std::memcmp(f.data() + 8, block + done, n), 0) << "bytes of the chunk at " << done;
        out.push_back({unsigned(f[4] << 8 | f[5]), n, f[7]});
        done += n;
    }
    return out;
}

bool operator==(const Chunk& a, const Chunk& b)
{
    return a.where == b.where && a.n == b.n && a.flag == b.flag;
}

TEST_F(Frames, WholeBlocksGoOutInChunksOf240)
{
    static std::uint8_t block[xfer_block_size];
    for (unsigned i = 0; i < sizeof block; ++i)
        block[i] = std::uint8_t(i * 7);

    using Send = std::function<bool(std::uint16_t done, std::uint16_t dest, std::uint16_t& chunk, bool first)>;
    struct Case {
        const char* what;
        std::uint8_t sub;
        std::uint16_t total, dest;
        Send send;
        std::vector<Chunk> expected; // offset or destination, length, last/flags
    };
    const Case cases[] = {
        {"defaults block, sub 19", 19, transfer_block_size, 0,
         [](std::uint16_t d, std::uint16_t, std::uint16_t& c, bool) { return send_block_sub19(d, c, transfer_block_size, block); },
         {{0, 240, 0}, {240, 240, 0}, {480, 240, 0}, {720, 240, 0}, {960, 132, 1}}},
        {"data file, sub 6", 6, transfer_block_size, 0,
         [](std::uint16_t d, std::uint16_t, std::uint16_t& c, bool) { return send_block_sub6(d, c, transfer_block_size, block); },
         {{0, 240, 0}, {240, 240, 0}, {480, 240, 0}, {720, 240, 0}, {960, 132, 1}}},
        {"cam table, sub 18", 18, 514, 474,
         [](std::uint16_t d, std::uint16_t dest, std::uint16_t& c, bool first) {
             return send_block_sub18(d, dest, c, 514, block, first);
         },
         {{474, 240, 5}, {714, 240, 1}, {954, 34, 2}}},
        {"exactly 240 is one last chunk", 6, 240, 0,
         [](std::uint16_t d, std::uint16_t, std::uint16_t& c, bool) { return send_block_sub6(d, c, 240, block); },
         {{0, 240, 1}}},
        {"241 is two", 6, 241, 0,
         [](std::uint16_t d, std::uint16_t, std::uint16_t& c, bool) { return send_block_sub6(d, c, 241, block); },
         {{0, 240, 0}, {240, 1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Bytes> frames;
        std::uint16_t done = 0, dest = c.dest, chunk = 0;
        for (bool first = true; done < c.total; first = false) {
            ASSERT_TRUE(c.send(done, dest, chunk, first));
            auto one = sent();
            ASSERT_EQ(one.size(), 1u);
            EXPECT_EQ(one[0][3], c.sub);
            frames.push_back(one[0]);
            done += chunk;
            dest += chunk;
        }
        EXPECT_EQ(chunks_of(frames, block), c.expected);
        EXPECT_FALSE(c.send(done, dest, chunk, false)) << "nothing left to send";
    }
}

TEST_F(Frames, RegisterWindows)
{
    struct Case {
        const void* word;
        std::uint16_t reg;
    };
    const Case cases[] = {
        {word_at(0), 0},      {word_at(186), 186},  {word_at(187), 700},  {word_at(192), 705},
        {word_at(193), 1400}, {word_at(194), 1401}, {word_at(494), 1701}, {word_at(495), 400},
        {word_at(517), 422},  {word_at(518), no_register}, {word_at(520), no_register},
        {word_at(544), no_register}, {word_at(546), no_register},
        {drive_image[image_live].alarm_hist, no_register},
        {word_at(193) + 1, no_register},             // not a word
        {word_at(193, image_file), no_register},     // not the live image
    };
    for (const auto& c : cases) {
        const auto offset = static_cast<const std::uint8_t*>(c.word) - reinterpret_cast<const std::uint8_t*>(&drive_image[0]);
        EXPECT_EQ(image_addr_to_register(c.word), c.reg) << "image byte " << offset;
    }

    word_at(193)[0] = 0x34; // little-endian in memory
    word_at(193)[1] = 0x12;
    EXPECT_TRUE(send_bus_register(word_at(193)));
    EXPECT_FALSE(send_bus_register(word_at(520)));
    const auto frames = sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(without_crc(frames[0]), (Bytes{1, 6, 0x05, 0x78, 0x12, 0x34}));
}

} // namespace
