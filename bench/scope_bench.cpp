// The scope capture against the simulated drive with a baud rate emulated,
// sampling every 1 ms (a stream that needs most of a 57600 line): samples
// made and received per second, bytes per sample, the line's use next to
// what it can carry, the highest fill of the drive's buffer, the samples
// lost; then the polls a second next to what the line carries of such
// exchanges, the other requests a second (a clean line needs none), and the
// chart's median lag behind the drive's sampling. Each rate runs the full
// signal (at 57600 it needs more than the line carries: the drive's backlog
// grows whatever the link does) and one with less noise that needs 88 % of
// a 57600 line; the light stream runs again with every 20th poll request
// lost on the line: its polls a second beside the clean line's, and the
// status requests it cost next to the requests lost.
//
//   scope_bench [seconds per rate] [baud...]     (default: 5 s; 57600 115200)
//   scope_bench 300 57600                        (the backlog over 5 minutes)
#include "app/files/settings_file.h"
#include "link/answer_scope.h"
#include "link/frame_n.h"
#include "link/link_control.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "link/serial_link.h"
#include "platform/tick.h"
#include "scope/capture/scope_feed.h"
#include "sim/sim_drive.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr double bits_per_byte = 11;
constexpr double answer_payload = 248; // sample bytes in a full answer
constexpr double exchange_bytes = 267; // the 8-byte poll and its full 259-byte answer
constexpr std::uint32_t seed = 0xBE4C4;
constexpr std::uint16_t drive_modulus = 8192;
// The signal's noise for a stream that needs 88 % of a 57600 line (4.3 bytes a sample).
constexpr std::int32_t light_noise = 12;

// Counts the samples that arrive in the signal's order; any other is lost.
class CountingChart : public ScopeSink {
public:
    explicit CountingChart(std::int32_t signal_noise) : noise(signal_noise) {}
    const std::int32_t noise;
    std::uint32_t in_order = 0;
    std::uint32_t out_of_order = 0;
    std::vector<std::chrono::steady_clock::time_point> fed_at; // per sample in order

    void add_sample(const scope_point& values) override
    {
        std::int32_t raw[4];
        sim_scope::signal(seed, in_order, raw, noise);
        if (values[0] == raw[0] && values[1] == raw[1] && values[2] == raw[2] && values[3] == raw[3]) {
            ++in_order;
            fed_at.push_back(std::chrono::steady_clock::now());
        } else {
            ++out_of_order;
        }
    }
    void clear_samples() override {}
    void reset() override {}
    void redraw() override {}
    scope_marks marks() const override { return marks_; }
    void set_marks(const scope_marks& m) override { marks_ = m; }
    void state_changed() override {}

private:
    scope_marks marks_;
};

// Milliseconds from the drive's making of each sample to the chart's taking it, the median.
double median_lag_ms(const CountingChart& chart, const sim_scope::StreamStats& stats)
{
    std::vector<double> lags;
    lags.reserve(chart.fed_at.size());
    for (std::size_t n = 0; n < chart.fed_at.size(); ++n) {
        const auto made = stats.configured_at + stats.period * static_cast<long>(n + 1);
        lags.push_back(std::chrono::duration<double, std::milli>(chart.fed_at[n] - made).count());
    }
    if (lags.empty())
        return 0;
    std::nth_element(lags.begin(), lags.begin() + static_cast<long>(lags.size() / 2), lags.end());
    return lags[lags.size() / 2];
}

bool image_in()
{
    return link_flags.B.test(flag_b::new_image);
}

