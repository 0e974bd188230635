#include "app/files/settings_file.h"
#include "link/answer_match.h"
#include "link/answer_scope.h"
#include "link/frame_n.h"
#include "link/frames.h"
#include "link/link_control.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "link/scope_stream.h"
#include "link/serial_link.h"
#include "platform/tick.h"
#include "scope/capture/scope_feed.h"
#include "scope/capture/scope_file.h"
#include "scope_core/recording_chart.h"
#include "sim/sim_drive.h"
#include "support/link_gates.h"
#include "support/test_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

constexpr std::uint32_t seed = 0x5C09E;

void expect_signal(const std::vector<scope_point>& taken)
{
    for (std::uint32_t n = 0; n < taken.size(); ++n) {
        std::int32_t raw[4];
        sim_scope::signal(seed, n, raw);
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(taken[n][c], raw[c]) << "sample " << n << " channel " << c;
    }
}

} // namespace

TEST(SampleEncoder, TheReceivePathRebuildsEverySampleWhereverTheAnswersAreCut)
{
    sim_scope::SampleEncoder encoder;
    constexpr std::uint32_t count = 3000;
    for (std::uint32_t n = 0; n < count; ++n) {
        std::int32_t raw[4];
        sim_scope::signal(seed, n, raw);
        encoder.put(raw);
    }
    encoder.flush();
    for (int w = 0; w < 4; ++w)
        EXPECT_GT(encoder.width_uses()[w], 0u) << "width code " << w;
    const double bytes_per_sample = double(encoder.whole_bytes()) / count;
    EXPECT_GT(bytes_per_sample, 5.0);
    EXPECT_LT(bytes_per_sample, 7.0);

    for (const std::size_t cut : {1u, 37u, 248u}) {
        SCOPED_TRACE(cut);
        const std::uint8_t setup[5] = {0, 0, 0xE8, 0x03, 1};
        rx_n_scope_setup(setup, 5);
        ring_read = 0;
        ring_write = 0;
        const auto& bytes = encoder.bytes();
        for (std::size_t at = 0; at < bytes.size(); at += cut) {
            sim_wire::Bytes payload = {0x07, 0, 0, 0, 0}; // no status piece
            payload.insert(payload.end(), bytes.begin() + long(at), bytes.begin() + long(std::min(bytes.size(), at + cut)));
            rx_n_scope_data(payload.data(), std::uint16_t(payload.size()));
        }
        // Shown once an exchange of another kind finds the chain intact.
        scope_chain_checked();
        ASSERT_EQ(ring_write.load(), count);
        for (std::uint32_t n = 0; n < count; ++n) {
            std::int32_t raw[4];
            sim_scope::signal(seed, n, raw);
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(cmp_ring[n][c].load(), raw[c]) << "sample " << n;
        }
    }
    capture_on = 0;
    link_flags.C.clear(flag_c::scope_configured);
    ring_read = 0;
    ring_write = 0;
}

class Streaming : public ::testing::Test {
protected:
    _Set_Dat saved = set_dat;
    SimDrive drive;
    RecordingChart chart;

    void SetUp() override
    {
        reset_link_records();
        set_dat_fill_defaults(set_dat, 1);
        set_dat.slave_address = 1;
        auto& scope = set_dat.scope;
        const std::uint8_t plain[4] = {1, 6, 7, 8}; // raw x 1 / 1
        for (int c = 0; c < 4; ++c)
            scope.ch[c].variable = plain[c];
        scope.trigger_mode = mode_rolling;
        link_init();
    }
    void TearDown() override
    {
        capture_on = 0;
        ser_shutdown();
        reset_link_records();
        capture_status = 0;
        set_dat = saved;
    }

