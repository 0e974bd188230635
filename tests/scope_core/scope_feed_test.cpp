/*
 * Feeds a ScopeFeed with raw samples and drive answers given as bytes, and checks what reaches a
 * recording chart and which frames are queued for the drive. The settings, capture flags, link
 * flags and ring positions are globals, so the fixture sets them before each test and tidies up
 * after it. A test fills the settings, makes the feed, starts the capture, puts samples in the
 * ring and ticks, which moves them to the chart. Everything runs on one thread: an emptying of the
 * ring that the feed asks for stays pending until the next put, a configure answer or
 * cmp_ring_serve_reset carries it out.
 */
#include "scope/capture/scope_feed.h"

#include "app/files/settings_file.h"
#include "link/answer_scope.h"
#include "link/frames.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "link/records/scope_variables.h"
#include "link/scope_stream.h"
#include "support/link_gates.h"
#include "scope_core/recording_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class Feed : public ::testing::Test {
protected:
    // Copied when the fixture is built, before SetUp overwrites the global settings, and put back
    // in TearDown.
    _Set_Dat saved = set_dat;
    RecordingChart chart;
    // Declared after the chart it is built on, so it is destroyed first.
    std::unique_ptr<ScopeFeed> feed;

    void SetUp() override
    {
        open_link_gates();
        link_flags.B.set(flag_b::image_taken);
        set_dat_fill_defaults(set_dat, 1);
        capture_on = 0;
        capture_status = 0;
        capture_ack = 0;
        ring_read = 0;
        ring_write = 0;
        // Serves a request that may still be pending; left standing, it would drop the first
        // samples of the test.
        cmp_ring_serve_reset(ring_reset::on_configure);
    }
    void TearDown() override
    {
        cmp_ring_serve_reset(ring_reset::on_configure);
        capture_on = 0;
        capture_status = 0;
        capture_ack = 0;
        reset_link_records();
        set_dat = saved;
    }

    // The trigger watches channel 0 (a plain 1/1 signal) in -100 .. 100, level 0.
    scope_settings& trigger_on_channel_0(std::uint8_t mode, std::uint32_t window, float time_fraction,
                                         std::uint8_t flags)
    {
        // The level is a fraction of the range: -100 + 0.5 * 200 = 0. The settings are returned by
        // reference so a test can alter them before it makes the feed.
        auto& s = set_dat.scope;
        s.trigger_mode = mode;
        s.window_length = window;
        s.trigger_time_fraction = time_fraction;
        s.trigger_flags = flags;
        s.trigger_channel = 0;
        s.trigger_y_min = -100;
        s.trigger_y_max = 100;
        s.trigger_decimals = 0;
        s.trigger_level_fraction = 0.5f;
        return s;
    }
    // Called after the trigger settings are filled in; a second call replaces the earlier feed.
    void make_feed() { feed = std::make_unique<ScopeFeed>(set_dat.scope, chart); }

    static void configure_answer(std::uint16_t current_base = 1000, std::uint8_t voltage_mode = 1)
    {
        // Numbers go low byte first: 0xE8, 0x03 is 1000. The current base follows in the same
        // order, then the voltage mode.
        const std::uint8_t payload[5] = {0xE8, 0x03, std::uint8_t(current_base), std::uint8_t(current_base >> 8),
                                         voltage_mode};
        rx_n_scope_setup(payload, 5);
    }
    // Start, as the drive answers it.
    void start()
    {
        // cmp_start queues the configure frame, which is taken out here so that later checks of
        // the queue see only their own frames. The answer then sets capture_on and empties the
        // ring.
        feed->cmp_start();
        take_queued();
        configure_answer();
    }
    static void put(std::int32_t ch0)
    {
        const std::int32_t s[4] = {ch0, 0, 0, 0};
        cmp_ring_put(s);
    }
    // One sample per tick, so a loop can stop at the very sample that changes the trigger state.
    void put_and_tick(std::int32_t ch0)
    {
        put(ch0);
        feed->diagram_feed_tick();
    }
    static std::vector<double> channel_0(const std::vector<scope_point>& points)
    {
        std::vector<double> v;
        for (const auto& p : points)
            v.push_back(p[0]);
        return v;
    }
};

