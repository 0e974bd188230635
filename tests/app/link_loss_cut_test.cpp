// What a lost link cuts stays cut, and what it holds lands where it should,
// through the real windows against the simulated drive: a start lost with the
// link never reaches the drive when it answers again, a transfer cut by the
// loss sends nothing more, says how far it got, and leaves the views showing
// what the drive holds, and an edit held over the loss shows on its page once
// the drive has taken it.
#include "held_loss.h"
#include "main_window_drive_fixture.h"
#include "transfer_fixture.h"

#include "app/access_code.h"
#include "app/dialog1_box.h"
#include "app/form_send_drive.h"
#include "app/form_tar_resolv.h"
#include "app/reading_time.h"
#include "app/page_tree.h"
#include "app/send_commands.h"
#include "app/send_transfer.h"
#include "link/expired_frames.h"
#include "link/frame_n.h"
#include "link/frames.h"
#include "link/records/drive_image.h"
#include "link/records/scope_state.h"
#include "link/tx_thread.h"
#include "pages/page_registry.h"
#include "scope/form_oscx.h"
#include "widgets/ui_language.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cstddef>
#include <optional>

namespace {

using namespace main_window_drive;

constexpr std::uint8_t resolver_start = 0; // orders of sub-command 8
constexpr std::uint8_t resolver_stop = 1;
constexpr std::uint8_t i2t_start = 3;
constexpr int i2t_page = 38;

class LinkLossCut : public TransferTest<MainWindowDriveTest> {
protected:
    void TearDown() override
    {
        i2t_test_on = 0;
        TransferTest::TearDown();
    }

    std::size_t orders(std::uint8_t order) const
    {
        std::size_t n = 0;
        for (const SimDrive::Frame& frame : drive.frames())
            n += frame.is_n(sub::cmd_order) && frame.bytes[4] == order ? 1 : 0;
        return n;
    }

    static QString text_of(const TForm_tar_resolv& window)
    {
        return window.findChild<QTextEdit*>(QStringLiteral("RichEdit_taratura"))->toPlainText();
    }
};

TEST_F(LinkLossCut, AResolverCalibrationStartLostWithTheLinkNeverReachesTheDrive)
{
    const struct {
        const char* what;
        bool window_open; // through the return
    } cases[] = {
        {"the window open", true},
        {"the window closed meanwhile", false},
    };
    set_ui_language(1);
    connect_and_wait_live();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        QString shown;
        bool start_enabled = false;
        // The window closes before the link has taken the loss, as it does
        // on an unhurried machine: its run is stopped on its way out.
        std::optional<HeldLoss> loss;
        if (!c.window_open)
            loss.emplace();
        set_dialog_hook([&](QDialog& dialog) {
            if (qobject_cast<TForm_dialog1_box*>(&dialog) != nullptr)
                return int(TForm_dialog1_box::result_continue);
            auto& window = dynamic_cast<TForm_tar_resolv&>(dialog);
            window.show();
            EXPECT_TRUE(wait_until([&] { return window.BitBtn_start->isEnabled(); }));
            drive.lose_with_the_link(sub::cmd_order, 0);
            QTest::mouseClick(window.BitBtn_start, Qt::LeftButton);
            if (!c.window_open)
                return int(QDialog::Rejected);
            same_drive_back();
            EXPECT_TRUE(wait_until([&] { return window.BitBtn_start->isEnabled(); }));
            shown = text_of(window);
            start_enabled = window.BitBtn_start->isEnabled() && !window.BitBtn_stop->isEnabled();
            let_the_link_run();
            return int(QDialog::Rejected);
        });
        form->BitBtn_tar_resolvClick();
        if (!c.window_open) {
            loss->release();
            same_drive_back();
        }
        let_the_link_run();
        EXPECT_EQ(orders(resolver_start), 0u) << "the rotor was turned by a start nobody follows";
        if (c.window_open) {
            // Sent and unanswered: the drive may have it, and is asked.
            EXPECT_TRUE(shown.startsWith(QStringLiteral("The drive reports no tuning running."))) << shown.toStdString();
            EXPECT_TRUE(start_enabled);
            EXPECT_TRUE(messages.empty()) << all_told();
        } else {
            // The stop held over the loss goes to the same drive, and is
            // told once it has landed, after the start's cut.
            ASSERT_TRUE(wait_until_told(2)) << all_told();
            EXPECT_EQ(orders(resolver_stop), 1u);
            ASSERT_EQ(messages.size(), 2u) << all_told();
            EXPECT_TRUE(messages[0].text.contains(QStringLiteral("resolver calibration start"))) << all_told();
            EXPECT_TRUE(messages[1].text.contains(QStringLiteral("Stop (Resolver Tun.)"))) << all_told();
        }
    }
}

