// The whole program connected and idle: the main, terminal and alarm-list
// windows as the program starts them (offscreen), connected through the main
// window's own command to the simulated drive with the wire time emulated,
// the image read; then, for the measured time, nothing but the link's status
// polls and the windows' ticks. Prints the CPU the program spends, as a share
// of one core, next to its limit, and how it splits between the window thread
// and the link threads.
//
// Meanwhile, in the same process and the same time, a stock Modbus master
// (libmodbus, when built with it) polls a simulated drive of its own with an
// exchange as long on the wire as the status poll, at the rate the program
// polls: the program's CPU is printed next to that master's, so that a load
// that changes on the machine weighs on both alike. Each side's simulated
// drive, and the stock master's thread, are left out of the program's CPU.
// The time is taken in rounds of one second, and the ratio of the two is
// also given in the median round: on a loaded machine a burst of other work
// that lands in one round weighs on one side more than on the other.
//
//   app_idle_bench [seconds] [baud]     (default: 10 s at 57600)
#include "median.h"

#include "app/files/settings_file.h"
#include "app/form_allarmi.h"
#include "app/form_main.h"
#include "app/main_commands.h"
#include "app/modal.h"
#include "link/dialogs/form_terminal.h"
#include "link/dialogs/line_combos.h"
#include "link/records/image_defaults.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "pages/page_registry.h"
#include "print/param_print_commands.h"
#include "scope/form_oscx.h"
#include "platform/thread_priority.h"
#include "sim/sim_drive.h"

#ifdef LUNARO_BENCH_LIBMODBUS
#include <modbus.h>
#endif

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double cpu_share_target = 0.01; // of a core, the whole program connected and idle
constexpr int connect_bound_ms = 60000;
constexpr int round_ms = 1000;

constexpr double bits_per_byte = 11;       // start, 8 data, parity or second stop, stop
constexpr double poll_bytes = 6 + 34;      // the status poll and its answer

double cpu_seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs the event loop for ms, or until done holds; false when it never did.
// Without a condition nothing but one precise timer of ours runs meanwhile.
bool run_events(int ms, const std::function<bool()>& done = {})
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    QTimer check;
    if (done) {
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (done())
                loop.quit();
        });
        check.start(5);
    }
    loop.exec();
    return !done || done();
}

#ifdef LUNARO_BENCH_LIBMODBUS
constexpr int rate_ms = 1000; // the program's poll rate is taken over this time first
constexpr double peer_ratio_target = 1.25; // the whole program against the stock master
// Function 3 for 14 registers and its answer: 8 + 33 bytes, one more than the poll.
constexpr int peer_registers = 14;
constexpr double peer_bytes = 8 + 5 + 2 * peer_registers;

double thread_cpu_seconds(std::thread& thread)
{
    clockid_t clock{};
    return pthread_getcpuclockid(thread.native_handle(), &clock) == 0 ? cpu_seconds(clock) : 0.0;
}

// The stock master: reads the registers over and over, one exchange each
// period, the program's pace as last measured (back to back when an exchange
// takes longer), in a thread of its own at the link threads' priority,
// against a simulated drive of its own.
class ModbusPeer {
public:
    ModbusPeer(std::uint32_t baud, std::chrono::nanoseconds period);
    ~ModbusPeer();
    ModbusPeer(const ModbusPeer&) = delete;
    ModbusPeer& operator=(const ModbusPeer&) = delete;

    // False when it could not open its line or got no first answer.
    bool polling() const { return polling_.load(); }
    void clear_frames() { drive_.clear_frames(); }
    std::size_t exchanges() const { return drive_.frame_count(); }
    double master_cpu_seconds() { return thread_cpu_seconds(thread_); }
    double drive_cpu_seconds() const { return drive_.cpu_seconds(); }
    // The program's pace as last measured: the master keeps to it.
    void set_period(std::chrono::nanoseconds period) { period_ns_ = period.count(); }

private:
    void run(std::uint32_t baud);
    void poll(modbus_t* ctx);

    SimDrive drive_;
    std::atomic<bool> started_{false};
    std::atomic<bool> polling_{false};
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> period_ns_;
    std::thread thread_;
};

