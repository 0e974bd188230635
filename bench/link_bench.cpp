// The drive link against the simulated drive with a baud rate emulated: how
// many status polls are answered per second, next to what the wire alone
// allows for the same frames, and how long each exchange takes beyond the
// wire's own time (the threads, the pseudo-terminal, the time-outs).
//
//   link_bench [seconds per rate] [baud...]     (default: 3 s; 9600 .. 115200)
#include "link/link_control.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/serial_link.h"
#include "platform/tick.h"
#include "sim/sim_drive.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr double bits_per_byte = 11;        // start, 8 data, parity or second stop, stop
constexpr double poll_bytes = 6 + 34;       // status request and its answer

bool wait_until(bool (*condition)(), int timeout_ms)
{
    const std::uint32_t start = tick_ms();
    while (!condition()) {
        if (tick_ms() - start > static_cast<std::uint32_t>(timeout_ms))
            return false;
        sleep_ms(1);
    }
    return true;
}

bool image_in()
{
    return link_flags.B.test(flag_b::new_image);
}

void measure(std::uint32_t baud, double seconds)
{
    SimDrive drive;
    drive.set_recording(false);
    drive.set_baud(baud);
    const std::filesystem::path path = drive.slave_path();
    if (!link_connect(path.filename().string(), baud, Parity::none, path.parent_path())
        || !wait_until(image_in, 60000)) {
        std::printf("%8u  no connection\n", baud);
        link_disconnect();
        return;
    }
    _Dati_Drive live;
    take_new_image(live);
    end_new_image();

    app.answered_frames = 0;
    const auto start = std::chrono::steady_clock::now();
    sleep_ms(static_cast<std::uint32_t>(seconds * 1000));
    const unsigned answered = app.answered_frames.load();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    link_disconnect();

    const double rate = answered / elapsed;
    const double wire_ms = poll_bytes * bits_per_byte * 1000.0 / baud;
    const double exchange_ms = answered > 0 ? elapsed * 1000.0 / answered : 0;
    std::printf("%8u  %10.1f  %10.1f  %9.2f  %9.2f  %9.2f\n", baud, rate, 1000.0 / wire_ms, exchange_ms, wire_ms,
                exchange_ms - wire_ms);
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    std::vector<std::uint32_t> bauds;
    for (int i = 2; i < argc; ++i)
        bauds.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10)));
    if (bauds.empty())
        bauds = {9600, 19200, 38400, 57600, 115200};

    set_dat.slave_address = 1;
    link_init();
    std::printf("status polls (%g + %g bytes, %g bits a byte), %g s per rate\n", 6.0, poll_bytes - 6,
                bits_per_byte, seconds);
    std::printf("%8s  %10s  %10s  %9s  %9s  %9s\n", "baud", "answers/s", "wire max/s", "ms/exch", "wire ms",
                "beyond ms");
    for (const auto baud : bauds)
        measure(baud, seconds);
    ser_shutdown();
    return 0;
}
