// The main window against the simulated drive on a virtual port: connecting,
// the link states on the status bar, the live panels, the commands and the close.
#include "main_window_drive_fixture.h"

#include "app/dialog1_box.h"
#include "app/form_allarmi.h"
#include "app/form_main.h"
#include "app/link_state_machine.h"
#include "app/main_commands.h"
#include "app/main_hooks.h"
#include "app/monitor_panels.h"
#include "link/crc16.h"
#include "link/records/image_defaults.h"
#include "link/records/link_records.h"
#include "link/tx_queue.h"
#include "link/tx_thread.h"
#include "link/records/settings_record.h"
#include "sim/sim_drive.h"
#include "widgets/input_config.h"
#include "widgets/page_access.h"
#include "link/dialogs/line_combos.h"
#include "widgets/stbarx.h"
#include "widgets/ui_language.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

using namespace main_window_drive;

// Each test starts from the fixture's SetUp: a new window, not connected, and a drive holding
// sane_image(). What the first exchange must find (silence, version, status, address) is therefore
// set on the drive before connecting.
class MainLinkTest : public MainWindowDriveTest {};

// Sub-command 10 is what the link sends while it has no answer. A connection's first frame must be
// one, and a silent drive must see nothing else.
bool is_probe(const SimDrive::Frame& frame)
{
    return frame.is_n(10);
}

// True while the transmit thread runs without an answering drive. Both halves are needed:
// drive_answers is also clear when the link is off.
bool drive_flags_probing()
{
    return tx_state.load() == thread_run && !link_flags.A.test(flag_a::drive_answers);
}

} // namespace

TEST_F(MainLinkTest, TheVirtualPortIsOfferedAndTheLinkStartsOff)
{
    // The fixture's device folder holds no other port than ttyV0, so a count above one would mean
    // that the machine's own ports were scanned.
    ASSERT_EQ(form->ComboBox_porta_com->count(), 1);
    EXPECT_EQ(form->ComboBox_porta_com->currentText(), QStringLiteral("ttyV0"));
    ASSERT_TRUE(wait_until([this] { return link_panel() == QStringLiteral("COM - OFF"); }));
    EXPECT_EQ(form->Panel_speed->text(), QStringLiteral("-----"));
    EXPECT_EQ(form->Panel_CM_input[0]->text(), QStringLiteral(" ----"));
    EXPECT_FALSE(form->BitBtn_carica_default->isEnabled());
    EXPECT_FALSE(form->BitBtn_disconnect->isEnabled());
}