TEST_F(Feed, EveryTriggeredWindowIsWholeAndConsecutiveWithABacklog)
{
    for (const std::uint8_t flags : {trigger_flag::rising, std::uint8_t(trigger_flag::rising | trigger_flag::dynamic)}) {
        SCOPED_TRACE(flags & trigger_flag::dynamic ? "dynamic" : "whole window at once");
        // Both passes share the fixture's chart; without a fresh one, the windows of the first
        // pass would be counted again in the second.
        chart = RecordingChart{};
        auto& s = trigger_on_channel_0(mode_automatic, 20000, 0.5f, flags);
        s.trigger_y_min = 0;
        s.trigger_y_max = 30000;
        make_feed();
        ASSERT_FLOAT_EQ(feed->trigger_level(), 15000.0f);
        // The capture is switched on directly, without a configure answer, so the ring positions
        // are set to zero by hand.
        capture_on = 1;
        ring_read = 0;
        ring_write = 0;
        // A sawtooth 0..29999 arriving 37 samples an answer, the display ticking after each.
        std::int32_t n = 0;
        while (n < 100000) {
            // Batches of 37 do not line up with the period or the window, so triggers and window
            // ends fall inside a batch. The loop stops after 2703 batches, at 100011 samples.
            for (int i = 0; i < 37; ++i, ++n)
                put(n % 30000);
            feed->diagram_feed_tick();
        }
        std::size_t whole = 0;
        for (const auto& w : chart.windows) {
            if (w.empty())
                continue;
            // 10000 samples before the trigger, the trigger itself and 10000 after it. The trigger
            // therefore sits at index 10000, and each window should run from 5000 to 25000.
            ASSERT_EQ(w.size(), 20001u);
            EXPECT_EQ(w[10000][0], 15000.0);
            for (std::size_t i = 1; i < w.size(); ++i)
                ASSERT_EQ(w[i][0], std::fmod(w[i - 1][0] + 1, 30000.0)) << "sample " << i;
            ++whole;
        }
        // Triggers come one period of 30000 apart; the next would be at 105000, beyond the last
        // sample.
        EXPECT_EQ(whole, 3u); // triggers at 15000, 45000 and 75000
    }
}

