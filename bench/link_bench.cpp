// The drive link against the simulated drive with the wire time emulated,
// next to a stock Modbus master (libmodbus, when built with it) reading one
// register in a loop on the same simulated line: answers per second, the
// share of what the wire alone allows, the time each exchange takes beyond
// the wire's own time (and that less the simulated drive's own lateness in
// answering, which it measures), and the CPU spent per exchange and per
// second of the connected link.
//
//   link_bench [seconds per rate] [baud...]     (default: 3 s; 9600 .. 115200)
#include "link/link_control.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/serial_link.h"
#include "platform/thread_priority.h"
#include "platform/tick.h"
#include "sim/sim_drive.h"

#ifdef LUNARO_BENCH_LIBMODBUS
#include <modbus.h>
#endif

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double bits_per_byte = 11;     // start, 8 data, parity or second stop, stop
constexpr double poll_bytes = 6 + 34;    // status request and its answer
constexpr double register_bytes = 8 + 7; // function 3 for one register and its answer

// Targets: no more time beyond the wire than the stock master at these rates,
// and this share of the wire at 57600.
constexpr double wire_share_target_57600 = 0.93;
constexpr double cpu_share_target = 0.01; // of a core, connected and idle

double cpu_seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Figures {
    double answers_per_s = 0;
    double wire_ms = 0;
    double beyond_ms = 0;
    double share = 0;
    double cpu_ms_per_exchange = 0;
    double cpu_share = 0;
    double sim_late_us = 0;
    bool ok = false;
};

Figures figures(double answered, double elapsed, double bytes, std::uint32_t baud, double cpu, const SimDrive& drive)
{
    Figures f;
    f.ok = answered > 0;
    f.answers_per_s = answered / elapsed;
    f.wire_ms = bytes * bits_per_byte * 1000.0 / baud;
    f.beyond_ms = f.ok ? elapsed * 1000.0 / answered - f.wire_ms : 0;
    f.share = f.answers_per_s * f.wire_ms / 1000.0;
    f.cpu_ms_per_exchange = f.ok ? cpu * 1000.0 / answered : 0;
    f.cpu_share = cpu / elapsed;
    f.sim_late_us = std::chrono::duration<double, std::micro>(drive.mean_send_lateness()).count();
    return f;
}

bool image_in()
{
    return link_flags.B.test(flag_b::new_image);
}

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

// The link's own CPU: the whole process but the simulated drive's thread and
// this thread, which only sleeps.
Figures measure_link(std::uint32_t baud, double seconds)
{
    SimDrive drive;
    drive.set_recording(false);
    drive.set_baud(baud);
    drive.run_realtime();
    const std::filesystem::path path = drive.slave_path();
    if (!link_connect(path.filename().string(), baud, Parity::none, path.parent_path()) || !wait_until(image_in, 60000)) {
        link_disconnect();
        return {};
    }
    _Dati_Drive live;
    take_new_image(live);
    end_new_image();

    app.answered_frames = 0;
    const double process0 = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double self0 = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
    const double sim0 = drive.cpu_seconds();
    const auto start = Clock::now();
    sleep_ms(static_cast<std::uint32_t>(seconds * 1000));
    const unsigned answered = app.answered_frames.load();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = (cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - process0) - (cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - self0)
                     - (drive.cpu_seconds() - sim0);
    link_disconnect();
    return figures(answered, elapsed, poll_bytes, baud, cpu, drive);
}

#ifdef LUNARO_BENCH_LIBMODBUS
Figures measure_libmodbus(std::uint32_t baud, double seconds)
{
    SimDrive drive;
    drive.set_recording(false);
    drive.set_baud(baud);
    drive.run_realtime();
    // The same priority as the link's threads: the two masters compete alike.
    set_thread_priority(pthread_self(), ThreadPriority::time_critical);
    modbus_t* ctx = modbus_new_rtu(drive.slave_path().c_str(), static_cast<int>(baud), 'N', 8, 2);
    if (!ctx || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
        if (ctx)
            modbus_free(ctx);
        return {};
    }
    std::uint16_t value = 0;
    modbus_read_registers(ctx, 0, 1, &value); // the first exchange settles the line
    unsigned answered = 0;
    const double self0 = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    while (Clock::now() < end)
        if (modbus_read_registers(ctx, 0, 1, &value) == 1)
            ++answered;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - self0;
    modbus_close(ctx);
    modbus_free(ctx);
    set_thread_priority(pthread_self(), ThreadPriority::normal);
    return figures(answered, elapsed, register_bytes, baud, cpu, drive);
}
#endif

// Beyond the wire, less what the simulated drive itself was late.
double own_ms(const Figures& f)
{
    return f.beyond_ms - f.sim_late_us / 1000.0;
}

void print_row(const char* who, std::uint32_t baud, const Figures& f)
{
    if (!f.ok) {
        std::printf("%8u  %-9s  no exchange\n", baud, who);
        return;
    }
    std::printf("%8u  %-9s  %9.1f  %7.1f %%  %8.3f  %9.3f  %8.1f  %9.3f  %9.3f  %8.2f %%\n", baud, who,
                f.answers_per_s, 100 * f.share, f.wire_ms, f.beyond_ms, f.sim_late_us, own_ms(f), f.cpu_ms_per_exchange,
                100 * f.cpu_share);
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
    std::printf("lunapp: status polls (%g + %g bytes); libmodbus: one register (%g + %g bytes); %g bits a byte, %g s per rate\n",
                6.0, poll_bytes - 6, 8.0, register_bytes - 8, bits_per_byte, seconds);
    std::printf("%8s  %-9s  %9s  %9s  %8s  %9s  %8s  %9s  %9s  %10s\n", "baud", "master", "answers/s", "of wire",
                "wire ms", "beyond ms", "sim late", "own ms", "cpu ms/ex", "cpu/core");
    std::printf("%8s  %-9s  %9s  %9s  %8s  %9s  %8s  %9s  %9s  %10s\n", "", "", "", "", "", "", "us", "", "", "");
    for (const auto baud : bauds) {
        const Figures link = measure_link(baud, seconds);
        print_row("lunapp", baud, link);
#ifdef LUNARO_BENCH_LIBMODBUS
        const Figures peer = measure_libmodbus(baud, seconds);
        print_row("libmodbus", baud, peer);
        if (link.ok && peer.ok && (baud == 57600 || baud == 115200))
            std::printf("%8s  beyond the wire: lunapp %.3f ms (own %.3f), libmodbus %.3f ms (own %.3f) "
                        "(limit: no more than libmodbus)\n",
                        "", link.beyond_ms, own_ms(link), peer.beyond_ms, own_ms(peer));
#endif
        if (link.ok && baud == 57600)
            std::printf("%8s  share of the wire %.1f %% (limit: at least %.0f %%); link CPU %.2f %% of a core "
                        "connected and idle (limit: the whole program at most %.0f %%)\n",
                        "", 100 * link.share, 100 * wire_share_target_57600, 100 * link.cpu_share,
                        100 * cpu_share_target);
    }
#ifndef LUNARO_BENCH_LIBMODBUS
    std::printf("built without libmodbus: no stock master to compare with\n");
#endif
    ser_shutdown();
    return 0;
}