// The drive is silenced before connecting, so no answer ever arrives and the link has no reason to
// go beyond the probe.
TEST_F(MainLinkTest, ASilentDriveBlinksTheLinkErrorAndIsOnlyProbed)
{
    TForm_allarmi alarms;
    drive.set_silent(true);
    connect_drive();
    EXPECT_FALSE(form->BitBtn_connect->isEnabled());
    EXPECT_FALSE(form->ComboBox_address_slave->isEnabled());
    bool lit = false, dark = false;
    // The panel is sampled between event rounds. The dark text counts only after the lit one has
    // been seen, which proves a change from one to the other. The three frames show that the probe
    // is repeated and give the loop below something to check.
    ASSERT_TRUE(wait_until([&] {
        lit = lit || link_panel() == QStringLiteral("COM - ER [57600]");
        dark = dark || (lit && link_panel() == QStringLiteral("[57600]"));
        return lit && dark && drive.frames().size() >= 3;
    }));
    // The wait can end in either phase of the blink, so the alarm window may show the error or
    // nothing.
    EXPECT_TRUE(alarms.Panel_alarm->text() == QStringLiteral("COM - ER") || alarms.Panel_alarm->text().isEmpty());
    for (const SimDrive::Frame& frame : drive.frames())
        EXPECT_TRUE(is_probe(frame));
    EXPECT_EQ(form->Panel_speed->text(), QStringLiteral("-----"));
    EXPECT_FALSE(form->BitBtn_carica_default->isEnabled());
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainLinkTest, AnAnsweringDriveComesAliveAfterItsWholeImage)
{
    // The values are negative, distinct or both, so that a lost sign or two swapped panels would
    // show. The current is displayed in hundredths: -250 becomes -2.50, while the speed stays
    // -1500.
    SimDrive::Status status;
    status.speed = -1500;
    status.current = -250;
    status.turns = 12;
    status.in_turn = 3456;
    status.inputs = 0x0001;
    drive.set_status(status);
    connect_drive();
    ASSERT_TRUE(wait_until([this] { return link_panel() == QStringLiteral("COM - OK [57600]"); }));
    // An OK panel only says that the drive answers. The block list and the memory comparison below
    // need the finished read, which image_taken marks.
    ASSERT_TRUE(wait_until([] { return link_flags.B.test(flag_b::image_taken); }));

    // The probe, the drive told to end an I2t test, then the five blocks in order.
    std::vector<std::pair<std::uint16_t, std::uint8_t>> blocks;
    // Sub-command 3 asks for an image block: bytes 4 and 5 hold the start, high byte first, and
    // byte 6 the length. Start 498 travels as 0x01 0xF2, that is 256 + 242.
    for (const SimDrive::Frame& frame : drive.frames())
        if (frame.is_n(3))
            blocks.emplace_back(std::uint16_t(frame.bytes[4] << 8 | frame.bytes[5]), frame.bytes[6]);
    // Each start is the previous start plus its length: four blocks of 249 reach 996, and the last
    // 116 end the image at 1112. Comparing whole vectors also catches a block asked twice or out
    // of order.
    const std::vector<std::pair<std::uint16_t, std::uint8_t>> expected = {
        {0, 249}, {249, 249}, {498, 249}, {747, 249}, {996, 116}};
    EXPECT_EQ(blocks, expected);
    EXPECT_TRUE(is_probe(drive.frames().front()));
    EXPECT_EQ(std::memcmp(&drive_image[image_live], drive.image().data(), image_size), 0);

    ASSERT_TRUE(wait_until([this] { return form->Panel_speed->text() == QStringLiteral("-1500"); }));
    EXPECT_EQ(form->Panel_corr->text(), QStringLiteral("-2.50"));
    EXPECT_EQ(form->Panel_giri->text(), QStringLiteral("12"));
    EXPECT_EQ(form->Panel_offset_giro->text(), QStringLiteral("3456"));
    // The caption of an input depends on the drive's input mode, so the row is taken from the
    // image just read. The other indices are language 1, English, and input 0.
    const std::uint16_t config = input_mode_index(drive_image[image_live]);
    EXPECT_EQ(form->Panel_CM_input[0]->text(), QString::fromUtf8(input_function_names[config][1][0]));
    // The list mixes buttons and menu actions, whose common base is QObject. It has no
    // isEnabled(), so the state is read through the "enabled" property.
    for (QObject* command : std::initializer_list<QObject*>{form->BitBtn_carica_default, form->BitBtn_tar_resolv,
                                                            form->Menu_CaricaDefault, form->BitBtn_salva_dati_drive,
                                                            form->Menu_Stampa, form->BitBtn_oscx})
        EXPECT_TRUE(command->property("enabled").toBool()) << command->objectName().toStdString();
    EXPECT_TRUE(messages.empty());
}

// Goes through the whole cycle, stage off, on and off again, so that a command which is disabled
// but never given back would be noticed.
TEST_F(MainLinkTest, PowerStageOnDisablesTheDriveRewritingCommands)
{
    connect_and_wait_live();
    EXPECT_EQ(app.access_state, access_connected);

    SimDrive::Status status;
    status.status_word = status_bit::power_on;
    // Input 5 is bit 5, 0x0020. Together with the power bit it must add both access_power_on and
    // access_running to the connected state.
    status.inputs = 1u << 5;
    drive.set_status(status);
    // Only this button is waited for. The checks after it do not wait, so the commands and
    // access_state must all change in the same tick.
    ASSERT_TRUE(wait_until([this] { return !form->BitBtn_carica_default->isEnabled(); }));
    EXPECT_FALSE(form->Menu_CaricaDefault->isEnabled());
    EXPECT_FALSE(form->BitBtn_tar_resolv->isEnabled());
    EXPECT_FALSE(form->Menu_TaraturaResolver->isEnabled());
    EXPECT_EQ(app.access_state, access_connected | access_power_on | access_running);

    // A click that comes anyway (a queued event) opens nothing.
    dialogs.clear();
    // The handlers are called directly because click() on a disabled Qt button does nothing and
    // would never reach the check inside them.
    form->BitBtn_carica_defaultClick();
    form->BitBtn_tar_resolvClick();
    EXPECT_TRUE(dialogs.empty());

    // An empty status clears the power bit and the input together, and access_state must fall back
    // to access_connected alone.
    drive.set_status({});
    ASSERT_TRUE(wait_until([this] { return form->BitBtn_carica_default->isEnabled(); }));
    EXPECT_EQ(app.access_state, access_connected);
}

