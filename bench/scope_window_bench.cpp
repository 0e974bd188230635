// The scope window itself, its own feed and chart, against the simulated drive
// on a line emulated at 115200 baud, sampling every 1 ms: channel 1 a ramp
// that rises without end (with noise), 2 a sine, 3 noise, 4 a square wave.
// For the window's default size and for 1280 x 1000: the share of a core the
// window's thread takes with the scope open and not capturing, while the
// 20000-sample window fills in rolling mode, and once it is full and rolls
// on; each next to its limit. The figure is the thread's CPU time over the
// wall time of the phase (nothing subtracted). Beside it, how many whole
// drawings the phase made and how many a second (where they are dear, the
// chart shows fewer frames than the screen), the share of the plot image's
// pixels they drew again (a new scale draws the plot and only the axes it
// moves), and the share of the plot's pixels a paint copied to the screen (a
// frame shows only the pixels it changed).
//
//   scope_window_bench [seconds per phase] [baud]     (defaults 5 and 115200)
#include "app/files/settings_file.h"
#include "app/modal.h"
#include "link/answer_scope.h"
#include "link/link_control.h"
#include "link/records/drive_image.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "link/serial_link.h"
#include "scope/diagramx.h"
#include "scope/form_oscx.h"
#include "sim/sim_drive.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace {

constexpr std::uint32_t seed = 0x42A;
constexpr double idle_limit = 3.0;

double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void run_events(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window thread's share of a core over `seconds` of its event loop.
double share(double seconds)
{
    QElapsedTimer wall;
    const double cpu = thread_cpu_ms();
    wall.start();
    run_events(int(seconds * 1000));
    return 100 * (thread_cpu_ms() - cpu) / double(wall.elapsed());
}

// What the chart drew during a phase: its whole drawings, and the share of
// their plot images' pixels that they drew again.
struct Drawn {
    std::uint32_t wholes = 0;
    std::uint64_t pixels = 0;
    std::uint32_t paints = 0;
    std::uint64_t painted = 0;
};

Drawn drawn_so_far(const Diagramx& chart)
{
    return {chart.whole_drawings, chart.whole_drawing_pixels, chart.plot_paints, chart.plot_painted_pixels};
}

void report(const char* phase, QSize size, double percent, double limit, const Diagramx& chart, Drawn before,
            double seconds)
{
    const Drawn now = drawn_so_far(chart);
    const std::uint32_t wholes = now.wholes - before.wholes;
    const double image = double(chart.plot_picture().width()) * chart.plot_picture().height();
    const double drawn = wholes > 0 ? 100 * double(now.pixels - before.pixels) / (image * wholes) : 0;
    const std::uint32_t paints = now.paints - before.paints;
    const double painted = paints > 0 ? 100 * double(now.painted - before.painted) / (image * paints) : 0;
    std::printf("%-26s %4d x %-4d  window thread %5.1f %% of a core   limit %4.0f %%  %-6s  (%u whole drawings, "
                "%.0f a second, %.0f %% of their pixels drawn; %u paints, %.0f %% of the plot each)\n",
                phase, size.width(), size.height(), percent, limit, percent <= limit ? "within" : "OVER", wholes,
                wholes / seconds, drawn, paints, painted);
}

bool connect_drive(SimDrive& drive, std::uint32_t baud)
{
    const std::filesystem::path path = drive.slave_path();
    if (!link_connect(path.filename().string(), baud, Parity::none, path.parent_path()))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!link_flags.B.test(flag_b::new_image)) {
        if (waited.elapsed() > 60000)
            return false;
        run_events(5);
    }
    take_new_image(drive_image[image_live]);
    end_new_image();
    link_flags.B.set(flag_b::image_taken);
    return true;
}

void measure(TForm_Oscx& window, QSize size, double limit, double seconds)
{
    window.resize(size);
    run_events(300);
    const QSize shown = window.size();
    Diagramx& chart = *window.scope_chart;

    Drawn before = drawn_so_far(chart);
    report("scope open, not capturing", shown, share(seconds), idle_limit, chart, before, seconds);

    window.BitBtn_cmp_startClick();
    run_events(1000);
    before = drawn_so_far(chart);
    report("rolling, window filling", shown, share(seconds), limit, chart, before, seconds);
    // The window of 20000 samples is full 20 s after the start.
    QElapsedTimer full;
    full.start();
    while (chart.diagram_sample_count() <= set_dat.scope.window_length && full.elapsed() < 40000)
        run_events(200);
    run_events(500);
    before = drawn_so_far(chart);
    report("rolling, window full", shown, share(seconds), limit, chart, before, seconds);
    window.BitBtn_cmp_stopClick();
    run_events(500);
    if (capture_status.load() & capture_bit::ended)
        std::printf("  the drive's buffer overflowed: the figures above are not of a steady capture\n");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 5.0;
    const auto baud = static_cast<std::uint32_t>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 115200);

    // The window saves its settings when it closes: into a folder of its own.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    set_modal_message_hook([](const MessageRequest&) { return int(QMessageBox::No); });
    set_dat_fill_defaults(set_dat, 1);
    set_dat.slave_address = 1;
    const std::uint8_t plain[4] = {1, 6, 7, 8}; // raw x 1 / 1
    for (int c = 0; c < 4; ++c)
        set_dat.scope.ch[c].variable = plain[c];
    set_dat.scope.trigger_mode = mode_rolling;
    link_init();

    SimDrive drive;
    drive.set_recording(false);
    drive.set_baud(baud);
    drive.set_scope_setup(8192, 1000, 1);
    drive.stream_scope(seed, 10'000'000);
    if (!connect_drive(drive, baud)) {
        std::printf("no connection to the simulated drive\n");
        return 1;
    }
    std::printf("scope window at %u baud, sampling every 1 ms, %g s a phase; window of %u samples\n", baud, seconds,
                unsigned(set_dat.scope.window_length));
    open_oscx();
    TForm_Oscx& window = *Form_Oscx;
    run_events(500);
    measure(window, window.size(), 10.0, seconds);
    measure(window, QSize(1280, 1000), 15.0, seconds);
    window.close();
    run_events(100);
    link_disconnect();
    ser_shutdown();
    return 0;
}
