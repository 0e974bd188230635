// The whole program connected and idle: the main, terminal and alarm-list
// windows as the program starts them (offscreen), connected through the main
// window's own command to the simulated drive with the wire time emulated,
// the image read; then, for the measured time, nothing but the link's status
// polls and the windows' ticks. Prints the CPU the program spends, as a share
// of one core, next to its limit, and how it splits between the window thread
// and the link threads.
//
//   app_idle_bench [seconds] [baud]     (default: 5 s at 57600)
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
#include "sim/sim_drive.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

constexpr double cpu_share_target = 0.01; // of a core, the whole program connected and idle
constexpr int connect_bound_ms = 60000;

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

SimDrive::Image sane_image()
{
    _Dati_Drive image{};
    init_all_defaults(image, image);
    SimDrive::Image bytes;
    std::memcpy(bytes.data(), &image, bytes.size());
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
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
            drive.clear_frames();
            const double process0 = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
            const double window0 = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
            const double sim0 = drive.cpu_seconds();
            QElapsedTimer clock;
            clock.start();
            run_events(static_cast<int>(seconds * 1000));
            const double elapsed = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
            const double window = cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - window0;
            const double program = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - process0 - (drive.cpu_seconds() - sim0);
            const double exchanges = static_cast<double>(drive.frames().size());
            std::printf("whole program connected and idle at %u baud, %.1f s: %.1f exchanges/s\n", baud, elapsed,
                        exchanges / elapsed);
            std::printf("  CPU %.2f %% of a core (limit: at most %.0f %%): window thread %.2f %%, link threads %.2f %% "
                        "(%.3f ms an exchange)\n",
                        100 * program / elapsed, 100 * cpu_share_target, 100 * window / elapsed,
                        100 * (program - window) / elapsed, exchanges > 0 ? (program - window) * 1000 / exchanges : 0.0);
            status = 0;
        }
        main_window.BitBtn_disconnect->click();
        run_events(100);
    }
    set_modal_message_hook({});
    set_dialog_hook({});
    return status;
}