TEST_F(LinkLossCut, AnI2tTestStartLostWithTheLinkNeverReachesTheDrive)
{
    set_ui_language(1);
    access_code = test_service_code;
    ASSERT_TRUE(is_service_code(access_code));
    connect_and_wait_live();
    QWidget area;
    page_records[i2t_page].ops->create(image_live, &area);
    auto* box = area.findChild<QCheckBox*>(QStringLiteral("CheckBox_test_I2t"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(wait_until([box] { return box->isEnabled(); }));
    drive.lose_with_the_link(sub::cmd_order, 0);
    box->click();
    same_drive_back();
    let_the_link_run();
    EXPECT_EQ(orders(i2t_start), 0u);
    page_records[i2t_page].ops->refresh(image_live);
    EXPECT_FALSE(box->isChecked()) << "the page shows a test that never started";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages.front().text.contains(QStringLiteral("I2t test start"))) << messages.front().text.toStdString();
    page_records[i2t_page].ops->destroy(image_live);
}

// An input switched on from the main window is lost with the link: it leaves
// the queue at the loss, so the drive answering again never receives it, the
// button is up, and the technician is told, the input named as the main
// window names it: as not sent when it never went out, as one the drive may
// have received when it went out unanswered.
TEST_F(LinkLossCut, AnInputSwitchedOnAsTheLinkGoesLeavesAtTheLossAndIsTold)
{
    constexpr int input = 5;
    const struct {
        const char* what;
        bool sent; // the coil write went out unanswered; else a request in front of it was lost
        const char* told;
    } cases[] = {
        {"sent unanswered", true,
         "Not confirmed: Enable Reference (I.5). The link was lost before the drive answered: the drive it was sent to"
         " may have received it."},
        {"never sent", false,
         "Not sent: Enable Reference (I.5). The link was lost first: after a link loss, starts and inputs switched"
         " on are never sent."},
    };
    set_ui_language(1);
    connect_and_wait_live();
    QToolButton* button = form->SpeedButton_input[input];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        if (c.sent) {
            drive.lose_coil_on_with_the_link();
        } else {
            drive.lose_with_the_link(sub::cmd_value, 0);
            ASSERT_TRUE(send_cmd_sub7(2));
        }
        button->setChecked(true); // pressed: its handler writes the coil
        form->SpeedButton_inputClick(input);
        ASSERT_TRUE(button->isChecked());
        same_drive_back();
        let_the_link_run();
        for (const Bytes& coil : frames_with(fn_write_coil))
            EXPECT_EQ(coil[4], 0) << "input I." << int(coil[3]) << " switched on after the return";
        EXPECT_EQ(drive.coils(), 0);
        EXPECT_FALSE(button->isChecked());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.front().text.toStdString(), c.told);
    }
}