    template <class Condition>
    static bool eventually(Condition condition, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            sleep_ms(1);
        }
        return true;
    }

    static bool ended() { return (capture_status.load() & capture_bit::ended) != 0; }

    // A capture runs until every sample is in, or until the drive ends it:
    // polled too seldom (a busy machine), its buffer overflows. The limit
    // only bounds a failing run.
    static std::chrono::seconds whole_capture() { return std::chrono::seconds(300 * test_time_scale()); }

    // The capture ended by itself exactly when the drive's buffer overflowed;
    // otherwise every sample of the drive came.
    void expect_whole_unless_overflowed(std::size_t shown, std::uint32_t count) const
    {
        const bool overflowed = drive.scope_stream_stats().overflowed;
        EXPECT_EQ(ended(), overflowed) << shown << " samples shown";
        if (!overflowed)
            EXPECT_EQ(shown, count);
    }

    void connect(std::uint32_t baud)
    {
        drive.set_baud(baud);
        const std::filesystem::path path = drive.slave_path();
        ASSERT_TRUE(link_connect(path.filename().string(), baud, Parity::none, path.parent_path()));
        ASSERT_TRUE(eventually([] { return link_flags.B.test(flag_b::new_image); }, std::chrono::seconds(30)));
        take_image();
    }

    // As the main window takes the drive's image once the link has read it.
    static void take_image()
    {
        _Dati_Drive live;
        take_new_image(live);
        end_new_image();
        link_flags.B.set(flag_b::image_taken);
    }

    // A machine too busy to hear the drive's answers within the link's tries
    // takes it for lost; the drive answers again and its image is read anew.
    // It is taken as the main window takes it, and the capture starts over as
    // the scope window starts it: true when that happened.
    static bool start_again_after_a_loss(ScopeFeed& feed)
    {
        if (link_flags.B.test(flag_b::image_taken) || !link_flags.B.test(flag_b::new_image))
            return false;
        take_image();
        feed.cmp_start();
        return true;
    }
};

TEST_F(Streaming, EverySampleOfTheDriveReachesTheDisplayInOrderDespiteALostAnswer)
{
    constexpr std::uint32_t count = 5000;
    drive.set_scope_setup(8192, 1000, 1);
    drive.stream_scope(seed, count);
    connect(115200);
    ScopeFeed feed(set_dat.scope, chart);
    feed.cmp_start();
    bool dropped = false;
    const bool all_in = eventually(
        [&] {
            feed.diagram_feed_tick();
            if (!dropped && chart.samples_fed() > 1000) {
                drive.drop_next_answers(1);
                dropped = true;
            }
            return chart.samples_fed() >= count || ended();
        },
        whole_capture());
    ASSERT_TRUE(all_in) << chart.samples_fed() << " samples";
    if (!ended()) {
        // Polls go on; nothing more may come.
        ASSERT_TRUE(drive.wait_for_frames(drive.frames().size() + 20, patient()));
    }
    feed.diagram_feed_tick();
    expect_whole_unless_overflowed(chart.shown().size(), count);
    ASSERT_EQ(chart.windows.size(), 1u);
    expect_signal(chart.shown());
    feed.cmp_stop();
}

// The drive tells that its buffer overflowed in every answer until it is
// configured again: the first answer that tells it may be held back, and the
// capture still ends, at the next answer, having shown only the drive's own
// samples.
TEST_F(Streaming, AnEndToldInAnAnswerHeldBackStillEndsTheCapture)
{
    drive.set_scope_setup(1000, 1000, 1); // a small buffer
    drive.stream_scope(seed, 100000);
    drive.hold_ending_answer(std::chrono::milliseconds(500));
    set_dat.scope.period_index = 0; // 1 ms: more than 57600 baud carries
    connect(57600);
    ScopeFeed feed(set_dat.scope, chart);
    feed.cmp_start();
    ASSERT_TRUE(eventually(
        [&] {
            feed.diagram_feed_tick();
            return ended();
        },
        patient()))
        << chart.samples_fed() << " samples";
    EXPECT_TRUE(drive.scope_stream_stats().overflowed);
    EXPECT_EQ(capture_on.load(), 0);
    ASSERT_EQ(chart.windows.size(), 1u);
    expect_signal(chart.shown());
}