TEST_F(Feed, TriggerSlopeAndLevelTable)
{
    constexpr std::optional<std::uint32_t> none;
    struct Case {
        const char* what;
        bool rising;
        std::vector<std::int32_t> samples; // arriving at once after a start
        // The ring position at which the feed fires, which equals the index in samples because the
        // ring is empty after a start; none means it stays armed.
        std::optional<std::uint32_t> trigger_at;
    };
    // A sample equal to the level triggers a rising slope, even as the very first one (0, 0), but
    // a signal that begins above the level (1, 2) does not. Each list has seven samples, as
    // one-shot mode searches only once it has more than the pretrigger of 5.
    const Case cases[] = {
        {"rising on the 0 of -1, 0", true, {-1, 0, 5, 5, 5, 5, 5}, 1},
        {"rising at once on 0, 0", true, {0, 0, 5, 5, 5, 5, 5}, 0},
        {"rising not on 1, 2", true, {1, 2, 3, 4, 5, 6, 7}, none},
        {"falling on the -1 of 1, -1", false, {1, -1, -5, -5, -5, -5, -5}, 1},
        {"falling not on -1, 1", false, {-1, 1, 2, 3, 4, 5, 6}, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 10 * 0.55 = 5.5, which the feed cuts to a pretrigger of 5.
        trigger_on_channel_0(mode_one_shot, 10, 0.55f, c.rising ? trigger_flag::rising : 0);
        make_feed();
        ASSERT_EQ(feed->pretrigger(), 5u);
        ASSERT_EQ(feed->trigger_level(), 0.0f);
        start();
        for (const auto v : c.samples)
            put(v);
        feed->diagram_feed_tick();
        // Seven samples cannot complete a window of 11, so a trigger that was found still shows as
        // fired, not as done.
        EXPECT_EQ(feed->trigger_state(), c.trigger_at ? trigger_fired : trigger_armed);
        if (c.trigger_at) {
            EXPECT_EQ(ring_read.load(), *c.trigger_at);
        }
    }
}

TEST_F(Feed, OneShotRearmWaitsForMoreThanThePretriggerAutomaticSearchesAtOnce)
{
    struct Case {
        std::uint8_t mode;
        int samples_to_trigger_again;
    };
    for (const auto& c : {Case{mode_one_shot, 6}, Case{mode_automatic, 1}}) {
        SCOPED_TRACE(int(c.mode));
        trigger_on_channel_0(c.mode, 10, 0.55f, trigger_flag::rising);
        make_feed();
        start();
        // A signal standing at the level triggers on the first sample searched.
        int pushed = 0;
        // The limit of 100 ends the loop with a failed check, rather than a hang, if the feed does
        // not fire.
        while (feed->trigger_state() != trigger_fired && pushed < 100)
            put_and_tick(0), ++pushed;
        ASSERT_EQ(pushed, 6);
        // The trigger sample and 5 after it complete the window of 11.
        for (int i = 0; i < 5; ++i)
            put_and_tick(0);
        ASSERT_EQ(chart.shown().size(), 11u);
        // One-shot stays done until it is told to search again, while automatic arms itself as
        // soon as the window is complete.
        EXPECT_EQ(feed->trigger_state(), c.mode == mode_one_shot ? trigger_done : trigger_armed);
        if (c.mode == mode_one_shot) {
            // One more sample at the level, which would fire an armed trigger, must change nothing
            // in the done state.
            put_and_tick(0);
            EXPECT_EQ(feed->trigger_state(), trigger_done);
            feed->retrigger();
        }
        pushed = 0;
        while (feed->trigger_state() != trigger_fired && pushed < 100)
            put_and_tick(0), ++pushed;
        // One-shot again waits for 5 + 1 = 6 samples after retrigger, whereas automatic fires on
        // the next one.
        EXPECT_EQ(pushed, c.samples_to_trigger_again);
    }
}

TEST_F(Feed, ForceInOneShotShowsOneWindowFromTheNextSampleThenStops)
{
    trigger_on_channel_0(mode_one_shot, 10, 0.55f, trigger_flag::rising);
    make_feed();
    start();
    for (int i = 0; i < 20; ++i)
        put(-50); // never reaches the level
    feed->diagram_feed_tick();
    ASSERT_EQ(feed->trigger_state(), trigger_armed);

    // The request only marks the 20 old samples for dropping; the next put removes them, so the
    // tick in between must feed nothing.
    feed->force_trigger();
    feed->diagram_feed_tick(); // the stale samples wait for the receive thread to drop them
    EXPECT_EQ(chart.samples_fed(), 0u);
    for (std::int32_t v = 100; v < 111; ++v) {
        put_and_tick(v);
        // The sizes go from 1 at v = 100 to 10 at v = 109. The eleventh sample completes the
        // window, which is compared as a whole below.
        if (v < 110) {
            EXPECT_EQ(chart.shown().size(), std::size_t(v - 99)) << "shown while it fills";
        }
    }
    EXPECT_EQ(feed->trigger_state(), trigger_done);
    const std::vector<double> window = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110};
    EXPECT_EQ(channel_0(chart.shown()), window);
    // A sample after the window is complete must neither be added nor start a new window.
    put_and_tick(111);
    EXPECT_EQ(feed->trigger_state(), trigger_done);
    EXPECT_EQ(channel_0(chart.shown()), window);
}

TEST_F(Feed, RollingFeedsEverySampleInPhysicalUnitsAndTheChartFollowsTheSettings)
{
    auto& s = set_dat.scope;
    s.trigger_mode = mode_rolling;
    s.ch[0].variable = 2; // 600000 / 65536
    s.ch[1].variable = 4; // current, scaled by the drive's answer
    s.ch[2].variable = 5; // voltage
    s.ch[3].variable = 1;
    make_feed();
    configure_answer(1000, 2);
    // The same raw value gives different results by signal: 65536 becomes 600000 on channel 0 and
    // 905.1 on channel 1. With voltage mode 2, the 7 becomes 3.5, and the plain signal keeps its
    // sign at -3.
    const std::int32_t raw[4] = {65536, 65536, 7, -3};
    cmp_ring_put(raw);
    cmp_ring_put(raw);
    feed->diagram_feed_tick();
    ASSERT_EQ(chart.shown().size(), 2u);
    EXPECT_EQ(chart.shown()[1], (scope_point{600000.0, 905.1, 3.5, -3.0}));
    EXPECT_EQ(chart.chart_marks, (scope_marks{20000, 10000, 0.0}));
    EXPECT_EQ(ring_read.load(), ring_write.load());

    // Nothing new: nothing fed, nothing redrawn.
    const int redraws = chart.redraws;
    feed->diagram_feed_tick();
    EXPECT_EQ(chart.redraws, redraws);
    EXPECT_EQ(chart.shown().size(), 2u);
    // Neither after the drive's end flag.
    cmp_ring_put(raw);
    // The sample is already in the ring when the end flag is set, so the flag alone keeps it from
    // the chart.
    capture_status = capture_bit::ended;
    feed->diagram_feed_tick();
    EXPECT_EQ(chart.shown().size(), 2u);
}

