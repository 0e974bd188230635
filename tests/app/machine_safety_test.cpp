// What a technician must be able to rely on with a live machine, through the
// main window against the simulated drive: the power stage switched on
// mid-edit or mid-transfer writes nothing that is only for a stopped drive,
// forced inputs are released at Exit and Disconnect, and Connect never takes
// another port for a saved one that is missing.
#include "main_window_drive_fixture.h"
#include "transfer_fixture.h"

#include "app/form_send_drive.h"
#include "app/page_tree.h"
#include "app/send_commands.h"
#include "app/send_transfer.h"
#include "link/frame_n.h"
#include "link/records/drive_image.h"
#include "link/records/settings_record.h"
#include "pages/page_registry.h"
#include "link/tx_queue.h"
#include "widgets/message_box.h"
#include "widgets/ui_language.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <chrono>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using namespace main_window_drive;

bool is_write(const SimDrive::Frame& frame)
{
    const std::uint8_t function = frame.bytes.size() > 1 ? frame.bytes[1] : 0;
    return frame.is_n(sub::write_param) || frame.is_n(sub::write_and_poll) || function == 5 || function == 6;
}


class MachineSafety : public TransferTest<MainWindowDriveTest> {
protected:
    void set_power_stage(bool on)
    {
        SimDrive::Status status = drive.status();
        status.status_word = on ? status_bit::power_on : 0;
        drive.set_status(status);
    }

    void show_active()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
};

// ---- an edit under way when the power stage comes on --------------------------------

TEST_F(MachineSafety, PowerOnMidEditWritesNothingAndShowsTheStoredValue)
{
    connect_and_wait_live();
    show_active();
    const struct {
        int record;
        const char* memo;
        const char* typed;
    } cases[] = {
        {29, "Memo_max_pos_error", "55.5"}, // word 17, following error of the position alarm
        {1, "Memo_BR_vel_nom", "777"},      // word 173, the first of five stopped-only motor fields
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo);
        set_power_stage(false);
        show_page(c.record);
        QLineEdit* memo = page_memo(c.memo);
        ASSERT_NE(memo, nullptr);
        ASSERT_TRUE(wait_until([memo] { return memo->isEnabled(); }));
        const QString stored = memo->text();
        memo->setFocus(Qt::MouseFocusReason);
        memo->selectAll();
        QTest::keyClicks(memo, QString::fromLatin1(c.typed));
        ASSERT_EQ(memo->text(), QString::fromLatin1(c.typed));
        drive.clear_frames();

        set_power_stage(true);
        ASSERT_TRUE(wait_until([memo] { return !memo->isEnabled(); }));
        let_the_link_run();
        EXPECT_EQ(memo->text(), stored);
        // The user clicks somewhere else afterwards: still nothing.
        form->TreeView_menu->setFocus(Qt::MouseFocusReason);
        let_the_link_run();
        for (const SimDrive::Frame& frame : drive.frames())
            EXPECT_FALSE(is_write(frame)) << "a write reached the running drive";
        EXPECT_EQ(memo->text(), stored);
        EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    }
}

// ---- an edit the link refuses ---------------------------------------------------------

// The drive is busy and a full queue waits: the link refuses the edit typed
// on the speed regulator page, and the technician is told which value, named
// as on the page, so that he enters it again.
TEST_F(MachineSafety, AnEditTheLinkRefusesIsReportedWithTheWordNamedAsOnItsPage)
{
    connect_and_wait_live();
    show_active();
    show_page(27);
    QLineEdit* memo = page_memo("Memo_PID_speed_kp");
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(wait_until([memo] { return memo->isEnabled(); }));
    SimDrive::Status busy;
    busy.status_word = status_bit::busy;
    drive.set_status(busy);
    ASSERT_TRUE(wait_until([] { return (stato_drive.load().status & status_bit::busy) != 0; }));
    auto* words = reinterpret_cast<std::uint16_t*>(&drive_image[image_live].type_control);
    for (int w = 100; queue_count() < queue_limit; ++w)
        ASSERT_TRUE(send_param(&words[w], 2));
    QStringList warnings;
    const MessageHook before =
        set_message_hook([&warnings](QWidget*, const QString&, const QString& text) { warnings << text; });
    memo->setFocus(Qt::MouseFocusReason);
    memo->selectAll();
    QTest::keyClicks(memo, QStringLiteral("321"));
    QTest::keyClick(memo, Qt::Key_Return);
    set_message_hook(before);
    queue_clear();
    drive.set_status({});
    ASSERT_TRUE(wait_until([] { return (stato_drive.load().status & status_bit::busy) == 0; }));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0],
              QStringLiteral("Value not sent to the drive (Speed Kp (w5)): the link did not take it. Enter it again."));
}