// The scope's capture start (its configuration) is lost with the link: it
// never reaches the drive when it answers again. The scope window says that
// the capture did not start when the start never went out, and that the
// drive may have received it when it went out unanswered, with Start
// available again; with the window closed meanwhile, the main window tells
// it in the same words. A start still queued leaves with the window: none
// is told.
TEST_F(LinkLossCut, AScopeCaptureStartLostWithTheLinkNeverReachesTheDriveAndTheWindowSaysSo)
{
    const struct {
        const char* what;
        bool window_open; // through the return
        bool sent;        // the start went out unanswered; else a request in front of it was lost
        const char* told;
    } cases[] = {
        {"the scope window open, the start sent unanswered", true, true,
         "Capture start not confirmed: the link was lost before the drive answered the Start; the drive may have"
         " received it. Press Start to start it again."},
        {"the scope window open, the start never sent", true, false,
         "Capture not started: the link was lost before the drive received the Start. Press Start to start it"
         " again."},
        {"the scope window closed meanwhile, the start sent unanswered", false, true,
         "Not confirmed: the scope capture start. The link was lost before the drive answered: the drive it was sent"
         " to may have received it."},
        {"the scope window closed meanwhile, the start never sent", false, false, nullptr},
    };
    install_oscx_hooks();
    set_ui_language(1);
    connect_and_wait_live();
    const auto close_scope = [] {
        if (Form_Oscx != nullptr)
            Form_Oscx->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        form->BitBtn_oscx->click();
        TForm_Oscx* scope = Form_Oscx;
        ASSERT_NE(scope, nullptr);
        ASSERT_TRUE(wait_until([scope] { return scope->Menu_cmp_start->isEnabled(); }));
        if (c.sent) {
            drive.lose_with_the_link(sub::scope_setup, 0);
        } else {
            drive.lose_with_the_link(sub::cmd_value, 0);
            ASSERT_TRUE(send_cmd_sub7(2));
        }
        scope->Menu_cmp_start->trigger();
        if (!c.window_open) {
            if (c.sent) {
                const auto setup_sent = [](const auto& frames) {
                    return std::any_of(frames.begin(), frames.end(),
                                       [](const SimDrive::Frame& frame) { return frame.is_n(sub::scope_setup); });
                };
                ASSERT_TRUE(drive.wait_for(setup_sent, std::chrono::milliseconds(patient_ms())));
            }
            close_scope();
            ASSERT_EQ(Form_Oscx, nullptr);
        }
        same_drive_back();
        let_the_link_run();
        EXPECT_EQ(count_of(sub::scope_setup), 0u) << "a capture started by itself";
        EXPECT_EQ(capture_on.load(), 0);
        if (c.told == nullptr) {
            QSignalSpy ticks(form->Timer_com, &QTimer::timeout);
            ASSERT_TRUE(wait_until([&ticks] { return ticks.count() >= 2; }));
            EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
            continue;
        }
        ASSERT_TRUE(wait_until([this] { return !messages.empty(); }));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.front().text.toStdString(), c.told);
        if (c.window_open) {
            EXPECT_EQ(messages.front().parent, scope);
            EXPECT_TRUE(wait_until([scope] { return scope->Menu_cmp_start->isEnabled(); }));
            EXPECT_FALSE(scope->Menu_cmp_stop->isEnabled());
        }
        close_scope();
    }
}

// The write of an edit is the frame lost with the link. The same drive back,
// its image read anew (the old value there), the held write goes: once the
// drive has taken it, the page and the live image hold it, also after the
// page was left, and the technician is told once, the setting named as on
// its page.
TEST_F(LinkLossCut, AHeldEditWrittenAfterTheReturnGoesIntoTheImageAndShowsOnItsPage)
{
    const struct {
        const char* what;
        int record;
        const char* memo;
        std::size_t offset; // of the word in the image
        std::uint16_t typed;
        const char* told;
    } cases[] = {
        {"a stopped-only word of the motor page", 1, "Memo_BR_vel_nom",
         offsetof(_Dati_Drive, motor) + offsetof(_Dati_Motor, BR_vel_nom), 1234,
         "Setting written after the link came back: Nominal Speed (w173). The drive has acknowledged it."},
        {"a word of the speed regulator page", 27, "Memo_PID_speed_kp", offsetof(_Dati_Drive, PID_speed_kp), 321,
         "Setting written after the link came back: Speed Kp (w5). The drive has acknowledged it."},
    };
    set_ui_language(1);
    connect_and_wait_live();
    const auto word_in = [](const std::uint8_t* image, std::size_t offset) {
        std::uint16_t word = 0;
        std::memcpy(&word, image + offset, 2);
        return word;
    };
    const auto live_bytes = [] { return reinterpret_cast<const std::uint8_t*>(&drive_image[image_live]); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        show_page(c.record);
        QLineEdit* memo = page_memo(c.memo);
        ASSERT_NE(memo, nullptr);
        ASSERT_TRUE(wait_until([memo] { return memo->isEnabled(); }));
        ASSERT_NE(word_in(drive.image().data(), c.offset), c.typed);
        drive.lose_with_the_link(sub::write_param, 0);
        memo->setFocus(Qt::MouseFocusReason);
        memo->selectAll();
        QTest::keyClicks(memo, QString::number(c.typed));
        QTest::keyClick(memo, Qt::Key_Return);
        ASSERT_EQ(word_in(live_bytes(), c.offset), c.typed);
        same_drive_back();
        ASSERT_TRUE(wait_until([&] { return word_in(drive.image().data(), c.offset) == c.typed; }))
            << "the held write never reached its drive";
        EXPECT_TRUE(wait_until([&] { return word_in(live_bytes(), c.offset) == c.typed; }))
            << "the live image keeps the value read at the return";
        EXPECT_TRUE(wait_until([&] { return memo->text() == QString::number(c.typed); })) << memo->text().toStdString();
        show_page(0);
        show_page(c.record);
        EXPECT_EQ(page_memo(c.memo)->text(), QString::number(c.typed));
        ASSERT_TRUE(wait_until([this] { return !messages.empty(); }));
        let_the_link_run();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.front().text.toStdString(), c.told);
    }
}