TEST_F(MainLinkTest, ASilentDriveGoesBackToProbingAndItsImageIsReadAnew)
{
    connect_and_wait_live();
    drive.set_silent(true);
    // Accepts both phases of the blink, "COM - ER [57600]" and "[57600]", by asking for the rate
    // without the OK.
    ASSERT_TRUE(wait_until([this] { return link_panel().contains(QStringLiteral("[57600]"))
                                            && !link_panel().contains(QStringLiteral("COM - OK")); }));
    ASSERT_TRUE(wait_until([this] { return form->Panel_speed->text() == QStringLiteral("-----"); }));
    EXPECT_FALSE(form->BitBtn_carica_default->isEnabled());
    // The panels show the loss as the drive flags go; the image flag goes after them.
    ASSERT_TRUE(wait_until(loss_taken));

    // This must follow the wait for loss_taken. With image_taken still set from the first read,
    // the wait after the drive's return would end at once, on the old image.
    drive.clear_frames();
    _Dati_Drive changed = sane_image();
    // sane_image() holds 1234 here, so 4321 in the live image can only come from a second read.
    changed.rif_main_vel = 4321;
    drive.set_image(image_bytes(changed));
    drive.set_silent(false);
    ASSERT_TRUE(wait_until([] { return link_flags.B.test(flag_b::image_taken); }));
    EXPECT_EQ(drive_image[image_live].rif_main_vel, 4321);
    EXPECT_EQ(frames_with(0x6E).empty(), false);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainLinkTest, AnImageReadThatKeepsStartingOverSaysSoAndGoesOnTrying)
{
    // Every image block answer is preceded by a stale copy of the one before:
    // no read ever ends cleanly.
    drive.repeat_block_answers(1'000'000);
    connect_drive();
    const QString unreliable = QStringLiteral("Drive answers unreliable");
    ASSERT_TRUE(wait_until([this, &unreliable] { return form->stbar_main->panel_text(1) == unreliable; }));
    // A read starts with the block at 0, so counting the requests with both start bytes zero
    // counts the reads begun. The later blocks, such as 249, have at least one of them set.
    const auto reads_begun = [this] {
        std::size_t n = 0;
        for (const SimDrive::Frame& frame : drive.frames())
            n += frame.is_n(3) && frame.bytes[4] == 0 && frame.bytes[5] == 0;
        return n;
    };
    // The message may not come early: the reads begun must have reached the number of restarts
    // after which it is told.
    EXPECT_GE(reads_begun(), std::size_t(image_read_restarts_told));
    EXPECT_FALSE(form->BitBtn_carica_default->isEnabled());
    EXPECT_TRUE(messages.empty()); // told on the status bar, nothing to click away
    // It goes on reading, and says so while it does.
    const std::size_t begun = reads_begun();
    // Asks for two more starts, not one: with 5 counted it waits for 7. A single start could be
    // one that was already under way when the count was taken.
    ASSERT_TRUE(wait_until([&] { return reads_begun() > begun + 1; }));
    // A restart may pass through a lost link, which blanks the drive's panel
    // until the drive answers again.
    EXPECT_TRUE(wait_until([this, &unreliable] { return form->stbar_main->panel_text(1) == unreliable; }));

    // The drive answers cleanly again: the read ends and the panel is the drive's again.
    drive.repeat_block_answers(0);
    ASSERT_TRUE(wait_until([] { return link_flags.B.test(flag_b::image_taken); }));
    EXPECT_EQ(std::memcmp(&drive_image[image_live], drive.image().data(), image_size), 0);
    ASSERT_TRUE(wait_until([this] { return form->stbar_main->panel_text(1) == QStringLiteral("Drive-OK"); }));
    EXPECT_TRUE(messages.empty());

    // Told again on the next connection that cannot read; a Disconnect ends it.
    form->BitBtn_disconnect->click();
    // The next connection goes through click(), which a disabled button ignores, so Connect must
    // be enabled first.
    ASSERT_TRUE(wait_until([this] { return form->BitBtn_connect->isEnabled(); }));
    drive.repeat_block_answers(1'000'000);
    connect_drive();
    ASSERT_TRUE(wait_until([this, &unreliable] { return form->stbar_main->panel_text(1) == unreliable; }));
    form->BitBtn_disconnect->click();
    ASSERT_TRUE(wait_until([this] { return link_panel() == QStringLiteral("COM - OFF"); }));
    // The flag must go with the link. Left set, it would carry the old complaint into the next
    // connection, and the panel checked below would not be empty.
    EXPECT_FALSE(link_flags.A.test(flag_a::answers_unreliable));
    EXPECT_TRUE(form->stbar_main->panel_text(1).isEmpty());
}

