// What the technician must learn at a link loss is told once, where it can
// be read, about the drive it concerns, through the real windows against the
// simulated drive: a send window's cut counts as told only when the window
// stayed open long enough for it to be read, otherwise the main window tells
// it after the return; a cut told with another drive answering names the
// drive the data went to; a capture running at the loss gets one set-up at
// the return.
#include "main_window_drive_fixture.h"
#include "transfer_fixture.h"

#include "app/form_send_drive.h"
#include "app/reading_time.h"
#include "app/send_commands.h"
#include "app/send_transfer.h"
#include "link/frame_n.h"
#include "link/records/scope_state.h"
#include "scope/form_oscx.h"
#include "widgets/ui_language.h"

#include <QAction>
#include <QPushButton>
#include <QTextEdit>
#include <chrono>

namespace {

using namespace main_window_drive;

constexpr std::uint32_t tell_at = 1000; // the reading clock when the window tells
constexpr int same_turn = -1;           // closed in the event-loop turn of the tell

const char* const cut_told =
    "Transfer interrupted: the link was lost. The drive acknowledged 2 of 5 blocks and now holds a mix of old and new"
    " values until the data are sent again.";
const char* const cut_told_other_drive =
    "Transfer interrupted: the link was lost. The drive the data were sent to acknowledged 2 of 5 blocks and now"
    " holds a mix of old and new values until the data are sent to it again. The drive that answers now is another"
    " one.";

class ReturnTells : public TransferTest<MainWindowDriveTest> {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        set_reading_clock([this] { return reading_now; });
    }

    void TearDown() override
    {
        if (Form_Oscx != nullptr)
            Form_Oscx->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        capture_on = 0;
        TransferTest::TearDown();
    }

    // Load Default, or a drive data file whose speed gain differs from the drive's.
    void start_send(bool defaults)
    {
        if (defaults) {
            form->BitBtn_carica_default->click();
            return;
        }
        _Dati_Drive file = drive_image[image_live];
        file.PID_speed_kp = 4321;
        send_file_image_to_drive(form.get(), file);
    }

    // In the send window: Send, and the drive falls silent at the third block.
    void send_and_lose_the_third_block(TForm_send_drive& window)
    {
        cut_link_at(sub::block, 2);
        press_when_enabled(window.BitBtn_send_all);
    }

    // The window shows the cut and its Close lands in the same turn of the event loop.
    static void close_at_the_tell(TForm_send_drive& window)
    {
        QObject::connect(window.RichEdit_dialog, &QTextEdit::textChanged, &window, [&window] {
            if (window.isVisible() && window.state_line().startsWith(QStringLiteral("Transfer interrupted")))
                QTest::mouseClick(window.BitBtn_close, Qt::LeftButton);
        });
    }

    static bool tells_cut(const TForm_send_drive& window)
    {
        return window.state_line().startsWith(QStringLiteral("Transfer interrupted"));
    }

    // The drive answers again, `image` in its memory, and every view has taken it.
    void drive_back(const std::optional<SimDrive::Image>& image = std::nullopt)
    {
        ASSERT_NO_FATAL_FAILURE(loss_declared());
        if (image)
            drive.set_image(*image);
        drive.clear_frames();
        drive.set_silent(false);
        ASSERT_TRUE(wait_until([] { return link_flags.B.test(flag_b::image_taken); }));
    }

    // Another drive: it never had the blocks, and its speed gain is its own.
    static SimDrive::Image another_drive()
    {
        _Dati_Drive other = sane_image();
        other.PID_speed_kp = 999;
        return image_bytes(other);
    }

    // The main window has had its ticks: what it owes is told, and one told twice would show.
    void main_window_ticks()
    {
        let_the_link_run();
        form->Timer_comTimer();
        let_the_link_run();
        form->Timer_comTimer();
    }

    std::uint32_t reading_now = tell_at;
};

// A window closed before its tell could be read takes it away unseen: the
// main window tells it once after the return. One that stayed open for the
// reading time has told it, and the main window says nothing.
TEST_F(ReturnTells, ASendWindowsCutIsToldOnceByTheWindowIfItStayedToBeReadElseByTheMainWindow)
{
    const struct {
        const char* what;
        bool defaults;
        int open_ms; // from the tell to the Close, on the reading clock
        bool window_told;
    } cases[] = {
        {"Load Default, closed in the turn of the tell", true, same_turn, false},
        {"Load Default, closed at once", true, 0, false},
        {"Load Default, closed just short of the reading time", true, int(tell_reading_ms) - 1, false},
        {"Load Default, closed once read", true, int(tell_reading_ms), true},
        {"a data file, closed in the turn of the tell", false, same_turn, false},
        {"a data file, closed well after", false, int(4 * tell_reading_ms), true},
    };
    set_ui_language(1);
    connect_and_wait_live();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(wait_until([this] { return form->BitBtn_carica_default->isEnabled(); }));
        messages.clear();
        reading_now = tell_at;
        on_send_window<TForm_send_drive>([&](TForm_send_drive& window) {
            if (c.open_ms == same_turn)
                close_at_the_tell(window);
            send_and_lose_the_third_block(window);
            EXPECT_TRUE(wait_until([&] { return tells_cut(window); }));
            if (c.open_ms != same_turn) {
                reading_now += std::uint32_t(c.open_ms);
                QTest::mouseClick(window.BitBtn_close, Qt::LeftButton);
            }
            EXPECT_FALSE(window.isVisible());
        });
        start_send(c.defaults);
        EXPECT_EQ(send_state.toStdString(), cut_told);
        ASSERT_NO_FATAL_FAILURE(drive_back());
        main_window_ticks();
        EXPECT_EQ(count_of(sub::block), 0u) << "the transfer went on by itself";
        if (c.window_told) {
            EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.front().parent, form.get());
        EXPECT_EQ(messages.front().text.toStdString(),
                  std::string(c.defaults ? "Load Data Default: " : "Load File Data: ") + cut_told);
    }
}