// Whatever the lateness, the order or the copies of the poll answers, every
// sample shown and saved is the drive's own, and none is lost: a busy drive
// that answers in turn costs no stray, and an answer the link cannot vouch
// for costs only itself (the drive sends its bytes again), never a restart.
class StreamingAtBaud : public Streaming, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(StreamingAtBaud, APollAnswerLateOrCopiedIsNeverTakenForAnotherPoll)
{
    using ms = std::chrono::milliseconds;
    using Late = SimDrive::Late;
    constexpr std::uint32_t count = 3000;
    struct Case {
        const char* name;
        int hold_every;   // a poll answer held back past the time-out
        ms hold_delay;
        Late late;
        int repeat_every; // a stale copy of the previous poll answer before the answer
        ms repeat_gap;
        int status_every; // the drive asks for a status request
    };
    const Case cases[] = {
        {"a drive busy 450 ms answers the held poll, then its repeat", 50, ms(450), Late::in_turn, 0, ms(0), 0},
        {"the same, 600 ms", 50, ms(600), Late::in_turn, 0, ms(0), 0},
        {"the same, 750 ms", 50, ms(750), Late::in_turn, 0, ms(0), 0},
        {"the same, 900 ms", 50, ms(900), Late::in_turn, 0, ms(0), 0},
        {"the same, 600 ms, with status requests", 50, ms(600), Late::in_turn, 0, ms(0), 7},
        {"an answer late while later polls are answered", 50, ms(600), Late::apart, 0, ms(0), 0},
        {"the same, its status piece the one expected", 50, ms(600), Late::apart_disguised, 0, ms(0), 0},
        {"a stale copy in the answer's write", 0, ms(0), Late::in_turn, 50, ms(0), 0},
        {"a stale copy 11 ms before the answer", 0, ms(0), Late::in_turn, 50, ms(11), 0},
        {"the same, with status requests", 0, ms(0), Late::in_turn, 50, ms(11), 7},
    };
    // A name of this process's own: the same test may run beside it.
    const std::filesystem::path saved
        = std::filesystem::temp_directory_path() / ("lunaro-streaming-" + std::to_string(::getpid()) + ".qvz");
    set_dat.scope.period_index = 1; // 2 ms: what 57600 baud carries of this signal
    const std::uint32_t baud = GetParam();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(baud));
        capture_status = 0; // the last case's capture may have ended
        drive.set_scope_setup(8192, 1000, 1);
        drive.stream_scope(seed, count);
        drive.hold_poll_answers(c.hold_every, c.hold_delay, c.late);
        drive.repeat_poll_answers(c.repeat_every, c.repeat_gap);
        drive.ask_status_every(c.status_every);
        connect(baud);
        RecordingChart shown;
        ScopeFeed feed(set_dat.scope, shown);
        const std::uint32_t late = late_answers();
        const std::uint32_t strays = stray_answers();
        feed.cmp_start();
        bool restarted = false;
        int losses = 0;
        const bool all_in = eventually(
            [&] {
                losses += start_again_after_a_loss(feed) ? 1 : 0;
                feed.diagram_feed_tick();
                restarted = restarted || link_flags.C.test(flag_c::capture_restarted);
                return shown.shown().size() >= count || restarted || ended();
            },
            whole_capture());
        ASSERT_TRUE(all_in) << shown.shown().size() << " samples";
        EXPECT_FALSE(restarted);
        EXPECT_LE(shown.windows.size(), 1u + unsigned(losses)); // the chart emptied only by a start
        expect_whole_unless_overflowed(shown.shown().size(), count);
        // After a loss the answers it left behind are strays; an end may come
        // before the first held answer.
        if (c.hold_every != 0 && c.late == Late::in_turn && losses == 0) {
            EXPECT_EQ(stray_answers(), strays); // both answers accounted for
            if (!ended())
                EXPECT_GT(late_answers(), late);
        }
        for (const auto& window : shown.windows)
            expect_signal(window);

        ASSERT_FALSE(write_scope_file(saved, set_dat.scope, shown.shown()));
        const ScopeFileRead file = read_scope_file(saved);
        ASSERT_EQ(file.content.status, ScopeFileStatus::ok);
        ASSERT_EQ(file.content.samples.size(), shown.shown().size());
        expect_signal(file.content.samples);
        feed.cmp_stop();
        ASSERT_TRUE(link_disconnect());
    }
    std::filesystem::remove(saved);
}