// Stopping and starting the transmit thread in quick succession must neither raise a message nor
// leave a link that can no longer connect.
TEST_F(MainLinkTest, DisconnectAndConnectAtOnceManyTimes)
{
    for (int round = 0; round < 15; ++round) {
        form->BitBtn_connectClick();
        ASSERT_TRUE(messages.empty()) << "round " << round;
        // Rounds 0, 6 and 12 run events for 1 ms, rounds 3 and 9 for 40 ms. The other ten
        // disconnect with no events processed in between, so the link is cut at different stages
        // of its start.
        if (round % 3 == 0)
            QTest::qWait(round % 2 == 0 ? 1 : 40);
        form->BitBtn_disconnectClick();
        // Checked without a wait: Connect must be available as soon as the disconnect handler
        // returns.
        EXPECT_TRUE(form->BitBtn_connect->isEnabled());
    }
    ASSERT_TRUE(wait_until([this] { return link_panel() == QStringLiteral("COM - OFF"); }));
    connect_and_wait_live();
    EXPECT_EQ(link_panel(), QStringLiteral("COM - OK [57600]"));
}

TEST_F(MainLinkTest, VirtualInputsWriteTheirCoils)
{
    connect_and_wait_live();
    drive.clear_frames();
    struct Case {
        int k;
        bool down;
        Bytes frame;
        std::uint16_t inputs;
    };
    // The cases build on each other, so their order matters. Input 3 sets 1 << 3 = 0x0008, input 9
    // adds 0x0200 to give 0x0208, and releasing input 3 leaves 0x0200. The frames are Modbus
    // single coil writes to slave 1: function 5, the coil, then FF00 for on or 0000 for off.
    const Case cases[] = {
        {3, true, with_crc({1, 5, 0, 3, 0xFF, 0x00}), 0x0008},
        {9, true, with_crc({1, 5, 0, 9, 0xFF, 0x00}), 0x0208},
        {3, false, with_crc({1, 5, 0, 3, 0x00, 0x00}), 0x0200},
    };
    for (const Case& c : cases) {
        // The button is set first because setChecked() alone does not run the click handler, which
        // takes the new state from the button.
        form->SpeedButton_input[c.k]->setChecked(c.down);
        form->SpeedButton_inputClick(c.k);
        EXPECT_EQ(virtual_inputs, c.inputs);
        ASSERT_TRUE(drive.wait_for([&c](const std::vector<SimDrive::Frame>& frames) {
            return std::any_of(frames.begin(), frames.end(), [&c](const auto& f) { return f.bytes == c.frame; });
        }, 2000ms)) << "input " << c.k;
    }
    // A new image releases I.0..I.8 (without a coil) and leaves I.9 pressed.
    form->SpeedButton_input[2]->setChecked(true);
    // The flag is raised by hand in place of a real second read. The window clears it when it has
    // dealt with it, so its clearing is the moment to look at the buttons.
    link_flags.B.set(flag_b::new_image);
    ASSERT_TRUE(wait_until([] { return !link_flags.B.test(flag_b::new_image); }));
    EXPECT_FALSE(form->SpeedButton_input[2]->isChecked());
    EXPECT_TRUE(form->SpeedButton_input[9]->isChecked());
}

