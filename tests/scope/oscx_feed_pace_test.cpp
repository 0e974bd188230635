// The scope window's display feed ticks at the screen's pace, many samples a
// tick: none of them is lost to the chart or to the trigger.
#include "oscx_fixture.h"
#include "support/test_time.h"

#include "scope/capture/scope_feed.h"
#include "sim/sim_scope.h"

#include <QAction>
#include <algorithm>

namespace {

constexpr std::uint32_t seed = 11;
constexpr std::uint32_t streamed = 3000;
constexpr int noise_channel = 2;
constexpr std::uint16_t whole_stream_buffer = 60000; // bytes; the stream makes some 17 000

bool wait_for(const std::function<bool()>& done, int ms = 30000)
{
    return QTest::qWaitFor(done, scaled_ms(ms));
}

std::array<std::int32_t, 4> drive_sample(std::uint32_t n)
{
    std::array<std::int32_t, 4> raw{};
    sim_scope::signal(seed, n, raw.data());
    return raw;
}

// The first streamed sample of the noise channel that reaches its highest value.
std::uint32_t first_peak()
{
    std::uint32_t peak = 0;
    for (std::uint32_t n = 1; n < streamed; ++n)
        if (drive_sample(n)[noise_channel] > drive_sample(peak)[noise_channel])
            peak = n;
    return peak;
}

class OscxFeedPace : public OscxTest {
protected:
    void SetUp() override
    {
        OscxTest::SetUp();
        const std::uint8_t plain[4] = {1, 6, 7, 8}; // raw x 1 / 1
        for (int c = 0; c < 4; ++c)
            set_dat.scope.ch[c].variable = plain[c];
    }

    // Opens the window on a drive that streams the seeded signal and starts a capture.
    TForm_Oscx* start_capture()
    {
        TForm_Oscx* window = open_window();
        connect_drive();
        // A buffer that holds the whole stream: however late a busy machine
        // polls, the drive loses none of it, and the feed is what is tested.
        drive.set_scope_setup(whole_stream_buffer, 0, 1);
        drive.stream_scope(seed, streamed);
        EXPECT_TRUE(wait_for([&] { return window->Menu_cmp_start->isEnabled(); }));
        window->Menu_cmp_start->trigger();
        return window;
    }

    // The chart's samples equal the drive's from sample `first` on.
    static void expect_drive_samples(const Diagramx& chart, std::uint32_t first)
    {
        std::uint32_t n = first;
        for (std::uint32_t slot = chart.head; slot != chart.tail; slot = chart.ring_add(slot, 1), ++n) {
            const auto raw = drive_sample(n);
            for (std::uint8_t c = 0; c < 4; ++c)
                ASSERT_EQ(chart.slot_value(slot, c), double(raw[c])) << "sample " << n << ", channel " << c;
        }
    }
};

} // namespace

TEST_F(OscxFeedPace, RollingTakesEverySampleTheDriveMade)
{
    set_dat.scope.trigger_mode = mode_rolling;
    TForm_Oscx* window = start_capture();
    ASSERT_TRUE(wait_for([&] {
        return window->scope_chart->diagram_sample_count() == streamed || link_flags.C.test(flag_c::capture_restarted);
    })) << window->scope_chart->diagram_sample_count() << " samples of " << drive.scope_stream_stats().samples_made
        << (drive.scope_stream_stats().overflowed ? ", the drive's buffer overflowed" : "")
        << ", capture " << int(capture_on.load()) << ", link " << int(link_state()) << ", flags C "
        << int(link_flags.C.load()) << texts.join(QStringLiteral("; ")).toStdString();
    if (link_flags.C.test(flag_c::capture_restarted))
        GTEST_SKIP() << "the link dropped the capture and started it again: the chart began anew";
    expect_drive_samples(*window->scope_chart, 0);
}

TEST_F(OscxFeedPace, ASoftwareTriggerFiresOnAOneSampleSpike)
{
    // One shot, rising to the highest value of the noise, which its first
    // sample there reaches alone, from below and back: the window starts on it.
    const std::uint32_t peak = first_peak();
    const std::int32_t top = drive_sample(peak)[noise_channel];
    ASSERT_GT(peak, 0u);
    ASSERT_LT(peak + 51, streamed);
    ASSERT_LT(drive_sample(peak - 1)[noise_channel], top);
    ASSERT_LT(drive_sample(peak + 1)[noise_channel], top);
    auto& s = set_dat.scope;
    s.trigger_mode = mode_one_shot;
    s.window_length = 50;
    s.trigger_time_fraction = 0.0f;
    s.trigger_flags = trigger_flag::rising;
    s.trigger_channel = noise_channel;
    s.trigger_decimals = 0;
    s.trigger_y_min = top;
    s.trigger_y_max = top + 100;
    s.trigger_level_fraction = 0.0f;

    TForm_Oscx* window = start_capture();
    ASSERT_EQ(window->feed()->trigger_level(), float(top));
    ASSERT_TRUE(wait_for([&] { return window->feed()->trigger_state() == trigger_done; }));
    EXPECT_EQ(window->scope_chart->diagram_sample_count(), 51u);
    expect_drive_samples(*window->scope_chart, peak);
}
