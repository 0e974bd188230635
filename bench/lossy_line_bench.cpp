// What a request lost on the line costs, beside the clean line, against the
// simulated drive with the wire time emulated: the longest pause of the live
// values around one lost status request, the share of the drive's status
// answers whose live values were shown with every 20th status request lost,
// the sends an edit takes after a write request was lost, and the status
// answers a second with every fifth answer garbled. The drive's
// speed moves every millisecond, so each status answer carries a new one.
//
//   lossy_line_bench [seconds per run] [baud...]   (default: 4 s; 9600, 57600, 115200)
#include "wait_until.h"

#include "link/frame_n.h"
#include "link/frames.h"
#include "link/link_control.h"
#include "link/records/drive_image.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/serial_link.h"
#include "link/tx_queue.h"
#include "platform/tick.h"
#include "sim/sim_drive.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool connect(SimDrive& drive, std::uint32_t baud)
{
    drive.set_baud(baud);
    const std::filesystem::path path = drive.slave_path();
    if (!link_connect(path.filename().string(), baud, Parity::none, path.parent_path())
        || !wait_until([] { return link_flags.B.test(flag_b::new_image); }, 60000))
        return false;
    take_new_image(drive_image[image_live]);
    end_new_image();
    return true;
}

// The live values' changes over `seconds` while the drive's speed moves;
// `fault` is called once, a quarter of the way in.
struct Live {
    double shown_share = 0; // of the status answers the drive sent
    double longest_pause_s = 0;
    double answers_per_s = 0;
};

Live watch_live(SimDrive& drive, double seconds, const std::function<void()>& fault)
{
    SimDrive::Status status;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto last_change = start;
    bool faulted = false;
    int changes = 0;
    double longest = 0;
    std::int16_t seen = stato_drive.load().speed;
    drive.clear_frames();
    for (auto now = start; now < end; now = Clock::now()) {
        ++status.speed;
        drive.set_status(status);
        if (!faulted && now - start > (end - start) / 4) {
            fault();
            faulted = true;
        }
        const std::int16_t speed = stato_drive.load().speed;
        if (speed != seen) {
            seen = speed;
            ++changes;
            longest = std::max(longest, std::chrono::duration<double>(now - last_change).count());
            last_change = now;
        }
        sleep_ms(1);
    }
    const auto frames = drive.frames();
    const auto answers = std::count_if(frames.begin(), frames.end(), [](const SimDrive::Frame& f) { return f.is_n(sub::status); });
    return {answers > 0 ? double(changes) / double(answers) : 0, longest, double(answers) / seconds};
}

std::size_t writes_of_an_edit(SimDrive& drive, bool lose_one_before)
{
    _Dati_Drive& live = drive_image[image_live];
    if (lose_one_before)
        drive.lose_requests(sub::write_param, 1, 1);
    ++live.limite_cor1;
    send_param(&live.limite_cor1, 2);
    wait_until([] { return queue_count() == 0; }, 30000);
    drive.clear_frames();
    ++live.PID_speed_kp;
    send_param(&live.PID_speed_kp, 2);
    wait_until([] { return queue_count() == 0; }, 30000);
    const auto frames = drive.frames();
    return static_cast<std::size_t>(
        std::count_if(frames.begin(), frames.end(), [](const SimDrive::Frame& f) { return f.is_n(sub::write_param); }));
}

void measure(std::uint32_t baud, double seconds)
{
    SimDrive drive;
    if (!connect(drive, baud)) {
        std::printf("%8u  no link\n", baud);
        link_disconnect();
        return;
    }
    const double pause_limit = baud <= 9600 ? 3.0 : 1.0;
    const Live clean = watch_live(drive, seconds, [] {});
    const Live one_lost = watch_live(drive, seconds, [&] { drive.lose_requests(sub::status, 1, 1); });
    drive.lose_requests(sub::status, 20);
    const Live every_20th = watch_live(drive, seconds, [] {});
    drive.lose_requests(sub::status, 0);
    drive.garble_every(5);
    const Live garbled = watch_live(drive, seconds, [] {});
    drive.garble_every(0);
    const std::size_t clean_writes = writes_of_an_edit(drive, false);
    const std::size_t lossy_writes = writes_of_an_edit(drive, true);
    link_disconnect();
    std::printf("%8u  %6.1f %%  %9.2f s  %7.2f s (limit %.0f s)  %6.1f %% (limit 90 %%)  %4zu  %4zu (limit 2)  %5.1f %% "
                "(limit 50 %%)\n",
                baud, 100 * clean.shown_share, clean.longest_pause_s, one_lost.longest_pause_s, pause_limit,
                100 * every_20th.shown_share, clean_writes, lossy_writes,
                100 * garbled.answers_per_s / clean.answers_per_s);
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 4.0;
    std::vector<std::uint32_t> bauds;
    for (int i = 2; i < argc; ++i)
        bauds.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10)));
    if (bauds.empty())
        bauds = {9600, 57600, 115200};
    set_dat.slave_address = 1;
    link_init();
    std::printf("live values: the share of the status answers shown and the longest pause on a clean line, the\n"
                "longest pause with one status request lost, the share shown with every 20th lost; sends of an\n"
                "edit, clean and after a lost write request; status answers a second with every 5th garbled,\n"
                "of the clean line's\n");
    std::printf("%8s  %8s  %11s  %22s  %22s  %4s  %4s  %18s\n", "baud", "shown", "pause", "pause, one lost",
                "shown, every 20th lost", "edit", "lost", "garbled");
    for (const auto baud : bauds)
        measure(baud, seconds);
    ser_shutdown();
    return 0;
}