// With a link, input 4 would set bit 0x0010 and send a coil. Without one both the word and the
// drive's log must stay empty, so that nothing is left to be sent later.
TEST_F(MainLinkTest, AnInputClickWithoutTheLinkOnlyMovesTheButton)
{
    form->SpeedButton_input[4]->setChecked(true);
    form->SpeedButton_inputClick(4);
    EXPECT_EQ(virtual_inputs, 0);
    EXPECT_TRUE(drive.frames().empty());
}

TEST_F(MainLinkTest, LoadDefaultOpensTheSendWindowOnceTheImageIsRead)
{
    drive.set_silent(true);
    connect_drive();
    // Without this wait the handler could run before the thread has started, and the test would
    // show only that a closed link refuses.
    ASSERT_TRUE(wait_until([] { return drive_flags_probing(); }));
    dialogs.clear();
    // Called directly, since the button is still disabled and click() would be ignored.
    form->BitBtn_carica_defaultClick();
    EXPECT_TRUE(dialogs.empty()) << "no defaults before the drive's image";

    drive.set_silent(false);
    ASSERT_TRUE(wait_until([this] { return form->BitBtn_carica_default->isEnabled(); }));
    form->BitBtn_carica_default->click();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], QStringLiteral("TForm_send_drive"));
}

TEST_F(MainLinkTest, ResolverTuningWarnsFirstThenOpensTheCalibrationWindow)
{
    connect_and_wait_live();
    QStringList warning_texts;
    // This hook takes the place of the one that fills dialogs, so it records the class names
    // itself. The warning's text is read here, while the box still exists.
    set_dialog_hook([&](QDialog& dialog) {
        dialogs.push_back(QString::fromLatin1(dialog.metaObject()->className()));
        if (auto* box = qobject_cast<TForm_dialog1_box*>(&dialog))
            warning_texts << box->RichEdit_dialog->toPlainText();
        // Accepted is the answer that lets the command go on from the warning to the calibration
        // window.
        return int(QDialog::Accepted);
    });
    dialogs.clear();
    form->BitBtn_tar_resolv->click();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0], QStringLiteral("TForm_dialog1_box"));
    EXPECT_EQ(dialogs[1], QStringLiteral("TForm_tar_resolv"));

    // The warning speaks the user's language.
    form->Menu_ItalianoClick();
    form->BitBtn_tar_resolv->click();
    // English is set again before the checks, because a failing ASSERT leaves the test at once and
    // would skip a reset placed after it.
    form->Menu_IngleseClick();
    ASSERT_EQ(warning_texts.size(), 2);
    EXPECT_EQ(warning_texts[0], QStringLiteral("      \nRotor must be free to rotate\nberore start Tuning!"));
    EXPECT_EQ(warning_texts[1],
              QStringLiteral("      \nIl rotore deve essere libero di ruotare\nprima di iniziare la Taratura!"));
}

TEST_F(MainLinkTest, InputCaptionsFollowTheLanguageAtTheNextTick)
{
    connect_and_wait_live();
    const std::uint16_t config = input_mode_index(drive_image[image_live]);
    // Each language differs from the one before, beginning with the window's English, so every
    // round needs a real change of caption. The order ends on 1 and so leaves English set. The
    // table below is indexed by the same numbers: 0 Italian, 1 English, 2 French, 3 Turkish.
    for (int lang : {2, 3, 0, 1}) {
        SCOPED_TRACE(lang);
        (form.get()->*std::array{&TForm_main::Menu_ItalianoClick, &TForm_main::Menu_IngleseClick,
                                &TForm_main::Menu_FranceseClick, &TForm_main::Menu_TurcoClick}[lang])();
        ASSERT_TRUE(wait_until([&] {
            return form->Panel_CM_input[1]->text() == QString::fromUtf8(input_function_names[config][lang][1]);
        }));
    }
}