// "Canc. Allarmi" pressed as the line goes: its order is the frame lost with
// the link. The same drive back, the held order goes and clears the drive's
// history, and the technician is told once, as of a held setting, the order
// named as its button, in each language.
TEST_F(LinkLossCut, AHeldOrderThatGoesAfterTheReturnIsToldByItsButton)
{
    constexpr int alarm_history_page = 30;
    const struct {
        std::uint8_t language;
        const char* told;
    } cases[] = {
        {0, "Comando inviato dopo il ritorno del collegamento: Canc. Allarmi. Il drive l'ha confermato."},
        {1, "Command sent after the link came back: Canc. Allarmi. The drive has acknowledged it."},
        {2, "Commande envoyée après le retour de la liaison : Effacer Alarmes. Le drive l'a confirmée."},
        {3, "Bağlantı geri geldikten sonra gönderilen komut: Alarmı İptal. Sürücü onayladı."},
    };
    const auto history_empty = [this] {
        const SimDrive::Image image = drive.image();
        return std::all_of(image.begin() + 2, image.begin() + 18, [](std::uint8_t b) { return b == 0; });
    };
    access_code = test_service_code;
    connect_and_wait_live();
    show_page(alarm_history_page);
    auto* clear = form->ScrollBox_Menu->findChild<QPushButton*>(QStringLiteral("BitBtn_canc_mem_alarm"));
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(clear->isVisibleTo(form.get()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        set_ui_language(c.language);
        SimDrive::Image image = drive.image();
        image[2] = 0x83; // an overcurrent alarm logged
        drive.set_image(image);
        messages.clear();
        drive.lose_with_the_link(sub::cmd_order, 0);
        clear->click();
        same_drive_back();
        ASSERT_TRUE(wait_until(history_empty)) << "the held order never reached its drive";
        ASSERT_TRUE(wait_until([this] { return !messages.empty(); }));
        let_the_link_run();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.front().text.toStdString(), c.told);
        EXPECT_EQ(messages.front().icon, QMessageBox::Information);
    }
}

