#include "app/files/settings_file.h"
#include "link/answer_match.h"
#include "link/answer_scope.h"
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
        // An answer's samples are shown once the next answer finds the chain intact.
        const std::uint8_t status_only[5] = {0x07, 0, 0, 0, 0};
        rx_n_scope_data(status_only, 5);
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
    static bool eventually(Condition condition, std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            sleep_ms(1);
        }
        return true;
    }

    void connect(std::uint32_t baud)
    {
        drive.set_baud(baud);
        const std::filesystem::path path = drive.slave_path();
        ASSERT_TRUE(link_connect(path.filename().string(), baud, Parity::none, path.parent_path()));
        ASSERT_TRUE(eventually([] { return link_flags.B.test(flag_b::new_image); }, std::chrono::seconds(30)));
        _Dati_Drive live;
        take_new_image(live);
        end_new_image();
        link_flags.B.set(flag_b::image_taken);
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
            return chart.samples_fed() >= count;
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(all_in) << chart.samples_fed() << " samples";
    // Polls go on; nothing more may come.
    ASSERT_TRUE(drive.wait_for_frames(drive.frames().size() + 20, patient()));
    feed.diagram_feed_tick();
    EXPECT_EQ(capture_status.load() & capture_bit::ended, 0);
    EXPECT_FALSE(drive.scope_stream_stats().overflowed);
    ASSERT_EQ(chart.windows.size(), 1u);
    EXPECT_EQ(chart.shown().size(), count);
    expect_signal(chart.shown());
    feed.cmp_stop();
}

TEST_F(Streaming, ALateOrRepeatedPollAnswerIsNeverDecodedTwice)
{
    constexpr std::uint32_t count = 5000;
    struct Case {
        const char* name;
        int hold_every;   // a poll answer 240 ms late, past the 200 ms time-out
        int repeat_every; // a stale repeat of the last poll answer before the answer
        bool restarts;
    };
    const Case cases[] = {
        {"late answer every 150 polls", 150, 0, false},
        {"stale repeat", 0, 150, true},
    };
    // A name of this process's own: the same test may run beside it.
    const std::filesystem::path saved
        = std::filesystem::temp_directory_path() / ("lunaro-streaming-" + std::to_string(::getpid()) + ".qvz");
    set_dat.scope.period_index = 1; // 2 ms: what 57600 baud carries of this signal
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive.set_scope_setup(8192, 1000, 1);
        drive.stream_scope(seed, count);
        drive.hold_poll_answers(c.hold_every, std::chrono::milliseconds(240));
        drive.repeat_poll_answers(c.repeat_every);
        connect(57600);
        RecordingChart shown;
        ScopeFeed feed(set_dat.scope, shown);
        const std::uint32_t late = late_answers();
        feed.cmp_start();
        bool restarted = false;
        const bool all_in = eventually(
            [&] {
                feed.diagram_feed_tick();
                if (link_flags.C.test(flag_c::capture_restarted) && !restarted) {
                    restarted = true;
                    drive.repeat_poll_answers(0);
                }
                return shown.shown().size() >= count;
            },
            std::chrono::seconds(60 * test_time_scale()));
        ASSERT_TRUE(all_in) << shown.shown().size() << " samples";
        EXPECT_EQ(restarted, c.restarts);
        EXPECT_EQ(shown.windows.size(), c.restarts ? 2u : 1u);
        if (!c.restarts)
            EXPECT_GT(late_answers(), late); // dropped while the line settled
        EXPECT_EQ(capture_status.load() & capture_bit::ended, 0);
        // Whatever was shown before a restart was exact too.
        for (const auto& window : shown.windows)
            expect_signal(window);

        ASSERT_FALSE(write_scope_file(saved, set_dat.scope, shown.shown()));
        const ScopeFileRead file = read_scope_file(saved);
        ASSERT_EQ(file.content.status, ScopeFileStatus::ok);
        ASSERT_EQ(file.content.samples.size(), count);
        expect_signal(file.content.samples);
        feed.cmp_stop();
        ASSERT_TRUE(link_disconnect());
    }
    std::filesystem::remove(saved);
}