// A cut told after the return names the drive the data went to when another
// drive answers, by the main window and by the window alike; told about the
// same drive, it reads as it always did.
TEST_F(ReturnTells, ACutToldWithAnotherDriveAnsweringNamesTheDriveTheDataWentTo)
{
    enum class Teller { main_after_close_before_loss, main_after_close_at_tell, window };
    const struct {
        const char* what;
        Teller teller;
        bool other_drive;
        bool defaults = true; // else a data file: the blocks the drive took differ from what it held
    } cases[] = {
        {"closed before the loss, the same drive back", Teller::main_after_close_before_loss, false},
        {"closed before the loss, another drive back", Teller::main_after_close_before_loss, true},
        {"closed at its tell, another drive back", Teller::main_after_close_at_tell, true},
        {"open, the same drive back", Teller::window, false},
        {"open, another drive back", Teller::window, true},
        {"a data file, closed before the loss, the same drive back", Teller::main_after_close_before_loss, false,
         false},
        {"a data file, open, another drive back", Teller::window, true, false},
    };
    set_ui_language(1);
    connect_drive();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the drive the program knows.
        messages.clear();
        drive.set_image(image_bytes(sane_image()));
        form->BitBtn_disconnect->click();
        ASSERT_TRUE(wait_until([this] { return form->BitBtn_connect->isEnabled(); }));
        connect_and_wait_live();
        reading_now = tell_at;
        const std::optional<SimDrive::Image> back =
            c.other_drive ? std::optional<SimDrive::Image>(another_drive()) : std::nullopt;
        on_send_window<TForm_send_drive>([&](TForm_send_drive& window) {
            if (c.teller == Teller::main_after_close_at_tell)
                close_at_the_tell(window);
            send_and_lose_the_third_block(window);
            switch (c.teller) {
            case Teller::main_after_close_before_loss:
                EXPECT_TRUE(drive.wait_for([](const std::vector<SimDrive::Frame>& frames) {
                    return std::count_if(frames.begin(), frames.end(),
                                         [](const auto& f) { return f.is_n(sub::block); })
                        == 3;
                }, std::chrono::milliseconds(patient_ms())));
                window.BitBtn_closeClick();
                break;
            case Teller::main_after_close_at_tell:
                EXPECT_TRUE(wait_until([&] { return !window.isVisible(); }));
                break;
            case Teller::window:
                // The window's tick waits until the drive is back and known to every view.
                window.Timer_monitor_seriale->stop();
                drive_back(back);
                window.Timer_monitor_seriale->start();
                EXPECT_TRUE(wait_until([&] { return tells_cut(window); }));
                reading_now += tell_reading_ms;
                window.BitBtn_closeClick();
                break;
            }
        });
        start_send(c.defaults);
        if (c.teller != Teller::window)
            ASSERT_NO_FATAL_FAILURE(drive_back(back));
        main_window_ticks();
        const std::string told = c.other_drive ? cut_told_other_drive : cut_told;
        if (c.teller == Teller::window) {
            EXPECT_EQ(send_state.toStdString(), told);
            EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.front().text.toStdString(),
                  std::string(c.defaults ? "Load Data Default: " : "Load File Data: ") + told);
    }
}

// The main window takes the new image at the return, and the scope window
// sees the drive back in the same turn of the event loop: the capture that
// ran at the loss starts again with one set-up, the scope window's.
TEST_F(ReturnTells, ACaptureRunningAtALossGetsOneSetUpAtTheReturn)
{
    install_oscx_hooks();
    connect_and_wait_live();
    drive.stream_scope(3, 100000);
    form->BitBtn_oscx->click();
    TForm_Oscx* scope = Form_Oscx;
    ASSERT_NE(scope, nullptr);
    ASSERT_TRUE(wait_until([scope] { return scope->Menu_cmp_start->isEnabled(); }));
    scope->Menu_cmp_start->trigger();
    ASSERT_TRUE(wait_until([] { return link_flags.C.test(flag_c::scope_configured); }));
    drive.set_silent(true);
    ASSERT_TRUE(wait_until(loss_taken));
    // The scope window has seen the drive gone.
    ASSERT_TRUE(wait_until([scope] { return !scope->Menu_cmp_stop->isEnabled(); }));
    ASSERT_EQ(capture_on.load(), 1);
    form->Timer_com->stop();
    scope->Timer_monitor.stop();
    drive.clear_frames();
    drive.set_silent(false);
    ASSERT_TRUE(wait_until([] { return link_flags.B.test(flag_b::new_image); }));
    form->Timer_comTimer();
    scope->Timer_monitorTimer();
    form->Timer_com->start();
    scope->Timer_monitor.start();
    ASSERT_TRUE(wait_until([] { return link_flags.C.test(flag_c::scope_configured); }));
    // The capture's polls go on: a set-up queued later would have gone by now.
    const std::size_t polls = count_of(sub::scope_poll);
    ASSERT_TRUE(wait_until([&] { return count_of(sub::scope_poll) >= polls + 6; }));
    EXPECT_EQ(count_of(sub::scope_setup), 1u);
    EXPECT_EQ(capture_on.load(), 1);
}

} // namespace