// An order and an edit queued as the line goes, both held for their drive.
// Back, the drive busy holds the edit's write back after the order has gone:
// nothing is told while it waits, and once it lands the technician is told
// once, of both.
TEST_F(LinkLossCut, HeldSettingsAndOrdersAreToldOnceNoneIsLeftToGo)
{
    constexpr int alarm_history_page = 30;
    constexpr int speed_page = 27;
    const auto history_empty = [this] {
        const SimDrive::Image image = drive.image();
        return std::all_of(image.begin() + 2, image.begin() + 18, [](std::uint8_t b) { return b == 0; });
    };
    const auto drive_kp = [this] {
        std::uint16_t word = 0;
        std::memcpy(&word, drive.image().data() + offsetof(_Dati_Drive, PID_speed_kp), 2);
        return word;
    };
    set_ui_language(1);
    access_code = test_service_code;
    SimDrive::Image image = drive.image();
    image[2] = 0x83; // an overcurrent alarm logged
    drive.set_image(image);
    connect_and_wait_live();
    drive.set_busy(true);
    ASSERT_TRUE(wait_until([] { return (stato_drive.load().status & status_bit::busy) != 0; }));

    // Both queued while the link, at the loss, has not yet held what waits.
    HeldLoss loss;
    drive.set_silent(true);
    ASSERT_TRUE(wait_until([&] { return loss.held(); }));
    show_page(alarm_history_page);
    auto* clear = form->ScrollBox_Menu->findChild<QPushButton*>(QStringLiteral("BitBtn_canc_mem_alarm"));
    ASSERT_NE(clear, nullptr);
    clear->click();
    show_page(speed_page);
    QLineEdit* kp = page_memo("Memo_PID_speed_kp");
    ASSERT_NE(kp, nullptr);
    kp->setFocus(Qt::MouseFocusReason);
    kp->selectAll();
    QTest::keyClicks(kp, QStringLiteral("321"));
    QTest::keyClick(kp, Qt::Key_Return);
    loss.release();

    same_drive_back();
    ASSERT_TRUE(wait_until(history_empty)) << "the held order never reached its drive";
    ASSERT_TRUE(wait_until([] { return !queue_has_sub(sub::cmd_order); }));
    let_the_link_run(); // its answer taken
    form->Timer_comTimer(); // a tick between the two
    ASSERT_NE(drive_kp(), 321) << "the busy drive took the edit";
    EXPECT_TRUE(messages.empty()) << "told while the edit waits: " << messages.front().text.toStdString();

    drive.set_busy(false);
    ASSERT_TRUE(wait_until([&] { return drive_kp() == 321; })) << "the held edit never reached its drive";
    ASSERT_TRUE(wait_until([this] { return !messages.empty(); }));
    let_the_link_run();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front().text.toStdString(),
              "Setting written after the link came back: Speed Kp (w5). The drive has acknowledged it.\n"
              "Command sent after the link came back: Canc. Allarmi. The drive has acknowledged it.");
}

TEST_F(LinkLossCut, ATransferCutByTheLossEndsSaysHowFarItGotAndThePagesShowTheDrive)
{
    const struct {
        const char* what;
        bool defaults;
        int blocks_before; // acknowledged before the block lost with the link
        const char* told;
    } cases[] = {
        {"Load Default, the first block lost", true, 0, "0 of 5 blocks"},
        {"Load Default, the third block lost", true, 2, "2 of 5 blocks"},
        {"Load Default, the last block lost", true, 4, "4 of 5 blocks"},
        {"a data file, the first block lost", false, 0, "0 of 5 blocks"},
        {"a data file, the third block lost", false, 2, "2 of 5 blocks"},
        {"a data file, the last block lost", false, 4, "4 of 5 blocks"},
    };
    // The window stays open long enough for its tell to be read.
    std::uint32_t reading_now = 0;
    set_reading_clock([&reading_now] { return reading_now; });
    set_ui_language(1);
    connect_and_wait_live();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // The drive holds what the program knows of it, as each case leaves it: one changed behind the
        // program's back would differ from the one the data were sent to.
        ASSERT_TRUE(wait_until([this] { return form->BitBtn_carica_default->isEnabled(); }));
        bool send_again = false;
        on_send_window<TForm_send_drive>([&](TForm_send_drive& window) {
            cut_link_at(sub::block, c.blocks_before);
            press_when_enabled(window.BitBtn_send_all);
            same_drive_back();
            // Read once the window has said what it found of the drive back: a
            // verdict it would write only as it closes is new, for the main window.
            EXPECT_TRUE(wait_until([&] {
                return window.BitBtn_send_all->isEnabled()
                    && window.state_line().contains(QStringLiteral("When the link came back"));
            }));
            reading_now += a_minute_ms;
            send_again = window.BitBtn_send_all->isEnabled();
        });
        if (c.defaults) {
            form->BitBtn_carica_default->click();
        } else {
            _Dati_Drive file = drive_image[image_live];
            file.PID_speed_kp = 4321;
            file.motor.BR_vel_nom = 3210;
            send_file_image_to_drive(form.get(), file);
        }
        let_the_link_run();
        EXPECT_EQ(count_of(sub::block), 0u) << "the transfer went on by itself";
        EXPECT_TRUE(send_state.startsWith(QStringLiteral("Transfer interrupted: the link was lost. The drive acknowledged ")
                                          + QLatin1String(c.told)))
            << send_state.toStdString();
        EXPECT_TRUE(send_again);
        EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
        // The views hold what the drive holds: the old words and those the transfer's blocks wrote.
        const SimDrive::Image at_drive = drive.image();
        EXPECT_EQ(std::memcmp(reinterpret_cast<const std::uint8_t*>(&drive_image[image_live]) + image_header_size,
                              at_drive.data() + image_header_size, sizeof(_Dati_Drive) - image_header_size),
                  0);
    }
}