// Polls a second; every `lose_every`-th poll request lost on the line (0: none).
double measure(std::uint32_t baud, double seconds, std::int32_t noise, int lose_every = 0)
{
    const auto samples = static_cast<std::uint32_t>(seconds * 1000);
    SimDrive drive;
    drive.set_recording(false);
    drive.set_baud(baud);
    drive.set_scope_setup(drive_modulus, 1000, 1);
    drive.stream_scope(seed, samples, noise);
    const std::filesystem::path path = drive.slave_path();
    const std::uint32_t connect_start = tick_ms();
    bool connected = link_connect(path.filename().string(), baud, Parity::none, path.parent_path());
    while (connected && !image_in())
        if (tick_ms() - connect_start > 60000)
            connected = false;
        else
            sleep_ms(1);
    if (!connected) {
        std::printf("%8u  no connection\n", baud);
        link_disconnect();
        return 0;
    }
    _Dati_Drive live;
    take_new_image(live);
    end_new_image();
    link_flags.B.set(flag_b::image_taken);

    CountingChart chart(noise);
    ScopeFeed feed(set_dat.scope, chart);
    drive.set_recording(true); // the capture's own requests only
    drive.lose_requests(sub::scope_poll, lose_every);
    feed.cmp_start();
    const auto start = std::chrono::steady_clock::now();
    const auto limit = start + std::chrono::duration<double>(seconds * 2 + 5);
    while (chart.in_order + chart.out_of_order < samples && std::chrono::steady_clock::now() < limit
           && !(capture_status.load() & capture_bit::ended)) {
        feed.diagram_feed_tick();
        sleep_ms(1);
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto stats = drive.scope_stream_stats();
    const auto frames = drive.frames();
    feed.cmp_stop();
    link_disconnect();
    capture_status = 0;

    const double capacity = baud / bits_per_byte * answer_payload / exchange_bytes;
    const double bytes_per_sample = stats.samples_made ? double(stats.bytes_made) / stats.samples_made : 0;
    const double used = stats.bytes_acknowledged / elapsed;
    std::printf("%8u  %5d  %9.0f  %9.0f  %9.2f  %8.0f  %8.0f  %5.1f %%  %9zu  %6u%s\n", baud, int(noise), stats.samples_made / elapsed,
                chart.in_order / elapsed, bytes_per_sample, used, capacity, 100.0 * used / capacity, stats.highest_fill,
                samples - chart.in_order, stats.overflowed ? "  (drive buffer overflow)" : "");

    // Polls and their limit: what the line carries of poll exchanges of the
    // answer length seen (an 8-byte poll, an answer of 11 bytes and its samples).
    const double polls = stats.polls / elapsed;
    const double answer_bytes = stats.polls ? 11.0 + double(stats.bytes_acknowledged) / stats.polls : 11.0;
    const double poll_limit = baud / bits_per_byte / (8.0 + answer_bytes);
    std::size_t others = 0;
    for (const auto& f : frames)
        others += f.is_n(11) ? 0 : 1;
    if (lose_every == 0) {
        std::printf("%8s  polls/s %6.1f of %6.1f the line carries (%5.1f %%, limit 90 %%)  other requests/s %4.1f (the "
                    "set-up and its first answer's check)  median lag %6.1f ms (limit 100)\n",
                    "", polls, poll_limit, 100.0 * polls / poll_limit, double(others) / elapsed,
                    median_lag_ms(chart, stats));
        return polls;
    }
    // The drive records only the requests it took.
    const std::size_t lost = stats.polls / static_cast<std::size_t>(lose_every - 1);
    const auto status = std::count_if(frames.begin(), frames.end(), [](const SimDrive::Frame& f) { return f.is_n(2); });
    std::printf("%8s  every %dth poll request lost: polls/s %6.1f  status requests %zu for %zu lost (limit %zu)\n", "",
                lose_every, polls, std::size_t(status), lost, 2 * lost);
    return polls;
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    std::vector<std::uint32_t> bauds;
    for (int i = 2; i < argc; ++i)
        bauds.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10)));
    if (bauds.empty())
        bauds = {57600, 115200};

    set_dat_fill_defaults(set_dat, 1);
    set_dat.slave_address = 1;
    const std::uint8_t plain[4] = {1, 6, 7, 8}; // raw x 1 / 1: what arrives is what was made
    for (int c = 0; c < 4; ++c)
        set_dat.scope.ch[c].variable = plain[c];
    set_dat.scope.trigger_mode = mode_rolling;
    link_init();
    std::printf("scope capture at 1 ms, %g s of samples per rate, drive buffer below %u bytes\n", seconds,
                unsigned(drive_modulus));
    std::printf("limit: 0 lost; line capacity for samples = baud / %g x %g / %g\n", bits_per_byte, answer_payload,
                exchange_bytes);
    std::printf("%8s  %5s  %9s  %9s  %9s  %8s  %8s  %7s  %9s  %6s\n", "baud", "noise", "made/s", "taken/s", "B/sample", "B/s",
                "cap B/s", "use", "peak fill", "lost");
    for (const auto baud : bauds) {
        measure(baud, seconds, sim_scope::full_noise);
        const double clean = measure(baud, seconds, light_noise);
        const double lossy = measure(baud, seconds, light_noise, 20);
        std::printf("%8s  polls/s with every 20th request lost %6.1f beside %6.1f on the clean line (%5.1f %%)\n", "",
                    lossy, clean, clean > 0 ? 100.0 * lossy / clean : 0.0);
    }
    ser_shutdown();
    return 0;
}
