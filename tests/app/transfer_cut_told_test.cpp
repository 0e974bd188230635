// A transfer cut by a lost link is told exactly once, whatever window is
// open: by its send window when that window follows it through the loss, by
// the main window when the send window closed before it saw the loss,
// whether the link had declared the loss by then or not, and whether a newer
// transfer started before the main window told it.
#include "main_window_drive_fixture.h"
#include "transfer_fixture.h"

#include "app/form_send_drive.h"
#include "app/reading_time.h"
#include "app/send_commands.h"
#include "app/send_transfer.h"
#include "link/frame_n.h"
#include "widgets/ui_language.h"

#include <QPushButton>
#include <chrono>

namespace {

using namespace main_window_drive;

const QString cut_told = QStringLiteral("Transfer interrupted: the link was lost. The drive acknowledged 2 of 5 blocks"
                                        " and now holds a mix of old and new values until the data are sent again.");
// Told once the drive is back and known to every view.
const QString same_drive_told =
    QStringLiteral(" When the link came back, the drive that answered matched the one the data were sent to.");

class TransferCutTold : public TransferTest<MainWindowDriveTest> {
protected:
    // The same drive answers again with full access, and a drive data file is
    // sent to it, whole, before the main window's tick has taken the image.
    void same_drive_back_and_a_newer_transfer_first()
    {
        loss_declared();
        form->Timer_com->stop();
        drive.clear_frames();
        drive.set_silent(false);
        ASSERT_TRUE(wait_until([] { return link_flags.A.test(flag_a::full_access); }));
        ASSERT_FALSE(link_flags.B.test(flag_b::image_taken));
        // Its own window's state, apart from the cut one's.
        QString state;
        set_dialog_hook([&](QDialog& dialog) {
            auto& window = dynamic_cast<TForm_send_drive&>(dialog);
            window.show();
            press_when_enabled(window.BitBtn_send_all);
            EXPECT_TRUE(wait_until([&] { return window.state_line() != QStringLiteral("Data Writing..."); }));
            state = window.state_line();
            return 1;
        });
        _Dati_Drive file = drive_image[image_live];
        file.PID_speed_kp = 1234;
        ASSERT_TRUE(send_file_image_to_drive(form.get(), file));
        EXPECT_EQ(state, QStringLiteral("Write Finished"));
        EXPECT_EQ(count_of(sub::block), 5u);
        EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
        set_dialog_hook([](QDialog&) {
            ADD_FAILURE() << "a window opened";
            return 0;
        });
        // From here on, no block may go.
        drive.clear_frames();
        form->Timer_com->start();
        ASSERT_TRUE(wait_until([] { return link_flags.B.test(flag_b::image_taken); }));
    }
};

// When the send window closes, against what its own tick has seen.
enum class Close {
    before_the_loss,          // the link has not declared the loss yet
    after_the_loss_unseen,    // declared, and no tick of the window has run since
    after_the_return_unseen,  // the drive is back and known to every view; the window's tick held meanwhile
    after_the_window_told,    // its state line says the transfer was interrupted
    never,                    // open through the return
    never_seen_after_return,  // open, its tick held until the drive is back
};

bool back_in_window(Close close)
{
    return close == Close::after_the_return_unseen || close == Close::never || close == Close::never_seen_after_return;
}

bool window_tells(Close close)
{
    return close == Close::after_the_window_told || close == Close::never || close == Close::never_seen_after_return;
}

TEST_F(TransferCutTold, ACutTransferIsToldOnceByItsWindowOrElseByTheMainWindow)
{
    const auto load_default = [](TForm_main& form) { form.BitBtn_carica_default->click(); };
    const auto data_file = [](TForm_main& form) {
        _Dati_Drive file = drive_image[image_live];
        file.PID_speed_kp = 4321;
        send_file_image_to_drive(&form, file);
    };
    const struct {
        const char* what;
        std::function<void(TForm_main&)> start;
        const char* name;
        Close close;
        bool newer_first = false; // another transfer starts before the main window tells this one
    } cases[] = {
        {"Load Default, closed before the loss", load_default, "Load Data Default", Close::before_the_loss},
        {"Load Default, closed after the loss, unseen", load_default, "Load Data Default",
         Close::after_the_loss_unseen},
        {"Load Default, closed after the return, unseen", load_default, "Load Data Default",
         Close::after_the_return_unseen},
        {"Load Default, closed once told", load_default, "Load Data Default", Close::after_the_window_told},
        {"Load Default, left open", load_default, "Load Data Default", Close::never},
        {"Load Default, left open, seen after the return", load_default, "Load Data Default",
         Close::never_seen_after_return},
        {"a data file, closed before the loss", data_file, "Load File Data", Close::before_the_loss},
        {"a data file, closed after the loss, unseen", data_file, "Load File Data", Close::after_the_loss_unseen},
        {"a data file, closed after the return, unseen", data_file, "Load File Data", Close::after_the_return_unseen},
        {"a data file, closed once told", data_file, "Load File Data", Close::after_the_window_told},
        {"a data file, left open", data_file, "Load File Data", Close::never},
        {"Load Default, closed before the loss, a data file sent before the main window told", load_default,
         "Load Data Default", Close::before_the_loss, true},
        {"a data file, closed after the loss, unseen, another sent before the main window told", data_file,
         "Load File Data", Close::after_the_loss_unseen, true},
    };
    // A window that tells its cut stays open long enough for it to be read.
    std::uint32_t reading_now = 0;
    set_reading_clock([&reading_now] { return reading_now; });
    set_ui_language(1);
    connect_and_wait_live();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(wait_until([this] { return form->BitBtn_carica_default->isEnabled(); }));
        messages.clear();
        on_send_window<TForm_send_drive>([&](TForm_send_drive& window) {
            cut_link_at(sub::block, 2);
            press_when_enabled(window.BitBtn_send_all);
            // The third block is on the wire; from here on no tick runs until the window closes.
            EXPECT_TRUE(drive.wait_for([](const std::vector<SimDrive::Frame>& frames) {
                return std::count_if(frames.begin(), frames.end(), [](const auto& f) { return f.is_n(sub::block); })
                    == 3;
            }, std::chrono::milliseconds(patient_ms())));
            switch (c.close) {
            case Close::before_the_loss:
                // The link waits three answer time-outs before it declares the loss.
                EXPECT_TRUE(link_flags.A.test(flag_a::drive_answers));
                break;
            case Close::after_the_loss_unseen:
                EXPECT_TRUE(hold_thread_until([] { return !link_flags.A.test(flag_a::drive_answers); }));
                break;
            case Close::after_the_return_unseen:
                window.Timer_monitor_seriale->stop();
                same_drive_back();
                break;
            case Close::after_the_window_told:
                EXPECT_TRUE(wait_until([&] { return window.state_line().startsWith("Transfer interrupted"); }));
                break;
            case Close::never:
                same_drive_back();
                EXPECT_TRUE(wait_until([&] { return window.state_line().endsWith(same_drive_told); }));
                let_the_link_run();
                break;
            case Close::never_seen_after_return:
                window.Timer_monitor_seriale->stop();
                same_drive_back();
                window.Timer_monitor_seriale->start();
                EXPECT_TRUE(wait_until([&] { return window.state_line().startsWith("Transfer interrupted"); }));
                let_the_link_run();
                break;
            }
            if (window_tells(c.close))
                reading_now += a_minute_ms;
        });
        c.start(*form);
        if (c.newer_first)
            same_drive_back_and_a_newer_transfer_first();
        else if (!back_in_window(c.close))
            same_drive_back();
        let_the_link_run();
        EXPECT_EQ(count_of(sub::block), 0u) << "the transfer went on by itself";
        // Whatever waits for the main window has had its tick.
        form->Timer_comTimer();
        if (window_tells(c.close)) {
            // A window open at the return says which drive answers.
            EXPECT_EQ(send_state, cut_told + (back_in_window(c.close) ? same_drive_told : QString()));
            EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
        } else {
            EXPECT_EQ(send_state, QStringLiteral("Data Writing..."));
            ASSERT_TRUE(wait_until([this] { return !messages.empty(); }));
            form->Timer_comTimer();
            ASSERT_EQ(messages.size(), 1u);
            // A newer transfer started before the drive was judged: nothing is said of it.
            EXPECT_EQ(messages.front().text, QLatin1String(c.name) + QStringLiteral(": ") + cut_told
                                                 + (c.newer_first ? QString() : same_drive_told));
        }
    }
}