// The window's follow-up may first look again after the drive has answered
// again: the cut is in the transfer's record, not only in the link's flags.
TEST(TransferCut, ACutFoundOnlyAfterTheReturnStillEndsTheFollowUpWithHowFarItGot)
{
    const struct {
        const char* what;
        std::uint16_t acknowledged;
        Xfer_Blocks blocks;
    } cases[] = {
        {"nothing acknowledged", 0, {0, 5}},
        {"two chunks acknowledged", 480, {2, 5}},
        {"every chunk acknowledged", 1092, {5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_link_gates();
        bool completed = false;
        ASSERT_TRUE(
            xfer_start({Send_Kind::all, std::vector<std::uint8_t>(1092, 7), [&completed] { completed = true; }}));
        xfer_state.update([&](_Xfer_State& x) { x.done = c.acknowledged; });
        expire_frames_at_loss();
        const Xfer_Step step = xfer_follow();
        EXPECT_TRUE(step.cut);
        const std::optional<Xfer_Untold> untold = take_xfer_untold();
        ASSERT_TRUE(untold);
        EXPECT_EQ(untold->why, Xfer_End::cut);
        EXPECT_EQ(untold->blocks.sent, c.blocks.sent);
        EXPECT_EQ(untold->blocks.total, c.blocks.total);
        EXPECT_FALSE(xfer_in_progress());
        EXPECT_FALSE(completed);
        reset_link_records();
    }
}

// A transfer that starts while an earlier one's cut is still untold leaves
// that cut to the earlier one: taken once by its number, and never by the
// newer one, also when the newer one's first frame was refused and the
// number stayed the latest.
TEST(TransferCut, AnEarlierCutUntoldWhenANewerTransferStartsStaysItsOwnAndIsTakenOnce)
{
    for (const bool newer_queued : {true, false}) {
        SCOPED_TRACE(newer_queued ? "the newer transfer starts" : "the newer transfer's first frame is refused");
        open_link_gates();
        ASSERT_TRUE(xfer_start({Send_Kind::all, std::vector<std::uint8_t>(1092, 7), {}}));
        const std::uint32_t earlier = xfer_number();
        xfer_state.update([](_Xfer_State& x) { x.done = 480; });
        expire_frames_at_loss();
        ASSERT_TRUE(xfer_follow().cut);
        if (!newer_queued)
            queue_lock_close();
        EXPECT_EQ(xfer_start({Send_Kind::all, std::vector<std::uint8_t>(1092, 8), {}}), newer_queued);
        EXPECT_FALSE(take_xfer_untold()) << "the newer transfer's record took the earlier cut";
        ASSERT_TRUE(xfer_end_untold(earlier));
        const std::optional<Xfer_Untold> untold = take_xfer_end_untold(earlier);
        ASSERT_TRUE(untold);
        EXPECT_EQ(untold->why, Xfer_End::cut);
        EXPECT_EQ(untold->blocks.sent, 2);
        EXPECT_EQ(untold->blocks.total, 5);
        EXPECT_FALSE(xfer_end_untold(earlier));
        EXPECT_FALSE(take_xfer_end_untold(earlier)) << "told twice";
        xfer_abandon();
        reset_link_records();
    }
}

} // namespace
