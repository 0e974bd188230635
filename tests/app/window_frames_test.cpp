// The frames a window or a page queues for its own use (its status reads and
// polls) are its own: they leave the queue when it closes and when the link
// is lost, so that nothing a closed window asked for reaches the drive, and a
// stop never waits behind them while a calibration may be turning the motor.
// Through the real windows and pages against the simulated drive.
#include "main_window_drive_fixture.h"

#include "app/form_monitor_i2t.h"
#include "app/form_tar_resolv.h"
#include "link/expired_frames.h"
#include "link/frame_n.h"
#include "link/frames.h"
#include "link/link_control.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "link/tx_queue.h"
#include "pages/page_registry.h"

#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace {

using namespace main_window_drive;
using namespace std::chrono_literals;

// A request of sub-command `sub`; of sub-command 7, of kind `kind`.
struct Read {
    std::uint8_t sub;
    int kind = -1;

    bool is(const std::vector<std::uint8_t>& frame) const
    {
        return frame.size() >= 6 && frame[1] == fn_private && frame[3] == sub && (kind < 0 || frame[4] == kind);
    }
};

// The windows' and pages' reads, and the resolver window's stop (sub-command 8).
constexpr Read resolver_state{sub::cmd_value, 2};
constexpr Read temperatures{sub::cmd_value, 3};
constexpr Read alarm_history{sub::alarm_history};
constexpr Read status_request{sub::status};
constexpr std::uint8_t resolver_stop = 1;

// Page records of the tree.
constexpr int cam_operation_page = 18;
constexpr int alarm_history_page = 30;

std::uint32_t resolver_running()
{
    return std::uint32_t{2} << 24 | std::uint32_t{3} << 16 | 1000; // phase 2, 3 pole pairs
}

// Such requests waiting in the queue.
std::size_t reads_queued(const Read& read)
{
    std::size_t n = 0;
    queue_for_each([&n, &read](const _Tx_Msg& msg) { n += read.is(msg.frame) ? 1 : 0; });
    return n;
}

// A page shown in a host of its own, as the tree shows it; closed, as the
// tree closes it when another page is chosen.
std::unique_ptr<QWidget> open_page(int record)
{
    auto host = std::make_unique<QWidget>();
    page_records[record].ops->create(image_live, host.get());
    return host;
}

std::function<void(QWidget&)> page_closer(int record)
{
    return [record](QWidget&) { page_records[record].ops->destroy(image_live); };
}

class WindowFrames : public MainWindowDriveTest {
protected:
    void SetUp() override
    {
        install_pages();
        MainWindowDriveTest::SetUp();
        connect_and_wait_live();
    }

    void TearDown() override
    {
        for (const int record : {cam_operation_page, alarm_history_page})
            page_records[record].ops->destroy(image_live);
        capture_on = 0;
        set_starts_cut_hook({});
        drive.set_busy(false);
        drive.set_resolver(0, 0);
        resolver_result.store({});
        MainWindowDriveTest::TearDown();
    }

    static bool is_stop(const SimDrive::Frame& frame)
    {
        return frame.is_n(sub::cmd_order) && frame.bytes[4] == resolver_stop;
    }

    std::size_t reads_received(const Read& read) const
    {
        std::size_t n = 0;
        for (const SimDrive::Frame& frame : drive.frames())
            n += read.is(frame.bytes) ? 1 : 0;
        return n;
    }

    bool stop_reaches_the_drive() const
    {
        return drive.wait_for([](const auto& frames) { return std::any_of(frames.begin(), frames.end(), is_stop); },
                              std::chrono::milliseconds(patient_ms()));
    }

    // Such reads the drive received before the first stop; none when no stop came.
    std::optional<std::size_t> reads_before_stop(const Read& read) const
    {
        std::size_t n = 0;
        for (const SimDrive::Frame& frame : drive.frames()) {
            if (is_stop(frame))
                return n;
            n += read.is(frame.bytes) ? 1 : 0;
        }
        return std::nullopt;
    }

    // A resolver calibration running, the window following it.
    std::unique_ptr<TForm_tar_resolv> resolver_window_running()
    {
        auto window = std::make_unique<TForm_tar_resolv>(form.get());
        window->show();
        // Judged by its first tick: Start up, Stop down (both are up before it).
        EXPECT_TRUE(wait_until([&] { return window->BitBtn_start->isEnabled() && !window->BitBtn_stop->isEnabled(); }));
        drive.set_resolver(resolver_running(), 2);
        QTest::mouseClick(window->BitBtn_start, Qt::LeftButton);
        EXPECT_TRUE(wait_until([&] { return tar_resolv_running != 0 && reads_received(resolver_state) > 0; }));
        return window;
    }