// A drive that holds poll answers back while it answers later polls, one at
// a time or two in a row, or a line that loses poll requests: every sample
// shown and saved is the drive's own, in its order; "ended" only when the
// drive's buffer overflowed; a lost request costs a few exchanges of
// another kind.
TEST_P(StreamingAtBaud, HeldAnswersAndLostRequestsNeverPutAnOldAnswerInTheStream)
{
    using ms = std::chrono::milliseconds;
    using Late = SimDrive::Late;
    constexpr std::uint32_t count = 2000;
    const struct {
        const char* name;
        int hold_every;
        ms hold_delay;
        Late late;
        int lose_every; // poll requests lost on the line
    } cases[] = {
        {"every 5th answer held 500 ms", 5, ms(500), Late::apart, 0},
        {"every 5th answer held 900 ms", 5, ms(900), Late::apart, 0},
        {"two answers in a row held 500 ms, every 10th", 10, ms(500), Late::apart_pairs, 0},
        {"every 20th poll request lost", 0, ms(0), Late::in_turn, 20},
    };
    const std::filesystem::path saved
        = std::filesystem::temp_directory_path() / ("lunaro-held-" + std::to_string(::getpid()) + ".qvz");
    set_dat.scope.period_index = 3; // 4 ms
    const std::uint32_t baud = GetParam();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(baud));
        drive.set_scope_setup(8192, 1000, 1);
        drive.stream_scope(seed, count);
        drive.hold_poll_answers(c.hold_every, c.hold_delay, c.late);
        drive.lose_requests(sub::scope_poll, c.lose_every);
        capture_status = 0; // the last case's capture may have ended
        connect(baud);
        drive.clear_frames();
        const std::uint32_t unanswered_before = scope_polls_unanswered();
        RecordingChart shown;
        ScopeFeed feed(set_dat.scope, shown);
        feed.cmp_start();
        int losses = 0;
        ASSERT_TRUE(eventually(
            [&] {
                losses += start_again_after_a_loss(feed) ? 1 : 0;
                feed.diagram_feed_tick();
                return shown.shown().size() >= count || ended();
            },
            whole_capture()));
        expect_whole_unless_overflowed(shown.shown().size(), count);
        EXPECT_LE(shown.windows.size(), 1u + unsigned(losses));
        for (const auto& window : shown.windows)
            expect_signal(window);
        ASSERT_FALSE(write_scope_file(saved, set_dat.scope, shown.shown()));
        const ScopeFileRead file = read_scope_file(saved);
        ASSERT_EQ(file.content.status, ScopeFileStatus::ok);
        expect_signal(file.content.samples);
        feed.cmp_stop();
        withdraw_capture_frames();
        ASSERT_TRUE(link_disconnect());
        const auto frames = drive.frames();
        const auto polls = std::count_if(frames.begin(), frames.end(), [](const SimDrive::Frame& f) { return f.is_n(11); });
        const auto status = std::count_if(frames.begin(), frames.end(), [](const SimDrive::Frame& f) { return f.is_n(2); });
        if (c.lose_every != 0 && losses == 0) {
            // Polls unanswered in their turn: those lost, and those a busy
            // machine let time out. Each costs a few exchanges of another
            // kind, never a check of every answer for a while (some twenty
            // each); how few on a quiet machine is the bench's figure.
            const auto unanswered = scope_polls_unanswered() - unanswered_before;
            EXPECT_LE(std::uint32_t(status), 4 * unanswered) << polls << " polls taken";
        }
        drive.hold_poll_answers(0, ms(0));
        drive.lose_requests(sub::scope_poll, 0);
    }
    std::filesystem::remove(saved);
}

// On a line that answers in turn the capture costs nothing beyond its polls:
// no exchange of another kind goes between them, but for one check after a
// poll the program itself let go unanswered (a machine too busy to read in