// ---- a stopped-only edit held over a link loss ------------------------------------------

TEST_F(MachineSafety, AStoppedOnlyEditHeldOverALossWaitsForThePowerStageOff)
{
    const struct {
        const char* what;
        bool power_on; // when the same drive is back
        int writes;    // of word 17 that reach it
    } cases[] = {
        {"the power stage on", true, 0},
        {"the power stage off", false, 1},
    };
    set_ui_language(1);
    connect_and_wait_live();
    show_active();
    std::uint16_t typed = 555;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_power_stage(false);
        show_page(29);
        QLineEdit* memo = page_memo("Memo_max_pos_error"); // word 17, stopped-only
        ASSERT_NE(memo, nullptr);
        ASSERT_TRUE(wait_until([memo] { return memo->isEnabled(); }));
        const std::uint16_t at_drive = drive_image[image_live].max_pos_error;
        messages.clear();
        // The line goes as the edit is entered: it is queued, then held.
        drive.set_silent(true);
        memo->setFocus(Qt::MouseFocusReason);
        memo->selectAll();
        QTest::keyClicks(memo, QString::number(typed / 10.0, 'f', 1));
        QTest::keyClick(memo, Qt::Key_Return);
        ASSERT_EQ(drive_image[image_live].max_pos_error, typed);
        ASSERT_TRUE(wait_until(loss_taken));

        set_power_stage(c.power_on);
        drive.clear_frames();
        drive.set_silent(false);
        ASSERT_TRUE(wait_until([] { return link_flags.B.test(flag_b::image_taken); }));
        const auto drive_word = [this] {
            std::uint16_t word = 0;
            std::memcpy(&word, drive.image().data() + offsetof(_Dati_Drive, max_pos_error), 2);
            return word;
        };
        // The fresh status decides: the technician told, or the word written.
        ASSERT_TRUE(wait_until([&] { return c.power_on ? !messages.empty() : drive_word() == typed; }));
        let_the_link_run();
        int writes = 0;
        for (const SimDrive::Frame& frame : drive.frames())
            writes += frame.is_n(sub::write_param) && (frame.bytes[4] << 8 | frame.bytes[5]) == 17 ? 1 : 0;
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(drive_word(), c.power_on ? at_drive : typed);
        if (c.power_on) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages.front().text,
                      QStringLiteral("Setting not sent: Max error tracking (w17). The drive's power stage is on: "
                                     "it may only be written with it off."));
        } else {
            // Told once the window has taken the written value into the image.
            ASSERT_TRUE(wait_until([this] { return !messages.empty(); }));
            let_the_link_run();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages.front().text,
                      QStringLiteral("Setting written after the link came back: Max error tracking (w17). The drive "
                                     "has acknowledged it."));
        }
        typed = static_cast<std::uint16_t>(typed + 10);
    }
}

// ---- a transfer under way when the power stage comes on -------------------------------

// The power stage comes on after a block: the transfer stops there, whether
// the window follows it as it goes or its thread is held (a busy machine)
// and asks for no progress until the link has done with it.
TEST_F(MachineSafety, PowerOnAfterTheFirstBlockStopsTheTransfer)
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
        bool window_held; // from the click until the link has ended the transfer
        int blocks;       // the drive takes before its power stage comes on
    } cases[] = {
        {"Load Default", load_default, false, 1},
        {"data file", data_file, false, 1},
        // The window's first progress request goes after the first block;
        // no other asks for the status before the third.
        {"Load Default, the window held", load_default, true, 2},
        {"data file, the window held", data_file, true, 2},
    };
    connect_and_wait_live();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_power_stage(false);
        // The previous case left the power stage on: the program must have seen it off.
        ASSERT_TRUE(wait_until([] { return (stato_drive.load().status & status_bit::power_on) == 0; }));
        ASSERT_TRUE(wait_until([this] { return form->BitBtn_carica_default->isEnabled(); }));
        const _Dati_Drive live_before = drive_image[image_live];
        const SimDrive::Image drive_before = drive.image();
        drive.clear_frames();
        drive.power_on_after(sub::block, c.blocks);
        QString state;
        set_dialog_hook([&](QDialog& dialog) {
            auto& window = dynamic_cast<TForm_send_drive&>(dialog);
            window.show();
            EXPECT_TRUE(wait_until([&] { return window.BitBtn_send_all->isEnabled(); }));
            QTest::mouseClick(window.BitBtn_send_all, Qt::LeftButton);
            if (c.window_held)
                EXPECT_TRUE(hold_thread_until([] { return !xfer_state.load().open; }));
            EXPECT_TRUE(wait_until([&] { return !xfer_in_progress(); }));
            state = window.state_line();
            return 1;
        });
        c.start(*form);
        let_the_link_run();
        EXPECT_EQ(state, QStringLiteral("Transfer stopped: power stage enabled ! The drive acknowledged %1 of 5 blocks "
                                        "and now holds a mix of old and new values until the data are sent again.")
                             .arg(c.blocks));
        EXPECT_EQ(count_of(sub::block), std::size_t(c.blocks)) << "a block went to the running drive";
        // Only the blocks before reached the drive, and the views kept their image.
        const std::size_t taken = 18 + 240 * std::size_t(c.blocks);
        const SimDrive::Image drive_now = drive.image();
        EXPECT_EQ(std::memcmp(drive_now.data() + taken, drive_before.data() + taken, 18 + 1092 - taken), 0);
        EXPECT_EQ(std::memcmp(&drive_image[image_live], &live_before, sizeof live_before), 0);
        EXPECT_FALSE(link_flags.B.test(flag_b::new_image));
    }
}