TEST_F(Feed, ConfigureAnswerScalesCurrentAndVoltage)
{
    struct Case {
        Bytes payload;
        double current_of_65536;
        std::uint32_t voltage_den;
    };
    // The second base is 0xFFFF, the largest that fits in 16 bits: 65536 * 5931557 / 6553600 =
    // 59315.57. The last byte is the voltage divisor, so 800 reads as 800 or 400.
    const Case cases[] = {
        {{0xE8, 0x03, 0xE8, 0x03, 0x01}, 905.1, 1},
        {{0xE8, 0x03, 0xFF, 0xFF, 0x02}, 65536.0 * 5931557 / 6553600, 2},
    };
    set_dat.scope.ch[0].variable = 4;
    set_dat.scope.ch[1].variable = 5;
    make_feed();
    for (const auto& c : cases) {
        // The feed was made before the loop, so it has to pick up each new scale without being
        // made again.
        rx_n_scope_setup(c.payload.data(), std::uint16_t(c.payload.size()));
        EXPECT_DOUBLE_EQ(feed->raw_to_physical(65536, 0), c.current_of_65536);
        EXPECT_EQ(cmp_variable[5].scale.load().scale_den, c.voltage_den);
        EXPECT_DOUBLE_EQ(feed->raw_to_physical(800, 1), 800.0 / c.voltage_den);
    }
}

TEST_F(Feed, StartAfterStopIgnoresTheOldCapturesLateAnswer)
{
    make_feed();
    feed->cmp_start();
    EXPECT_EQ(take_queued(), (std::vector<Bytes>{{0x01, 0x6E, 0x07, 0x0C, 0x01, 0x02, 0x03, 0x04, 0x00, 0x38, 0x70}}));
    configure_answer();
    ASSERT_EQ(capture_on, 1);
    // An ack and a sample left by the first capture, so that anything carried over into the second
    // would show below.
    capture_ack = 700;
    const std::int32_t sample[4] = {1, 2, 3, 4};
    cmp_ring_put(sample);

    feed->cmp_stop();
    EXPECT_EQ(capture_on, 0);
    // Started but not yet answered: this is the gap in which an answer meant for the old capture
    // can still arrive.
    feed->cmp_start();
    take_queued();
    // The answer to a poll sent before the stop: samples and a status piece.
    Bytes late = {0x00, 1, 2, 3, 4};
    late.resize(late.size() + 20, 0x00);
    rx_n_scope_data(late.data(), std::uint16_t(late.size()));
    feed->diagram_feed_tick();
    EXPECT_EQ(chart.samples_fed(), 0u);

    configure_answer();
    // The configure answer serves the pending request, so both ring positions are back at zero and
    // the old sample is gone.
    EXPECT_EQ(ring_write.load(), 0u);
    EXPECT_EQ(ring_read.load(), 0u);
    ASSERT_TRUE(queue_scope_poll());
    EXPECT_EQ(take_queued(), (std::vector<Bytes>{{0x01, 0x6E, 0x04, 0x0B, 0x00, 0x00, 0x98, 0xF1}}));
}

