// The drive link against the simulated drive with the wire time emulated,
// next to a stock Modbus master (libmodbus, when built with it) on the same
// simulated line: answers per second, the share of what the wire alone
// allows, the time each exchange takes beyond the wire's own time (and that
// less the simulated drive's own lateness in answering, which it measures),
// and the CPU spent per exchange and per second of the connected link.
//
// libmodbus reads one register in a loop, and also as many registers as make
// its exchange as long on the wire as lunapp's status poll: on a machine where
// waking a thread after a longer sleep costs more, only that row compares like
// with like. The masters take turns in short rounds, so that a machine whose
// load changes meanwhile weighs on each alike; the median comes from the
// simulated drive's own arrival times of the requests, and leaves out the
// exchanges that the machine's other work delayed.
//
//   link_bench [seconds per round] [baud...]   (default: 1 s, 8 rounds; 9600 .. 115200)
//   LINK_BENCH_ROUNDS=n sets the rounds.
#include "median.h"
#include "wait_until.h"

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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double bits_per_byte = 11;     // start, 8 data, parity or second stop, stop
constexpr double poll_bytes = 6 + 34;    // status request and its answer
// Function 3 for n registers and its answer.
constexpr double register_bytes(int n)
{
    return 8 + 5 + 2 * n;
}
// As many registers as make an exchange as long as lunapp's poll on the wire.
constexpr int poll_sized_registers = 14;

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

// What one master did in its rounds.
struct Tally {
    double answered = 0;
    double elapsed = 0;
    double cpu = 0;
    double sim_late_us_sum = 0; // the drive's lateness, weighted by the answers
    std::vector<double> periods_ms; // between requests, as the drive saw them come
};

// The drive's records as the measured time begins, and what they hold at its end.
void begin_round(SimDrive& drive)
{
    drive.clear_frames();
}

void end_round(const SimDrive& drive, double answered, double elapsed, double cpu, Tally& tally)
{
    tally.answered += answered;
    tally.elapsed += elapsed;
    tally.cpu += cpu;
    tally.sim_late_us_sum += answered * std::chrono::duration<double, std::micro>(drive.mean_send_lateness()).count();
    const auto frames = drive.frames();
    for (std::size_t i = 1; i < frames.size(); ++i)
        tally.periods_ms.push_back(std::chrono::duration<double, std::milli>(frames[i].at - frames[i - 1].at).count());
}

struct Figures {
    double answers_per_s = 0;
    double wire_ms = 0;
    double beyond_ms = 0;
    double median_beyond_ms = 0;
    double share = 0;
    double cpu_ms_per_exchange = 0;
    double cpu_share = 0;
    double sim_late_us = 0;
    bool ok = false;
};

// The exchange rate comes from the drive's own arrival times of the requests:
// a count of answers in a fixed time is off by up to one exchange a round,
// which at 9600 baud is more than the time beyond the wire itself.
Figures figures(const Tally& t, double bytes, std::uint32_t baud)
{
    Figures f;
    f.ok = t.answered > 0 && !t.periods_ms.empty();
    if (!f.ok)
        return f;
    const double period_ms = std::accumulate(t.periods_ms.begin(), t.periods_ms.end(), 0.0)
                           / static_cast<double>(t.periods_ms.size());
    f.answers_per_s = 1000.0 / period_ms;
    f.wire_ms = bytes * bits_per_byte * 1000.0 / baud;
    f.beyond_ms = period_ms - f.wire_ms;
    f.median_beyond_ms = median(t.periods_ms) - f.wire_ms;
    f.share = f.wire_ms / period_ms;
    f.cpu_share = t.cpu / t.elapsed;
    f.cpu_ms_per_exchange = f.cpu_share * period_ms;
    f.sim_late_us = t.sim_late_us_sum / t.answered;
    return f;
}

bool image_in()
{
    return link_flags.B.test(flag_b::new_image);
}

SimDrive::Clock::time_point round_end(double seconds)
{
    return SimDrive::Clock::now() + std::chrono::duration_cast<SimDrive::Clock::duration>(std::chrono::duration<double>(seconds));
}

// The link's own CPU: the whole process but the simulated drive's thread and
// this thread, which only sleeps.
void measure_link(std::uint32_t baud, double seconds, Tally& tally)
{
    SimDrive drive;
    drive.set_baud(baud);
    const std::filesystem::path path = drive.slave_path();
    if (!link_connect(path.filename().string(), baud, Parity::none, path.parent_path()) || !wait_until(image_in, 60000)) {
        link_disconnect();
        return;
    }
    _Dati_Drive live;
    take_new_image(live);
    end_new_image();

    begin_round(drive);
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
    end_round(drive, answered, elapsed, cpu, tally);
}