// The stop rule on the queue alone: what is still waiting leaves it, and a
// transfer that is all acknowledged is not counted as stopped.
TEST(TransferStop, WhatIsStillQueuedLeavesAndOnlyThenTheTransferIsStopped)
{
    const struct {
        const char* what;
        Send_Kind kind;
        std::size_t size;
        bool acknowledged; // the drive has taken every frame already
        bool stopped;
    } cases[] = {
        {"motor record waiting", Send_Kind::motor, 30, false, true},
        {"image, first chunk waiting", Send_Kind::all, 1092, false, true},
        {"cam table, first chunk waiting", Send_Kind::cam, 514, false, true},
        {"motor record taken", Send_Kind::motor, 30, true, false},
        {"image all taken", Send_Kind::all, 1092, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_link_gates();
        stato_drive.store({});
        bool completed = false;
        ASSERT_TRUE(xfer_start({c.kind, std::vector<std::uint8_t>(c.size, 7), [&completed] { completed = true; }}));
        ASSERT_EQ(queue_count(), 2); // the first frame and the progress request
        if (c.acknowledged) {
            take_queued();
            xfer_state.update([](_Xfer_State& x) { x.done = x.total; });
        }
        _Stato_Drive status{};
        status.status = status_bit::power_on;
        stato_drive.store(status);
        const Xfer_Step step = xfer_follow();
        EXPECT_EQ(step.stopped, c.stopped);
        if (c.stopped) {
            EXPECT_FALSE(xfer_in_progress());
            for (const auto& frame : take_queued())
                EXPECT_EQ(frame[3], sub::cmd_value) << "only the progress request may stay";
        }
        EXPECT_FALSE(completed);
        xfer_abandon();
        reset_link_records();
    }
}

// ---- forced inputs ------------------------------------------------------------------

TEST_F(MachineSafety, ForcedInputsAreReleasedBeforeTheLinkStops)
{
    const Bytes i5_on = with_crc({1, 5, 0, 5, 0xFF, 0x00});
    const Bytes i5_off = with_crc({1, 5, 0, 5, 0x00, 0x00});
    const struct {
        const char* what;
        bool exit;
    } cases[] = {{"Disconnect", false}, {"Exit", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        connect_and_wait_live();
        form->show();
        form->SpeedButton_input[5]->setChecked(true);
        form->SpeedButton_inputClick(5);
        ASSERT_EQ(virtual_inputs, 1u << 5);
        ASSERT_TRUE(wait_until([&] { return frames_with(5) == std::vector<Bytes>{i5_on}; }));
        drive.set_answer_delay(80ms); // the release must be waited for
        QSignalSpy closed(form.get(), &TForm_main::closed);
        if (c.exit) {
            form->Menu_Exit->trigger();
            ASSERT_TRUE(wait_until([&closed] { return closed.count() == 1; }));
            EXPECT_EQ(tx_state.load(), thread_end);
        } else {
            form->BitBtn_disconnect->click();
            EXPECT_FALSE(form->BitBtn_disconnect->isEnabled());
            ASSERT_TRUE(wait_until([this] { return form->BitBtn_connect->isEnabled(); }));
            EXPECT_NE(tx_state.load(), thread_run);
        }
        EXPECT_EQ(frames_with(5), (std::vector<Bytes>{i5_on, i5_off}));
        EXPECT_EQ(virtual_inputs, 0u);
        EXPECT_FALSE(form->SpeedButton_input[5]->isChecked());
        drive.set_answer_delay(0ms);
        drive.clear_frames();
    }
}

// An input released as the link goes: its release is the frame lost with the
// link. It can only stop something, so whatever drive answers next gets it
// first, also one of another data version, to which the frames held for
// their drive never go.
TEST_F(MachineSafety, AnInputReleasedAsTheLinkGoesReachesWhateverDriveAnswers)
{
    constexpr int input = 3;
    const Bytes off = with_crc({1, 5, 0, input, 0x00, 0x00});
    const struct {
        const char* what;
        std::uint8_t version; // of the drive that answers
    } cases[] = {
        {"the same drive", 7},
        {"a drive of an older data version", 6}, // last: the link stays partial
    };
    connect_and_wait_live();
    QToolButton* button = form->SpeedButton_input[input];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(wait_until([] { return link_flags.B.test(flag_b::image_taken); }));
        button->setChecked(true);
        form->SpeedButton_inputClick(input);
        ASSERT_TRUE(wait_until([this] { return drive.coils() == 1u << input; }));
        drive.lose_coil_off_with_the_link();
        button->setChecked(false);
        form->SpeedButton_inputClick(input);
        ASSERT_TRUE(wait_until([] { return !link_flags.A.test(flag_a::drive_answers); }));
        drive.clear_frames();
        drive.set_version(c.version, 4);
        drive.set_silent(false);
        ASSERT_TRUE(wait_until([this] { return drive.coils() == 0; }));
        EXPECT_EQ(frames_with(fn_write_coil), std::vector<Bytes>{off});
        EXPECT_FALSE(button->isChecked());
        EXPECT_EQ(virtual_inputs, 0u);
    }
}

// ---- the port ----------------------------------------------------------------------

TEST_F(MachineSafety, AMissingSavedPortIsShownAsMissingAndNeverSwapped)
{
    ASSERT_FALSE(change_port_name(QStringLiteral("ttyV7")));
    fill_port_combo(form->ComboBox_porta_com, port_list);
    EXPECT_EQ(form->ComboBox_porta_com->count(), 2);
    EXPECT_EQ(form->ComboBox_porta_com->currentText(), QStringLiteral("ttyV7 (missing)"));
    const std::vector<std::uint8_t> settings = file_bytes("set_dat.dat");

    form->BitBtn_connect->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Serial port ttyV7 is not present !"));
    EXPECT_EQ(tx_state.load(), thread_stop);
    EXPECT_STREQ(set_dat.port_name, "ttyV7");
    EXPECT_EQ(file_bytes("set_dat.dat"), settings);
    QTest::qWait(100);
    EXPECT_TRUE(drive.frames().empty());

    // The adapter comes back: the list selects it, and Connect reaches the drive.
    fs::create_symlink(drive.slave_path(), root / "dev" / "ttyV7");
    refresh_port_list(form->ComboBox_porta_com, tick_ms() + 5000);
    EXPECT_EQ(form->ComboBox_porta_com->currentText(), QStringLiteral("ttyV7"));
    messages.clear();
    connect_and_wait_live();
    EXPECT_STREQ(set_dat.port_name, "ttyV7");
}

TEST_F(MachineSafety, APortAnotherProgramHoldsIsSaidToBeInUse)
{
    const int held = ::open(drive.slave_path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    form->BitBtn_connect->click();
    ::close(held);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Serial port ttyV0 is in use by another program !"));
    EXPECT_EQ(tx_state.load(), thread_stop);
    EXPECT_TRUE(form->BitBtn_connect->isEnabled());
}

TEST(PortOpenFailure, EachCauseHasItsOwnTextInFourLanguages)
{
    const uint8_t language = ui_language();
    const auto text = [](std::errc e, int lang) {
        set_ui_language(static_cast<std::uint8_t>(lang));
        return port_open_failure_text(link_error_of(std::make_error_code(e)), QStringLiteral("ttyUSB0"));
    };
    EXPECT_EQ(text(std::errc::no_such_file_or_directory, 1), QStringLiteral("Serial port ttyUSB0 is not present !"));
    EXPECT_EQ(text(std::errc::io_error, 1), QStringLiteral("ERROR Serial Port Setting"));
    for (int lang = 0; lang < 4; ++lang) {
        SCOPED_TRACE(lang);
        for (const std::errc denied : {std::errc::permission_denied, std::errc::operation_not_permitted}) {
            const QString why = text(denied, lang);
            EXPECT_TRUE(why.contains(QStringLiteral("ttyUSB0")) && why.contains(QStringLiteral("dialout")))
                << why.toStdString();
        }
        EXPECT_TRUE(text(std::errc::device_or_resource_busy, lang).contains(QStringLiteral("ttyUSB0")));
        EXPECT_NE(text(std::errc::device_or_resource_busy, lang), text(std::errc::no_such_device, lang));
    }
    set_ui_language(language);
}

} // namespace