// On a line that answers in turn the capture costs nothing beyond its polls:
// no exchange of another kind goes between them. A machine busy enough to
// let a poll's answer time out sends that poll again (the same bytes twice
// in a row); its answer may then still come among later ones, so for a while
// after that the program checks the stream with exchanges of another kind.
TEST_P(StreamingAtBaud, ACleanLineCarriesPollsAndNothingElse)
{
    constexpr std::uint32_t count = 2000;
    capture_status = 0;
    set_dat.scope.period_index = 1;
    drive.set_scope_setup(8192, 1000, 1);
    drive.stream_scope(seed, count);
    connect(GetParam());
    const std::size_t before_start = drive.frame_count();
    ScopeFeed feed(set_dat.scope, chart);
    feed.cmp_start();
    // The first answer of a capture follows no status piece: the exchange
    // that vouches for it goes before its samples are shown, so the frames
    // are judged from the first sample shown on. A drive lost meanwhile is
    // found again and its capture started again: the exchanges of the loss
    // and the new start follow a poll sent again.
    const auto capture_step = [&] {
        start_again_after_a_loss(feed);
        feed.diagram_feed_tick();
    };
    ASSERT_TRUE(eventually([&] { capture_step(); return chart.shown().size() > 0 || ended(); }, patient()));
    const std::size_t window_start = drive.frame_count();
    ASSERT_TRUE(eventually([&] { capture_step(); return chart.shown().size() >= count || ended(); }, whole_capture()));
    auto frames = drive.frames();
    if (ended()) { // the polls stop there: what comes after is no longer the capture's
        while (frames.size() > window_start && !frames.back().is_n(sub::scope_poll))
            frames.pop_back();
    }

    const auto is_poll = [](const SimDrive::Frame& f) { return f.is_n(sub::scope_poll); };
    std::size_t repeats = 0; // a poll sent again right after itself, counted from the capture's start
    std::size_t others = 0;  // frames of another kind since the first sample
    std::size_t unexplained = 0; // of them, with no poll sent again before
    for (std::size_t i = before_start; i < frames.size(); ++i) {
        const bool poll = is_poll(frames[i]);
        repeats += i > before_start && poll && frames[i].bytes == frames[i - 1].bytes ? 1 : 0;
        if (i >= window_start && !poll) {
            ++others;
            unexplained += repeats == 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(unexplained, 0u) << others << " of " << frames.size() - window_start << " frames are no polls, "
                               << repeats << " polls went again";
    expect_whole_unless_overflowed(chart.shown().size(), count);
    expect_signal(chart.shown());
    feed.cmp_stop();
}

INSTANTIATE_TEST_SUITE_P(Lines, StreamingAtBaud, ::testing::Values(57600u, 115200u));

// The drive goes on counting its status pieces through a loss, a return or
// a new capture: the pieces before it (the power stage off) never join the
// ones after (on). Each way back is kept apart by its own half of the rule:
// a return by the transmit thread, a new set-up by its answer.
TEST_F(Streaming, StatusPiecesFromBeforeALossNeverJoinTheOnesAfterTheReturn)
{
    constexpr std::uint16_t power_on = 0x1000;
    enum class Cut { loss, reconnect, new_capture };
    const struct {
        const char* what;
        Cut cut;
        long pieces_after; // polls answered after the cut up to a frame after piece 6
    } cases[] = {
        {"the link lost, the capture set up again", Cut::loss, 4},
        {"Disconnect and Connect, the capture still set up (no new set-up)", Cut::reconnect, 4},
        {"Stop and Start, no loss", Cut::new_capture, 4},
    };
    const std::uint32_t timeout = answer_timeout.load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drive.set_scope_setup(8192, 1000, 1);
        drive.set_status_slot(0);
        SimDrive::Status off = drive.status();
        off.status_word &= static_cast<std::uint16_t>(~power_on);
        drive.set_status(off);
        connect(115200);
        ScopeFeed feed(set_dat.scope, chart);
        auto polls = [&] {
            const auto frames = drive.frames();
            return std::count_if(frames.begin(), frames.end(), [](const SimDrive::Frame& f) { return f.is_n(11); });
        };
        // Pieces 0 to 3 come; the fifth poll waits for an answer.
        if (c.cut == Cut::new_capture)
            drive.hold_answer_after(11, 4);
        else
            drive.lose_with_the_link(11, 4);
        const auto first = polls();
        if (c.cut != Cut::loss)
            answer_timeout = std::uint32_t(scaled_ms(20000)); // the link waits for it as long as the case needs
        feed.cmp_start();
        ASSERT_TRUE(drive.wait_for([&](const std::vector<SimDrive::Frame>& frames) {
            return std::count_if(frames.begin(), frames.end(), [](const SimDrive::Frame& f) { return f.is_n(11); })
                - first >= 5;
        }, patient()));
        EXPECT_EQ(stato_drive.load().status & power_on, 0);
        SimDrive::Status on = drive.status();
        on.status_word |= power_on;
        drive.set_status(on);
        switch (c.cut) {
        case Cut::loss:
            ASSERT_TRUE(eventually([] { return !link_flags.A.test(flag_a::drive_answers); }, std::chrono::seconds(30)));
            drive.set_silent(false);
            ASSERT_TRUE(eventually([] { return link_flags.B.test(flag_b::new_image); }, std::chrono::seconds(30)));
            {
                _Dati_Drive live;
                take_new_image(live);
                end_new_image();
            }
            link_flags.B.set(flag_b::image_taken);
            feed.cmp_start();
            break;
        case Cut::reconnect:
            ASSERT_TRUE(link_disconnect());
            answer_timeout = timeout;
            drive.set_silent(false);
            ASSERT_TRUE(link_flags.C.test(flag_c::scope_configured));
            connect(115200);
            break;
        case Cut::new_capture:
            feed.cmp_stop();
            withdraw_capture_frames();
            drive.release_held_answer(); // piece 4, from before the Stop
            ASSERT_TRUE(eventually([] { return (stato_drive.load().status & power_on) != 0; }, std::chrono::seconds(30)));
            answer_timeout = timeout;
            feed.cmp_start();
            break;
        }
        // The drive hands out the pieces the ones before the cut lack: kept,
        // they would make a record of two moments (the power stage off).
        drive.set_status_slot(4);
        const auto before = polls();
        // The pieces up to 6 answered after the cut, and a frame after the last: its answer handled.
        ASSERT_TRUE(drive.wait_for([&](const std::vector<SimDrive::Frame>& frames) {
            const auto after = std::count_if(frames.begin(), frames.end(), [](const SimDrive::Frame& f) { return f.is_n(11); });
            return after - before >= c.pieces_after;
        }, patient()));
        EXPECT_NE(stato_drive.load().status & power_on, 0);
        feed.cmp_stop();
        ASSERT_TRUE(link_disconnect());
        answer_timeout = timeout;
    }
}

// Stop ends the polls, not what they asked for: the answer on the wire when
// Stop is pressed is shown (and so saved).
TEST_F(Streaming, StopKeepsWhatTheDriveSentBeforeIt)
{
    drive.set_scope_setup(8192, 1000, 1);
    drive.stream_scope(seed, 100000);
    connect(115200);
    // The held poll is still on the wire when Stop comes, however slow the
    // machine between the two.
    const std::uint32_t timeout = answer_timeout.load();
    answer_timeout = 60000;
    ScopeFeed feed(set_dat.scope, chart);
    feed.cmp_start();
    ASSERT_TRUE(eventually([&] { feed.diagram_feed_tick(); return chart.samples_fed() > 100; }, std::chrono::seconds(30)));
    drive.hold_next_answer(sub::scope_poll);
    ASSERT_TRUE(eventually([&] { feed.diagram_feed_tick(); return drive.holds_answer(); }, std::chrono::seconds(30)));
    feed.cmp_stop(); // as the window's Stop does
    withdraw_capture_frames();
    feed.diagram_feed_tick();
    const std::size_t at_stop = chart.samples_fed();
    drive.release_held_answer();
    EXPECT_TRUE(eventually([&] { feed.diagram_feed_tick(); return chart.samples_fed() > at_stop; },
                           std::chrono::seconds(30)));
    expect_signal(chart.shown());
    ASSERT_TRUE(link_disconnect());
    answer_timeout = timeout;
}