#ifdef LUNARO_BENCH_LIBMODBUS
void measure_libmodbus(std::uint32_t baud, double seconds, int registers, Tally& tally)
{
    SimDrive drive;
    drive.set_baud(baud);
    // The same priority as the link's threads: the two masters compete alike.
    set_thread_priority(current_thread_id(), ThreadPriority::time_critical);
    modbus_t* ctx = modbus_new_rtu(drive.slave_path().c_str(), static_cast<int>(baud), 'N', 8, 2);
    if (!ctx || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
        if (ctx)
            modbus_free(ctx);
        set_thread_priority(current_thread_id(), ThreadPriority::normal);
        return;
    }
    std::uint16_t values[poll_sized_registers] = {};
    modbus_read_registers(ctx, 0, registers, values); // the first exchange settles the line
    begin_round(drive);
    unsigned answered = 0;
    const double self0 = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
    const auto start = Clock::now();
    const auto end = round_end(seconds);
    while (Clock::now() < end)
        if (modbus_read_registers(ctx, 0, registers, values) == registers)
            ++answered;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - self0;
    modbus_close(ctx);
    modbus_free(ctx);
    set_thread_priority(current_thread_id(), ThreadPriority::normal);
    end_round(drive, answered, elapsed, cpu, tally);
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
    std::printf("%8u  %-9s  %9.1f  %7.1f %%  %8.3f  %9.3f  %9.3f  %8.1f  %9.3f  %9.3f  %8.2f %%\n", baud, who,
                f.answers_per_s, 100 * f.share, f.wire_ms, f.beyond_ms, f.median_beyond_ms, f.sim_late_us, own_ms(f),
                f.cpu_ms_per_exchange, 100 * f.cpu_share);
}

void print_header(double seconds, int rounds)
{
    std::printf("lunapp: status polls (%g + %g bytes); libmodbus: one register (%g + %g bytes); libmb x%d: %d registers "
                "(%g + %g bytes, as long as lunapp's poll)\n%g bits a byte; %d rounds of %g s per master, taken in turn\n",
                6.0, poll_bytes - 6, 8.0, register_bytes(1) - 8, poll_sized_registers, poll_sized_registers, 8.0,
                register_bytes(poll_sized_registers) - 8, bits_per_byte, rounds, seconds);
    std::printf("%8s  %-9s  %9s  %9s  %8s  %9s  %9s  %8s  %9s  %9s  %10s\n", "baud", "master", "answers/s", "of wire",
                "wire ms", "beyond ms", "median ms", "sim late", "own ms", "cpu ms/ex", "cpu/core");
    std::printf("%8s  %-9s  %9s  %9s  %8s  %9s  %9s  %8s  %9s  %9s  %10s\n", "", "", "", "", "", "(mean)", "beyond", "us",
                "", "", "");
}

void measure_rate(std::uint32_t baud, double seconds, int rounds)
{
    Tally link;
#ifdef LUNARO_BENCH_LIBMODBUS
    Tally one;
    Tally poll_sized;
#endif
    for (int round = 0; round < rounds; ++round) {
        measure_link(baud, seconds, link);
#ifdef LUNARO_BENCH_LIBMODBUS
        measure_libmodbus(baud, seconds, 1, one);
        measure_libmodbus(baud, seconds, poll_sized_registers, poll_sized);
#endif
    }
    const Figures lunapp = figures(link, poll_bytes, baud);
    print_row("lunapp", baud, lunapp);
#ifdef LUNARO_BENCH_LIBMODBUS
    const Figures peer = figures(one, register_bytes(1), baud);
    const Figures peer_sized = figures(poll_sized, register_bytes(poll_sized_registers), baud);
    print_row("libmodbus", baud, peer);
    print_row("libmb x14", baud, peer_sized);
    if (lunapp.ok && peer.ok && peer_sized.ok && (baud == 57600 || baud == 115200))
        std::printf("%8s  beyond the wire, mean (median): lunapp %.3f (%.3f) ms, libmodbus %.3f (%.3f) ms, "
                    "libmb x14 %.3f (%.3f) ms (limit: lunapp no more than libmodbus)\n",
                    "", lunapp.beyond_ms, lunapp.median_beyond_ms, peer.beyond_ms, peer.median_beyond_ms,
                    peer_sized.beyond_ms, peer_sized.median_beyond_ms);
#endif
    if (lunapp.ok && baud == 57600)
        std::printf("%8s  share of the wire %.1f %%, at the median exchange %.1f %% (limit: at least %.0f %%); "
                    "link CPU %.2f %% of a core connected and idle (limit: the whole program at most %.0f %%, "
                    "see app_idle_bench)\n",
                    "", 100 * lunapp.share, 100 * lunapp.wire_ms / (lunapp.wire_ms + lunapp.median_beyond_ms),
                    100 * wire_share_target_57600, 100 * lunapp.cpu_share, 100 * cpu_share_target);
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
    const char* rounds_env = std::getenv("LINK_BENCH_ROUNDS");
    const int rounds = std::max(1, rounds_env ? std::atoi(rounds_env) : 8);
    std::vector<std::uint32_t> bauds;
    for (int i = 2; i < argc; ++i)
        bauds.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10)));
    if (bauds.empty())
        bauds = {9600, 19200, 38400, 57600, 115200};

    set_dat.slave_address = 1;
    link_init();
    print_header(seconds, rounds);
    for (const auto baud : bauds)
        measure_rate(baud, seconds, rounds);
#ifndef LUNARO_BENCH_LIBMODBUS
    std::printf("built without libmodbus: no stock master to compare with\n");
#endif
    ser_shutdown();
    return 0;
}