TEST_F(Feed, BufferOverflowQuestion)
{
    struct Case {
        std::uint8_t status;
        bool answer;
        int asked;
        std::size_t frames_queued;
    };
    const Case cases[] = {
        {0x00, true, 0, 0},              // nothing to ask
        {capture_bit::ended, false, 1, 0}, // No: stopped, chart emptied
        {capture_bit::ended, true, 1, 1},  // Yes: configured again
    };
    // One feed serves all the cases, so the guard against asking twice has to be released after
    // the No for the Yes case to ask again.
    make_feed();
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        capture_status = c.status;
        const int resets = chart.resets;
        int asked = 0;
        feed->buffer_overflow_question([&] {
            ++asked;
            // If this inner call asked too, its callback would raise the count to 2 and the check
            // below would fail.
            feed->buffer_overflow_question([&] { return ++asked, true; }); // a second timer event meanwhile
            return c.answer;
        });
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(capture_status & capture_bit::ended, 0);
        // The chart is reset once per question, whichever way it is answered; only a Yes also
        // queues a frame and requests a ring reset.
        EXPECT_EQ(chart.resets, resets + c.asked);
        EXPECT_EQ(take_queued().size(), c.frames_queued);
        EXPECT_EQ(cmp_ring_reset_pending(), c.frames_queued ? ring_reset::on_configure : ring_reset::none);
        // No configure answer arrives in this test, so the request is served by hand and the next
        // case starts with none pending.
        cmp_ring_serve_reset(ring_reset::on_configure);
    }
}

TEST_F(Feed, ACaptureTheLinkDroppedStartsAgainAndIsCountedUntilTheNextStart)
{
    const Bytes configure = {0x01, 0x6E, 0x07, 0x0C, 0x01, 0x02, 0x03, 0x04, 0x00, 0x38, 0x70};
    struct Case { const char* what; bool capturing; std::size_t resets; std::vector<Bytes> queued; bool noted; };
    const Case cases[] = {
        {"capturing: chart emptied, configured again", true, 1, {configure}, true},
        {"stopped meanwhile: nothing", false, 0, {}, false},
    };
    make_feed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        put_and_tick(5);
        ASSERT_EQ(chart.shown().size(), 1u);
        // A running capture gets a poll into the queue, which the restart has to throw away; the
        // other case is stopped before the drop is noticed.
        if (c.capturing)
            ASSERT_TRUE(queue_scope_poll());
        else
            feed->cmp_stop();
        // Taken after the stop, so a reset made by cmp_stop itself is not counted as a restart.
        const std::size_t resets = chart.resets;
        // Imitates what the link leaves behind when it drops a capture; the next tick has to act
        // on it.
        link_flags.C.clear(flag_c::scope_configured);
        link_flags.C.set(flag_c::capture_dropped);
        feed->diagram_feed_tick();
        // The drop flag is used up in both cases, or a stopped capture would be restarted by a
        // later tick.
        EXPECT_FALSE(link_flags.C.test(flag_c::capture_dropped));
        EXPECT_EQ(link_flags.C.test(flag_c::capture_restarted), c.noted);
        EXPECT_EQ(capture_restarts, c.capturing ? 1u : 0u);
        EXPECT_EQ(chart.resets - resets, c.resets);
        EXPECT_EQ(take_queued(), c.queued); // the poll is gone with the old capture
        EXPECT_EQ(cmp_ring_reset_pending(), c.capturing ? ring_reset::on_configure : ring_reset::none);
        feed->cmp_start();
        EXPECT_FALSE(link_flags.C.test(flag_c::capture_restarted));
        EXPECT_EQ(capture_restarts, 0u);
        // Clears what cmp_start has just left, the queued frame and the pending ring reset, and
        // switches the capture off for the next case.
        take_queued();
        cmp_ring_serve_reset(ring_reset::on_configure);
        capture_on = 0;
    }
}

TEST_F(Feed, ModeChangeEmptiesTheRingBeforeTheNextSampleOnlyForAnotherMode)
{
    trigger_on_channel_0(mode_rolling, 10, 0.5f, trigger_flag::rising);
    make_feed();
    capture_on = 1;
    put(1);
    put(2);
    // Choosing the mode already in use must request nothing, so both waiting samples still reach
    // the chart.
    feed->change_trigger_mode(mode_rolling);
    feed->diagram_feed_tick();
    EXPECT_EQ(chart.samples_fed(), 2u);
    put(3);
    // The setting changes at once, but the ring is only marked for emptying; sample 3 stays unread
    // until then.
    feed->change_trigger_mode(mode_automatic);
    EXPECT_EQ(set_dat.scope.trigger_mode, mode_automatic);
    feed->diagram_feed_tick();
    EXPECT_EQ(ring_read.load(), 2u); // untouched while the request waits
    // This put first empties the ring and then stores the 4, so the write position is 1 and not 4.
    put(4);
    EXPECT_EQ(ring_write.load(), 1u); // emptied, then the new sample
}

} // namespace