// The power stage comes on after the first block: the transfer stops there,
// and the technician learns that the drive holds a mix of old and new
// values, with the blocks it took: in the window, or, when it closed before
// the stop, once from the main window.
TEST_F(TransferCutTold, AStoppedTransferSaysWhatTheDriveHoldsInItsWindowOrElseInTheMainWindow)
{
    const struct {
        std::uint8_t language;
        bool closed; // at once after Send, before any tick of the window
        const char* told;
    } cases[] = {
        {1, false,
         "Transfer stopped: power stage enabled ! The drive acknowledged 1 of 5 blocks and now holds a mix of old and"
         " new values until the data are sent again."},
        {0, false,
         "Trasferimento interrotto: potenza abilitata ! Il drive ha confermato 1 di 5 blocchi e ora contiene un misto"
         " di valori vecchi e nuovi finché i dati non vengono inviati di nuovo."},
        {1, true,
         "Load Data Default: Transfer stopped: power stage enabled ! The drive acknowledged 1 of 5 blocks and now"
         " holds a mix of old and new values until the data are sent again."},
        {2, true,
         "Load Data Default : Transfert interrompu : puissance activée ! Le drive a confirmé 1 sur 5 blocs et contient"
         " maintenant un mélange d'anciennes et de nouvelles valeurs jusqu'à ce que les données soient envoyées de"
         " nouveau."},
        {3, true,
         "Load Data Default: Aktarım durduruldu: güç katı etkin ! Sürücünün onayladığı: 5 bloktan 1. Veriler yeniden"
         " gönderilene kadar sürücüde eski ve yeni değerler karışık kalır."},
    };
    // An open window stays long enough for its tell to be read.
    std::uint32_t reading_now = 0;
    set_reading_clock([&reading_now] { return reading_now; });
    connect_and_wait_live();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.closed ? "closed, language " : "open, language ") + std::to_string(c.language));
        set_ui_language(c.language);
        drive.set_status({});
        ASSERT_TRUE(wait_until([this] { return form->BitBtn_carica_default->isEnabled(); }));
        messages.clear();
        drive.clear_frames();
        drive.power_on_after(sub::block, 1);
        on_send_window<TForm_send_drive>([&](TForm_send_drive& window) {
            press_when_enabled(window.BitBtn_send_all);
            if (!c.closed) {
                EXPECT_TRUE(wait_until([] { return !xfer_in_progress(); }));
                reading_now += a_minute_ms;
            }
        });
        form->BitBtn_carica_default->click();
        if (c.closed)
            ASSERT_TRUE(wait_until([this] { return !messages.empty(); }));
        let_the_link_run();
        form->Timer_comTimer();
        EXPECT_EQ(count_of(sub::block), 1u);
        if (c.closed) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages.front().text.toStdString(), c.told);
        } else {
            EXPECT_EQ(send_state.toStdString(), c.told);
            EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
        }
    }
}

} // namespace