ModbusPeer::ModbusPeer(std::uint32_t baud, std::chrono::nanoseconds period) : period_ns_(period.count())
{
    drive_.set_baud(baud);
    thread_ = std::thread([this, baud] { run(baud); });
    while (!started_.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ModbusPeer::~ModbusPeer()
{
    stop_ = true;
    thread_.join();
}

void ModbusPeer::run(std::uint32_t baud)
{
    set_thread_priority(current_thread_id(), ThreadPriority::time_critical);
    modbus_t* ctx = modbus_new_rtu(drive_.slave_path().c_str(), static_cast<int>(baud), 'N', 8, 2);
    std::uint16_t values[peer_registers] = {};
    // The first exchange settles the line.
    polling_ = ctx && modbus_set_slave(ctx, 1) == 0 && modbus_connect(ctx) == 0
            && modbus_read_registers(ctx, 0, peer_registers, values) == peer_registers;
    started_ = true;
    if (polling_)
        poll(ctx);
    if (ctx) {
        modbus_close(ctx);
        modbus_free(ctx);
    }
}

void ModbusPeer::poll(modbus_t* ctx)
{
    using Clock = std::chrono::steady_clock; // CLOCK_MONOTONIC
    std::uint16_t values[peer_registers] = {};
    auto next = Clock::now();
    while (!stop_.load()) {
        modbus_read_registers(ctx, 0, peer_registers, values);
        next += std::chrono::nanoseconds(period_ns_.load());
        const auto now = Clock::now();
        if (next <= now) {
            next = now; // late: no burst to catch up
            continue;
        }
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(next.time_since_epoch()).count();
        const timespec at{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
    }
}

// The program's own poll period, taken while nothing else runs: the stock
// master's first pace.
std::chrono::nanoseconds poll_period(SimDrive& drive)
{
    drive.clear_frames();
    QElapsedTimer clock;
    clock.start();
    run_events(rate_ms);
    const auto polls = std::max<std::size_t>(drive.frame_count(), 1);
    return std::chrono::nanoseconds(clock.nsecsElapsed() / static_cast<qint64>(polls));
}
#endif

SimDrive::Image sane_image()
{
    _Dati_Drive image{};
    init_all_defaults(image, image);
    SimDrive::Image bytes;
    std::memcpy(bytes.data(), &image, bytes.size());
    return bytes;
}

// CPU seconds: the process, the window thread (this one), the program's
// simulated drive, and the stock master's thread and drive.
struct CpuClocks {
    double process = 0;
    double window = 0;
    double drive = 0;
    double peer = 0;
    double peer_drive = 0;

    // The program alone: the process but both simulated drives and the stock master.
    double program() const { return process - drive - peer - peer_drive; }
    CpuClocks operator-(const CpuClocks& o) const
    {
        return {process - o.process, window - o.window, drive - o.drive, peer - o.peer, peer_drive - o.peer_drive};
    }
};

// What one round took, and the exchanges of the program and of the stock master.
struct Round {
    double elapsed = 0;
    CpuClocks used;
    double exchanges = 0;
    double peer_exchanges = 0;
};

void print_program(std::uint32_t baud, const Round& all)
{
    const double link = all.used.program() - all.used.window;
    std::printf("whole program connected and idle at %u baud, %.1f s: %.1f exchanges/s (%g bytes each, %.1f %% of "
                "the wire)\n",
                baud, all.elapsed, all.exchanges / all.elapsed, poll_bytes,
                100 * all.exchanges * poll_bytes * bits_per_byte / baud / all.elapsed);
    std::printf("  CPU %.2f %% of a core (limit: at most %.0f %%): window thread %.2f %%, link threads %.2f %% "
                "(%.3f ms an exchange)\n",
                100 * all.used.program() / all.elapsed, 100 * cpu_share_target, 100 * all.used.window / all.elapsed,
                100 * link / all.elapsed, all.exchanges > 0 ? link * 1000 / all.exchanges : 0.0);
}

#ifdef LUNARO_BENCH_LIBMODBUS
// The program's CPU against the stock master's at the program's exchange
// rate: when the stock master cannot keep that pace, its CPU is taken as
// proportional to its exchanges.
double same_rate_ratio(const Round& r)
{
    if (r.used.peer <= 0 || r.peer_exchanges <= 0)
        return 0;
    return r.used.program() / (r.used.peer * r.exchanges / r.peer_exchanges);
}

void print_peer(const Round& all, const std::vector<Round>& rounds)
{
    std::printf("  libmodbus in the same time, reading %d registers (%g bytes) at the program's pace: %.1f exchanges/s, "
                "CPU %.2f %% of a core (%.3f ms an exchange)\n",
                peer_registers, peer_bytes, all.peer_exchanges / all.elapsed,
                100 * all.used.peer / all.elapsed, all.peer_exchanges > 0 ? all.used.peer * 1000 / all.peer_exchanges : 0.0);
    std::vector<double> ratios;
    for (const Round& r : rounds)
        if (const double ratio = same_rate_ratio(r); ratio > 0)
            ratios.push_back(ratio);
    std::printf("  the whole program at %.2f times libmodbus's CPU as measured; at the same rate %.2f over the whole "
                "time, %.2f in the median of %zu rounds (limit: at most %.2f)\n",
                all.used.peer > 0 ? all.used.program() / all.used.peer : 0.0, same_rate_ratio(all), median(ratios),
                ratios.size(), peer_ratio_target);
}
#endif

void measure_idle(SimDrive& drive, std::uint32_t baud, double seconds)
{
#ifdef LUNARO_BENCH_LIBMODBUS
    ModbusPeer peer(baud, poll_period(drive));
    if (!peer.polling())
        std::printf("libmodbus: no answer from its simulated drive\n");
    peer.clear_frames();
#endif
    drive.clear_frames();
    const auto read_clocks = [&] {
        CpuClocks now{cpu_seconds(CLOCK_PROCESS_CPUTIME_ID), cpu_seconds(CLOCK_THREAD_CPUTIME_ID), drive.cpu_seconds()};
#ifdef LUNARO_BENCH_LIBMODBUS
        now.peer = peer.master_cpu_seconds();
        now.peer_drive = peer.drive_cpu_seconds();
#endif
        return now;
    };
    const auto read_exchanges = [&] {
#ifdef LUNARO_BENCH_LIBMODBUS
        return std::pair{static_cast<double>(drive.frame_count()), static_cast<double>(peer.exchanges())};
#else
        return std::pair{static_cast<double>(drive.frame_count()), 0.0};
#endif
    };
    // Rounds of round_ms: the machine's other work that comes in one of them
    // is left out of the median.
    const int count = std::max(1, static_cast<int>(seconds * 1000 / round_ms + 0.5));
    std::vector<Round> rounds;
    const CpuClocks first = read_clocks();
    CpuClocks before = first;
    auto exchanges_before = read_exchanges();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        const qint64 start = clock.nsecsElapsed();
        run_events(round_ms);
        const CpuClocks after = read_clocks();
        const auto exchanges = read_exchanges();
        rounds.push_back({static_cast<double>(clock.nsecsElapsed() - start) * 1e-9, after - before,
                          exchanges.first - exchanges_before.first, exchanges.second - exchanges_before.second});
#ifdef LUNARO_BENCH_LIBMODBUS
        if (const Round& r = rounds.back(); r.exchanges > 0)
            peer.set_period(std::chrono::nanoseconds(static_cast<std::int64_t>(r.elapsed * 1e9 / r.exchanges)));
#endif
        before = after;
        exchanges_before = exchanges;
    }
    const Round all{static_cast<double>(clock.nsecsElapsed()) * 1e-9, before - first, exchanges_before.first,
                    exchanges_before.second};
    print_program(baud, all);
#ifdef LUNARO_BENCH_LIBMODBUS
    if (peer.polling())
        print_peer(all, rounds);
#else
    std::printf("  built without libmodbus: no stock master to compare with\n");
#endif
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const std::uint32_t baud = argc > 2 ? static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 57600;
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    // A folder of its own: the settings file, and a virtual port ttyV0 leading to the drive.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const fs::path root = fs::path(dir.path().toStdString()) / "ports";
    fs::create_directories(root / "sys");
    fs::create_directories(root / "dev");
    fs::create_directory_symlink("/dev/pts", root / "dev" / "pts");
    SimDrive drive;
    drive.set_image(sane_image());
    drive.set_baud(baud);
    fs::create_symlink(drive.slave_path(), root / "dev" / "ttyV0");
    set_port_scan_roots(root / "sys", root / "dev");
    set_connect_dev_root(root / "dev");
    load_set_dat();
    std::strcpy(set_dat.port_name, "ttyV0");
    set_dat.baud_rate = baud;
    save_set_dat();
    // Nobody to answer a box: each one is taken as read.
    set_modal_message_hook([](const MessageRequest& request) {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
        return int(QMessageBox::Ok);
    });
    set_dialog_hook([](QDialog&) { return int(QDialog::Accepted); });

    install_pages();
    install_oscx_hooks();
    install_print_commands();
    int status = 1;
    {
        TForm_main main_window;
        TForm_terminal terminal;
        TForm_allarmi alarm_list;
        main_window.show();
        run_events(connect_bound_ms, [] { return !link_flags.A.test(flag_a::offline_to_draw); });
        main_window.BitBtn_connect->click();
        if (!run_events(connect_bound_ms, [&] {
                return link_flags.B.test(flag_b::image_taken) && main_window.BitBtn_carica_default->isEnabled();
            })) {
            std::printf("app_idle_bench: the drive's image was not taken within %d s\n", connect_bound_ms / 1000);
        } else {
            measure_idle(drive, baud, seconds);
            status = 0;
        }
        main_window.BitBtn_disconnect->click();
        run_events(100);
    }
    set_modal_message_hook({});
    set_dialog_hook({});
    return status;
}