    // The drive busy and a parameter write at the head of the queue: it
    // waits there, and so does everything queued behind it.
    void hold_the_queue()
    {
        drive.set_busy(true);
        ASSERT_TRUE(wait_until([] { return (stato_drive.load().status & status_bit::busy) != 0; }));
        ASSERT_TRUE(send_param(&drive_image[image_live].rif_main_vel, 2));
    }
};

TEST_F(WindowFrames, AWindowClosedWithItsReadsQueuedSendsNoneOfThem)
{
    const auto close_window = [](QWidget& window) { window.close(); }; // the thermal monitor's Close hides it
    const struct {
        const char* what;
        Read read;
        std::function<std::unique_ptr<QWidget>()> open;
        std::function<void(QWidget&)> close;
        bool stops;          // a run is going on: its stop goes at the close
        bool link_sends_too; // the link sends the same request by itself: only the queue tells them apart
    } cases[] = {
        {"the resolver calibration", resolver_state, [this]() -> std::unique_ptr<QWidget> {
             return resolver_window_running();
         },
         close_window, true, false},
        {"the thermal monitor", temperatures, []() -> std::unique_ptr<QWidget> {
             auto window = std::make_unique<TForm_monitor_I2t>();
             window->show();
             return window;
         },
         close_window, false, false},
        {"the alarm history page", alarm_history, [] { return open_page(alarm_history_page); },
         page_closer(alarm_history_page), false, false},
        // During a capture the page asks for the readings the scope polls leave out.
        {"the cam operation page", status_request, [] {
             capture_on = 1;
             return open_page(cam_operation_page);
         },
         page_closer(cam_operation_page), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QWidget> window = c.open();
        hold_the_queue();
        // Should a busy machine make the link give the drive up meanwhile, say so.
        ASSERT_TRUE(wait_until([&] { return reads_queued(c.read) >= 5; }))
            << reads_queued(c.read) << " queued of " << queue_count() << ", link state "
            << int(link_state()) << ", drive busy " << ((stato_drive.load().status & status_bit::busy) != 0);
        drive.clear_frames();
        c.close(*window);
        capture_on = 0;
        EXPECT_EQ(reads_queued(c.read), 0u);
        drive.set_busy(false);
        if (c.stops)
            ASSERT_TRUE(stop_reaches_the_drive());
        let_the_link_run();
        if (!c.link_sends_too)
            EXPECT_EQ(reads_received(c.read), 0u);
        EXPECT_EQ(reads_before_stop(resolver_state), c.stops ? std::optional<std::size_t>(0) : std::nullopt);
        window.reset();
    }
}

// The window follows a calibration when the drive falls silent, and its reads
// wait in the queue as the link is declared lost; closed in the silence, it
// hands the run to the main window. Back, the drive is asked once and the
// stop goes: none of the closed window's reads goes before it.
TEST_F(WindowFrames, TheStopOfARunLostWithTheLinkGoesBeforeAnyReadOfTheClosedWindow)
{
    std::unique_ptr<TForm_tar_resolv> window = resolver_window_running();
    // The loss waits, on the transmit thread, until the window has queued
    // reads it would otherwise hold for the drive's return.
    std::atomic<bool> waited{false};
    set_starts_cut_hook([&waited] {
        if (waited.exchange(true))
            return;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(patient_ms());
        while (reads_queued(resolver_state) < 5 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    });
    drive.set_silent(true);
    ASSERT_TRUE(wait_until(loss_taken));
    ASSERT_TRUE(waited.load());
    ASSERT_TRUE(wait_until([&] { return !tar_resolv_running; }));
    window->reject();
    window.reset();

    messages.clear();
    drive.clear_frames();
    drive.set_silent(false);
    ASSERT_TRUE(wait_until([this] { return !messages.empty(); }));
    EXPECT_EQ(messages.front().text.toStdString(),
              "Resolver calibration: after the link came back the drive was still running the tuning; Stop has been"
              " sent.");
    ASSERT_TRUE(stop_reaches_the_drive());
    EXPECT_EQ(reads_before_stop(resolver_state), std::optional<std::size_t>(1)) << "the main window's question alone";
}

} // namespace