// Connected and idle, the window looks at the records once a second; what
// changes is shown at once. The tick that would come by itself is put an
// hour away: only a wake can show the change.
TEST_F(MainLinkTest, AnIdleWindowSleepsAndWhatChangesWakesIt)
{
    connect_and_wait_live();
    const std::uint16_t config = input_mode_index(drive_image[image_live]);
    SimDrive::Status status;
    struct Step {
        const char* what;
        std::function<void()> change;
        std::function<bool()> shown;
    };
    // The steps share one status, so the power stage step still sends speed 321 and changes one
    // thing only. The silent drive comes last because the steps before it need its answers.
    const Step steps[] = {
        {"the drive's speed", [&] { status.speed = 321; drive.set_status(status); },
         [this] { return form->Panel_speed->text() == QStringLiteral("321"); }},
        {"the power stage", [&] { status.status_word = status_bit::power_on; drive.set_status(status); },
         [this] { return !form->BitBtn_carica_default->isEnabled(); }},
        {"the language", [this] { form->Menu_FranceseClick(); },
         [&] { return form->Panel_CM_input[1]->text() == QString::fromUtf8(input_function_names[config][2][1]); }},
        {"the drive gone silent", [this] { drive.set_silent(true); },
         [this] { return link_panel().startsWith(QStringLiteral("COM - ER")); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // An interval of 1000 ms marks the idle window. Putting the timer off any sooner could be
        // undone by a tick still running at the faster pace.
        ASSERT_TRUE(wait_until([this] { return form->Timer_com->interval() == 1000; })) << "never idle";
        // start() also replaces the interval, so the wait for 1000 in the next round passes only
        // after the window has woken and set its own pace again.
        form->Timer_com->start(3'600'000);
        step.change();
        EXPECT_TRUE(wait_until(step.shown));
    }
    form->Menu_IngleseClick();
}

TEST_F(MainLinkTest, TheCloseWaitsForQueuedFramesWhileTheDriveAnswers)
{
    connect_and_wait_live();
    form->show();
    QSignalSpy closed(form.get(), &TForm_main::closed);
    // Slow answers keep the frames from draining as fast as they are queued; otherwise the close
    // would find nothing to wait for.
    drive.set_answer_delay(60ms);
    drive.clear_frames();
    for (int k = 0; k < 6; ++k) {
        form->SpeedButton_input[k]->setChecked(true);
        form->SpeedButton_inputClick(k);
    }
    // Guards the test itself: with an empty queue the window could close at once, and the checks
    // below would say nothing about waiting.
    ASSERT_GT(queue_count(), 0);
    // close() returns while the window is still open. The link needs the event loop to finish, so
    // the real close comes later and is announced by the closed signal.
    form->close();
    EXPECT_EQ(closed.count(), 0) << "closed with frames still queued";
    EXPECT_TRUE(form->isVisible());
    ASSERT_TRUE(wait_until([&closed] { return closed.count() == 1; }));
    // The six inputs forced on, and released again before the link ends.
    EXPECT_EQ(frames_with(5).size(), 12u);
    // The status bar is gone after the close, so link_panel(), which goes through this pointer,
    // must not be called from here on.
    EXPECT_EQ(form->stbar_main, nullptr);
    EXPECT_EQ(tx_state.load(), thread_end) << "the link ends with the close";
}

TEST_F(MainLinkTest, AnotherSlaveAddressTakesEffectForTheNextConnection)
{
    drive.set_address(12);
    // The list starts at address 1, so index 11 is address 12. The change handler is then called
    // explicitly.
    form->ComboBox_address_slave->setCurrentIndex(11);
    form->ComboBox_address_slaveChange();
    EXPECT_EQ(set_dat.slave_address, 12);
    // Byte 0 of a frame is the slave address. The probe and the poll are kept ready made, so both
    // must be renewed, or the drive at 12 would be addressed by its old number.
    EXPECT_EQ(probe_frame.load()->frame[0], 12);
    EXPECT_EQ(poll_frame.load()->frame[0], 12);
    connect_and_wait_live();
    EXPECT_FALSE(form->ComboBox_address_slave->isEnabled());
}

TEST_F(MainLinkTest, ConnectWithoutAnyPortSaysSo)
{
    fs::remove(root / "dev" / "ttyV0");
    // The window filled its list when it was built, with ttyV0 still there. The scan and the
    // refill bring it up to date with the emptied folder.
    scan_serial_ports(form.get());
    fill_port_combo(form->ComboBox_porta_com, port_list);
    // connect_drive() cannot be used here, as it asserts that connecting raises no message.
    form->BitBtn_connect->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("ERROR: No serial Port!"));
    EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(form->BitBtn_connect->isEnabled());
    // The refusal must come before any thread is started: the state is still thread_stop, not the
    // thread_end that a finished link leaves.
    EXPECT_EQ(tx_state.load(), thread_stop);
}

TEST_F(MainLinkTest, ADriveOfAnotherDataVersionGetsItsWindowAndNoLivePanels)
{
    struct Case {
        std::uint8_t version;
        const char* window;
    };
    // The version is set before each connection, and the disconnect at the end of the round lets
    // the second drive be met from the start.
    for (const Case c : {Case{6, "TForm_com_parz"}, Case{8, "TForm_com_off"}}) {
        SCOPED_TRACE(c.window);
        drive.set_version(c.version, 4);
        dialogs.clear();
        connect_drive();
        ASSERT_TRUE(wait_until([this, &c] {
            return std::find(dialogs.begin(), dialogs.end(), QString::fromLatin1(c.window)) != dialogs.end();
        }));
        // The link itself is good, so the panel says OK. The version only holds back the image,
        // and with it the live panels and the commands.
        EXPECT_EQ(link_panel(), QStringLiteral("COM - OK [57600]"));
        EXPECT_EQ(form->Panel_speed->text(), QStringLiteral("-----"));
        EXPECT_FALSE(form->BitBtn_carica_default->isEnabled());
        // One copy is kept so that begin() and end() belong to the same vector.
        const std::vector<SimDrive::Frame> frames = drive.frames();
        EXPECT_TRUE(std::none_of(frames.begin(), frames.end(), [](const SimDrive::Frame& f) { return f.is_n(3); }))
            << "no image read from a drive of another version";
        form->BitBtn_disconnectClick();
    }
}

TEST_F(MainLinkTest, AfterTheDriveDataWindowTheCommandsFollowTheDriveAgain)
{
    connect_and_wait_live();
    SimDrive::Status status;
    status.status_word = status_bit::power_on;
    drive.set_status(status);
    // The commands must be seen disabled first; the hook below then enables them behind the
    // window's back.
    ASSERT_TRUE(wait_until([this] { return !form->BitBtn_carica_default->isEnabled(); }));

    // Whatever the window's file-image pages left behind.
    set_dialog_hook([this](QDialog& dialog) {
        dialogs.push_back(QString::fromLatin1(dialog.metaObject()->className()));
        form->BitBtn_carica_default->setEnabled(true);
        form->Menu_CaricaDefault->setEnabled(true);
        return int(QDialog::Accepted);
    });
    form->BitBtn_open_dati_drive_def->click();
    ASSERT_EQ(dialogs.back(), QStringLiteral("TForm_load_data_drive"));
    // The window may have worked on another image. On its return the selection must be the live
    // one again, which the panels and commands rely on.
    EXPECT_EQ(image_sel.load(), image_live);
    // The drive's status has not changed in the meantime, so the commands must be set again
    // because the window closed, not because a new status arrived.
    ASSERT_TRUE(wait_until([this] { return !form->BitBtn_carica_default->isEnabled(); }))
        << "Load Default left enabled with the power stage on";
    EXPECT_FALSE(form->Menu_CaricaDefault->isEnabled());
}
