// The motor data window and its current-regulator window, offscreen: files
// written and loaded through the window, edits that mark the record modified
// and send nothing, the save question on close, and failed writes.
#include "app_fixture.h"

#include "app/file_dialog.h"
#include "app/form_main.h"
#include "app/files/data_files.h"
#include "app/files/settings_file.h"
#include "app/form_load_motor_br.h"
#include "app/form_pid_corrente_br.h"
#include "app/motor_data_commands.h"
#include "link/records/image_defaults.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/tx_queue.h"
#include "widgets/field_test_support.h"
#include "widgets/spin_arrows.h"
#include "support/layout_checks.h"
#include "widgets/ui_language.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <deque>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A record whose every field reads differently from the defaults.
_Dati_Motor sample_record()
{
    // The values follow the order of the fields. Two fields hold 1234 on purpose of scale: the
    // rated current shows it as 12.34, the inductance as 123.4.
    return {7, 1500, 1234, 2500, 1800, 400, 65000, 1234, 300, 9, 3, 35999, 800, 150, 30};
}

// Gives each test an empty motor folder in a temporary directory, a default record that counts as
// unmodified, and open link gates. File dialogs take their answers from paths and message boxes
// from answers; what was asked is kept in file_dialogs and messages.
class MotorWindow : public ScriptedAppFixture {
protected:
    void SetUp() override
    {
        // The base comes first, because the temporary directory used below belongs to it.
        ScriptedAppFixture::SetUp();
        set_ui_language(1);
        motor_dir = fs::path(dir.path().toStdString()) / "Motor";
        fs::create_directories(motor_dir);
        // The name decides how a save works: with one set, the save button overwrites that file
        // without a dialog.
        motor_file_name.clear();
        init_motor(motor_edit);
        // Modified means that the record differs from this snapshot, so the two are set equal
        // together.
        motor_snapshot = motor_edit;
        // Every gate of the single-word writes open: if a field sent, it would queue.
        open_link_gates();
    }

    void TearDown() override
    {
        motor_file_name.clear();
        ScriptedAppFixture::TearDown();
    }

    QString in_motor_dir(const char* name) const { return path_text(motor_dir / name); }

    // The window shown with its fields filled.
    void open_window()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QLineEdit* memo(const char* name) const
    {
        // The result is null when no edit has that name, so the argument must be the field's name
        // without its prefix.
        return window.findChild<QLineEdit*>(QStringLiteral("Memo_") + QLatin1String(name));
    }

    void type_into(QLineEdit* edit, const QString& text)
    {
        window.activateWindow();
        edit->setFocus(Qt::MouseFocusReason);
        // With the old text selected the keys replace it instead of adding to it; Return then
        // commits the value.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Constructed before SetUp has set the language and the record, so the values have to reach
    // its fields when it is shown.
    TForm_load_motor_BR window;
};

TEST_F(MotorWindow, DefaultRecordSavedByteForByte)
{
    // The bytes are written out instead of taken from motor_file_bytes, because a change of the
    // file format that reached both the writer and that helper would otherwise go unnoticed.
    const Bytes expected = {
        0xD1, 0x01, 0x5A, 0x45, 0x4B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // header
        0x00, 0x00, 0x00, 0x07, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x01, 0x00, 0xB8, 0x0B, 0x64, 0x00, 0xC8, 0x00, 0xC8, 0x00, 0x54, 0x01, 0x14, 0x00, // record
        0x02, 0x00, 0x78, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0xB0, 0x04, 0xC8, 0x00, 0x14, 0x00,
    };
    open_window();
    paths = {in_motor_dir("default.mot")};
    window.Menu_Save_asClick();

    EXPECT_EQ(file_bytes(motor_dir / "default.mot"), expected);
    ASSERT_EQ(file_dialogs.size(), 1u);
    EXPECT_EQ(file_dialogs[0].kind, FileDialogRequest::save);
    EXPECT_EQ(file_dialogs[0].title, QStringLiteral("Save as"));
    EXPECT_EQ(file_dialogs[0].folder, path_text(motor_dir));
    EXPECT_EQ(file_dialogs[0].filter, QStringLiteral("Motor  files (*.mot)"));
    EXPECT_EQ(file_dialogs[0].default_suffix, QStringLiteral("mot"));
    EXPECT_TRUE(messages.empty()) << "Save as says nothing";
    EXPECT_EQ(motor_file_name, motor_dir / "default.mot");
    EXPECT_EQ(window.stbar->panel_text(3), QStringLiteral("File: default.mot"));
}

TEST_F(MotorWindow, LoadedFileShowsItsValues)
{
    // write_motor_file returns something that tests true on failure, hence the ASSERT_FALSE.
    ASSERT_FALSE(write_motor_file(motor_dir / "sample.mot", sample_record()));
    open_window();
    paths = {in_motor_dir("sample.mot")};
    window.BitBtn_load_dati_motorClick();

    ASSERT_EQ(message_texts(), QStringList{QStringLiteral("Data Loaded !")});
    EXPECT_EQ(messages[0].icon, QMessageBox::Information);
    EXPECT_EQ(file_dialogs.at(0).title, QStringLiteral("Open"));
    EXPECT_EQ(file_dialogs.at(0).kind, FileDialogRequest::open);
    // The record holds whole numbers and the window places the decimal point. Currents, resistance
    // and resolver offset are in hundredths, so 35999 reads 359.99; the inductance is in tenths;
    // speed, voltage and time are shown as they are.
    const std::pair<const char*, const char*> shown[] = {
        {"BR_id_motor", "7"},         {"BR_vel_nom", "1500"},       {"BR_corr_nom", "12.34"},
        {"BR_corr_picco", "25.00"},   {"BR_corr_stallo", "18.00"},  {"BR_volt_nom", "400"},
        {"BR_resist_fase", "650.00"}, {"BR_indutt_sincrona", "123.4"}, // 0.1 mH, as on the motor page
        {"BR_I2t_time", "300"},       {"resolver_offset", "359.99"},
    };
    for (const auto& [name, text] : shown)
        EXPECT_EQ(memo(name)->text(), QString::fromLatin1(text)) << name;
    // The record counts pole pairs while the boxes list poles: 9 shows as 18, and 3 as 6.
    EXPECT_EQ(window.ComboBox_BR_poli_motore->currentText(), QStringLiteral("18"));
    EXPECT_EQ(window.ComboBox_BR_poli_resolver->currentText(), QStringLiteral("6"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Panel_BR_indutt_sincrona"))->text(),
              QStringLiteral("Synchrony Inductance [mH]"));
    EXPECT_EQ(std::memcmp(&motor_edit, &motor_snapshot, sizeof motor_edit), 0);
    EXPECT_EQ(motor_file_name, motor_dir / "sample.mot");
    EXPECT_EQ(window.stbar->panel_text(3), QStringLiteral("File: sample.mot"));
    // The tick compares record and snapshot and sets the modified mark and the save buttons, so a
    // freshly loaded file has to come out unmodified here.
    window.Timer_runTimer();
    EXPECT_EQ(motor_modified, 0);
    EXPECT_FALSE(window.BitBtn_salva_dati_motor->isEnabled());
}

TEST_F(MotorWindow, FilesThatCannotBeTakenLeaveTheRecord)
{
    Bytes corrupt = motor_file_bytes(sample_record());
    // One bit is flipped without correcting the check in byte 0, so the file no longer agrees with
    // itself.
    corrupt[40] ^= 0x10;
    write_bytes(motor_dir / "corrupt.mot", corrupt);
    Bytes newer = motor_file_bytes(sample_record());
    newer[17] = 8;
    // Byte 0 is an exclusive-or check. Changing another byte from 7 to 8 shifts it by 7 ^ 8 = 15,
    // and applying that keeps the file consistent, so it is refused for its version and not as
    // corrupted.
    newer[0] ^= 7 ^ 8;
    write_bytes(motor_dir / "newer.mot", newer);

    // A null message means that nothing may be said, as for a path that does not exist.
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"corrupt.mot", "Corrupted Data or Invalid File !"},
        {"newer.mot", "Incompatible data file, you must update Lunaro!"},
        {"missing.mot", nullptr},
    };
    open_window();
    const _Dati_Motor before = motor_edit;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        messages.clear();
        paths = {in_motor_dir(c.file)};
        window.BitBtn_load_dati_motorClick();
        EXPECT_EQ(message_texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(std::memcmp(&motor_edit, &before, sizeof before), 0);
        // A refused file must not become the file in use, or the next save would overwrite it.
        EXPECT_TRUE(motor_file_name.empty());
    }
}

TEST_F(MotorWindow, OlderFileConvertedUnderANewName)
{
    Bytes old = motor_file_bytes(sample_record());
    // The check has to be corrected before bytes 17 and 18 are overwritten, since the line needs
    // their old values. With 6 and 27 in them the file counts as version 6.27.
    old[0] ^= old[17] ^ 6 ^ old[18] ^ 27;
    old[17] = 6;
    old[18] = 27;
    write_bytes(motor_dir / "old.mot", old);
    open_window();
    answers = {QMessageBox::Yes};
    // The first path answers the open dialog and the second the "Save as" dialog that follows the
    // agreed conversion.
    paths = {in_motor_dir("old.mot"), in_motor_dir("new.mot")};
    window.BitBtn_load_dati_motorClick();

    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Do you want to convert data from Ver. 6.27 to Ver. 7.04 ?"));
    EXPECT_EQ(messages[0].icon, QMessageBox::Question);
    ASSERT_EQ(file_dialogs.size(), 2u);
    EXPECT_EQ(file_dialogs[1].title, QStringLiteral("Save as"));
    // The converted file must equal one written directly from the same record, and the old file
    // must stay as it was.
    EXPECT_EQ(file_bytes(motor_dir / "new.mot"), motor_file_bytes(sample_record()));
    EXPECT_EQ(file_bytes(motor_dir / "old.mot"), old);
    EXPECT_EQ(motor_file_name, motor_dir / "new.mot");
    EXPECT_EQ(motor_edit.BR_vel_nom, 1500);
}

TEST_F(MotorWindow, EditsMarkTheRecordModifiedAndSendNothing)
{
    open_window();
    type_into(memo("BR_vel_nom"), QStringLiteral("1500"));
    EXPECT_EQ(motor_edit.BR_vel_nom, 1500);
    // Typing changes the record at once, but the modified mark follows at the tick that compares
    // it with the snapshot.
    window.Timer_runTimer();
    EXPECT_EQ(motor_modified, 1);
    EXPECT_TRUE(window.BitBtn_salva_dati_motor->isEnabled());
    EXPECT_TRUE(window.Menu_Save->isEnabled());
    EXPECT_EQ(window.stbar->panel_text(2), QStringLiteral("Modified"));

    // Out of range: refused with the binding's message, nothing stored.
    CapturedWarnings warnings;
    // 650.01 would be stored as 65001, one above the limit. The field keeps its default of 20, and
    // 650.00 right after it shows that the limit itself is accepted.
    type_into(memo("BR_resist_fase"), QStringLiteral("650.01"));
    EXPECT_EQ(motor_edit.BR_resist_fase, 20);
    EXPECT_EQ(warnings.texts.size(), 1);
    type_into(memo("BR_resist_fase"), QStringLiteral("650.00"));
    EXPECT_EQ(motor_edit.BR_resist_fase, 65000);

    // The list index is one less than the number of pole pairs: entry 17 reads "36" and stores 18.
    emit window.ComboBox_BR_poli_motore->activated(17); // "36"
    EXPECT_EQ(motor_edit.BR_poli_motore, 18);
    // SetUp opened the gates for single-word writes, so an empty queue shows that the fields did
    // not try to send.
    EXPECT_EQ(queue_count(), 0);
}

TEST_F(MotorWindow, GainWindowEditsTheRecord)
{
    open_window();
    // The hook acts in place of the modal loop, which would otherwise wait for a user. Its return
    // value stands for the dialog's result.
    set_dialog_hook([](QDialog& dialog) {
        dialog.show();
        auto* kp = dialog.findChild<QLineEdit*>(QStringLiteral("Memo_PID_corr_kp"));
        EXPECT_EQ(kp->text(), QStringLiteral("1200"));
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Panel_PID_corr_kd"))->text(),
                  QStringLiteral("Current Kd"));
        dialog.activateWindow();
        kp->setFocus(Qt::MouseFocusReason);
        // One click on the arrow adds 1, taking the gain from 1200 to 1201 in the same record the
        // motor window edits.
        QTest::mouseClick(dialog.findChild<SpinArrows*>(QStringLiteral("UpDown_PID_corr_kp"))->up_button(),
                          Qt::LeftButton);
        dialog.hide();
        return 2;
    });
    window.Menu_VisualizzaClick();
    EXPECT_EQ(motor_edit.PID_corr_kp, 1201);
    // The change was made in the other window, and the motor window finds it by its own
    // comparison.
    window.Timer_runTimer();
    EXPECT_TRUE(window.BitBtn_salva_dati_motor->isEnabled());
    EXPECT_EQ(queue_count(), 0);
}

// The save question when the window closes, with no file in use.
TEST_F(MotorWindow, SaveQuestionOnClose)
{
    const struct {
        const char* what;
        int answer;
        const char* path; // the save dialog's answer; null: cancelled
        bool closed;
        bool written;
    } cases[] = {
        {"No", QMessageBox::No, nullptr, true, false},
        {"Yes and a name", QMessageBox::Yes, "closing.mot", true, true},
        {"Yes, dialog cancelled", QMessageBox::Yes, nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        motor_file_name.clear();
        init_motor(motor_edit);
        motor_snapshot = motor_edit;
        // The second case writes this file; left in place it would make the third look as if it
        // had saved.
        fs::remove(motor_dir / "closing.mot");
        TForm_load_motor_BR form;
        form.show();
        motor_edit.BR_volt_nom = 230;
        // The record was changed behind the window's back, so a tick is needed before closing
        // knows of it.
        form.Timer_runTimer();
        messages.clear();
        answers = {c.answer};
        paths.clear();
        // With no path queued the save dialog counts as cancelled, and the window must then stay
        // open with its changes.
        if (c.path)
            paths.push_back(in_motor_dir(c.path));
        form.close();

        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QStringLiteral("Do you want to save Data on File ?"));
        EXPECT_EQ(messages[0].icon, QMessageBox::Question);
        EXPECT_EQ(form.isVisible(), !c.closed);
        // Closing clears the mark even when the answer was No, as the changes are given up.
        EXPECT_EQ(motor_modified, c.closed ? 0 : 1);
        EXPECT_EQ(fs::exists(motor_dir / "closing.mot"), c.written);
        if (c.written) {
            EXPECT_EQ(file_bytes(motor_dir / "closing.mot"), motor_file_bytes(motor_edit));
        }
        // After the cancelled case the form is still open; with the mark cleared it closes without
        // asking again.
        motor_modified = 0;
        form.close();
    }
}

TEST_F(MotorWindow, ValueStillBeingTypedIsSavedOnClose)
{
    open_window();
    window.activateWindow();
    // Keyboard focus needs an active window, and the test depends on the edit still having it when
    // the window closes.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit* volt = memo("BR_volt_nom");
    volt->setFocus(Qt::MouseFocusReason);
    volt->selectAll();
    QTest::keyClicks(volt, QStringLiteral("230")); // no Enter, the focus stays
    answers = {QMessageBox::Yes};
    paths = {in_motor_dir("typed.mot")};
    // No tick is called after the typing, so closing itself has to take over the text in the edit
    // and notice the change before it decides whether to ask.
    window.close();
    EXPECT_EQ(message_texts(), QStringList{QStringLiteral("Do you want to save Data on File ?")});
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(motor_edit.BR_volt_nom, 230);
    EXPECT_EQ(file_bytes(motor_dir / "typed.mot"), motor_file_bytes(motor_edit));
}

TEST_F(MotorWindow, SaveQuestionNamesTheFileInUse)
{
    ASSERT_FALSE(write_motor_file(motor_dir / "inuse.mot", motor_edit));
    motor_file_name = motor_dir / "inuse.mot";
    open_window();
    motor_edit.BR_volt_nom = 230;
    window.Timer_runTimer();
    answers = {QMessageBox::Yes};
    // With a file in use the question carries its name, and Yes writes to it directly; no path is
    // queued for a dialog.
    window.Menu_ChiudiClick();
    ASSERT_EQ(message_texts(), QStringList{QStringLiteral("Do you want to save changes on File : inuse.mot ?")});
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), 2);
    EXPECT_EQ(file_bytes(motor_dir / "inuse.mot"), motor_file_bytes(motor_edit));
}

TEST_F(MotorWindow, NewKeepsTheFileInUse)
{
    ASSERT_FALSE(write_motor_file(motor_dir / "kept.mot", sample_record()));
    motor_edit = motor_snapshot = sample_record();
    motor_file_name = motor_dir / "kept.mot";
    open_window();
    // The single answer confirms "Default Data Set ?"; the second message merely reports the
    // result.
    answers = {QMessageBox::Ok};
    window.BitBtn_open_dati_motor_defClick();
    EXPECT_EQ(message_texts(), (QStringList{QStringLiteral("Default Data Set ?"), QStringLiteral("Default Data Set !")}));
    EXPECT_EQ(memo("BR_indutt_sincrona")->text(), QStringLiteral("0.2"));
    // Unlike the main window's command for default data, which clears the name, this button keeps
    // it, so the save below replaces the old contents of that file.
    EXPECT_EQ(motor_file_name, motor_dir / "kept.mot");

    type_into(memo("BR_I2t_time"), QStringLiteral("60"));
    window.Timer_runTimer();
    messages.clear();
    window.BitBtn_salva_dati_motorClick();
    EXPECT_TRUE(file_dialogs.empty()) << "the file in use is overwritten without a dialog";
    EXPECT_EQ(message_texts(), QStringList{QStringLiteral("Data Saved !")});
    // Built from fresh defaults plus the one typed value, so leftovers of the earlier sample
    // record in the file would show.
    _Dati_Motor expected;
    init_motor(expected);
    expected.BR_I2t_time = 60;
    EXPECT_EQ(file_bytes(motor_dir / "kept.mot"), motor_file_bytes(expected));
    EXPECT_EQ(motor_modified, 0);
}

TEST_F(MotorWindow, UnwritableFolderReportsTheFailedWrite)
{
    // A plain file stands where the path needs a folder, so the write fails whatever rights the
    // user running the test has.
    write_bytes(motor_dir / "plain_file", {1, 2, 3});
    const QString target = path_text(motor_dir / "plain_file" / "motor.mot"); // its folder cannot be made
    open_window();
    motor_edit.BR_volt_nom = 230;
    window.Timer_runTimer();

    paths = {target};
    window.BitBtn_salva_dati_motorClick();
    EXPECT_EQ(message_texts(), QStringList{QStringLiteral("Write error, Data NOT Saved !\nA part of the path is not a folder")});
    EXPECT_EQ(messages.at(0).icon, QMessageBox::Warning);
    // A failed write must leave the record modified and no file in use, otherwise the window could
    // close without the data being saved.
    EXPECT_EQ(motor_modified, 1);
    EXPECT_TRUE(window.BitBtn_salva_dati_motor->isEnabled());
    EXPECT_TRUE(motor_file_name.empty());

    // Closing: Yes, the same folder again: still open, nothing lost.
    messages.clear();
    answers = {QMessageBox::Yes};
    paths = {target};
    window.close();
    EXPECT_EQ(message_texts(),
              (QStringList{QStringLiteral("Do you want to save Data on File ?"), QStringLiteral("Write error, Data NOT Saved !\nA part of the path is not a folder")}));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(motor_modified, 1);
    // The record is still modified, so closing asks once more; No lets the window go.
    answers = {QMessageBox::No};
    window.close();
}

// The main window's three motor commands.
TEST_F(MotorWindow, MainWindowCommands)
{
    ASSERT_FALSE(write_motor_file(motor_dir / "sample.mot", sample_record()));
    paths = {in_motor_dir("sample.mot")};
    EXPECT_TRUE(load_motor_data_command(nullptr));
    // dialogs collects the class names of the windows opened, which shows that the command loads
    // the file first and then opens the motor window.
    EXPECT_EQ(dialogs, std::vector<QString>{QStringLiteral("TForm_load_motor_BR")});
    EXPECT_EQ(file_dialogs.at(0).folder, path_text(motor_dir));
    EXPECT_EQ(motor_edit.BR_vel_nom, 1500);
    EXPECT_EQ(std::memcmp(&motor_edit, &motor_snapshot, sizeof motor_edit), 0);
    EXPECT_EQ(motor_file_name, motor_dir / "sample.mot");

    paths.clear(); // cancelled: no window
    // The return value tells whether data was loaded; on a cancelled dialog the list of opened
    // windows must not grow.
    EXPECT_FALSE(load_motor_data_command(nullptr));
    EXPECT_EQ(dialogs.size(), 1u);

    open_default_motor_data_command(nullptr);
    EXPECT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(motor_edit.BR_vel_nom, 3000);
    // The name of the sample file is dropped, so saving the defaults later cannot overwrite it.
    EXPECT_TRUE(motor_file_name.empty());

    const _Dati_Motor saved_live = drive_image[image_live].motor;
    // motor_edit holds the defaults at this point. Finding the sample record in the saved file
    // therefore proves that the command takes the motor data from the live image.
    drive_image[image_live].motor = sample_record();
    paths = {in_motor_dir("live.mot")};
    save_motor_data_command(nullptr);
    EXPECT_EQ(file_bytes(motor_dir / "live.mot"), motor_file_bytes(sample_record()));
    EXPECT_EQ(message_texts().back(), QStringLiteral("Data Saved !"));
    // The live image is global and this fixture does not restore it, so the test does.
    drive_image[image_live].motor = saved_live;
}

} // namespace

// Before a link dialog the main window closes the motor data window and its
// current-regulator window; a changed record still gets its save question.
TEST_F(MotorWindow, SecondaryWindowsCloseTakesItAndItsCurrentRegulatorWindow)
{
    EXPECT_EQ(Form_load_motor_BR, &window);
    open_window();
    motor_edit.PID_corr_kp += 1;
    window.Timer_runTimer(); // the compare marks the record modified
    answers = {QMessageBox::No};
    bool closed = false;
    // The hook runs while the current-regulator window is open on top of the motor window, the
    // state in which the main window would close both.
    set_dialog_hook([&](QDialog& dialog) {
        // A cast to a reference throws when the dialog is of another type, so a wrong window fails
        // the test at once.
        auto& pid = dynamic_cast<TForm_PID_corrente_BR&>(dialog);
        EXPECT_EQ(Form_PID_corrente_BR, &pid);
        pid.show();
        closed = close_secondary_windows();
        EXPECT_FALSE(pid.isVisible());
        return pid.result();
    });
    window.Menu_VisualizzaClick();

    EXPECT_TRUE(closed);
    // The pointer must be null once the dialog has ended, or later code would reach a window that
    // is gone.
    EXPECT_EQ(Form_PID_corrente_BR, nullptr);
    EXPECT_FALSE(window.isVisible());
    // Both windows show the same changed record, yet the question may come just once; No lets the
    // closing go on.
    EXPECT_EQ(messages.size(), 1u) << "the save question of the changed record";
}

// The window speaks the language chosen when it opens: the send button and
// the motor's number too, whose words the other windows give in every
// language; no button of its tool bar is blank.
TEST_F(MotorWindow, TextsAndButtonsInTheLanguageChosen)
{
    struct Case {
        std::uint8_t language;
        const char* id;
        const char* send;
    };
    const Case cases[] = {{0, "ID Motore", "Invia"}, {1, "Motor ID", "Send"}, {2, "ID Moteur", "Envoyer"},
                          {3, "Motor ID", "Gönder"}};
    for (const Case& c : cases) {
        set_ui_language(c.language);
        // A new window is built for each language, after the language has been set.
        TForm_load_motor_BR shown;
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        EXPECT_EQ(shown.fields[0].panel->text(), QString::fromUtf8(c.id));
        EXPECT_EQ(shown.BitBtn_invia->text(), QString::fromUtf8(c.send));
        // Hidden buttons are skipped, since a tool bar also holds an extension button of its own
        // that shows up only when space runs out.
        for (QAbstractButton* button : shown.ToolBar2->findChildren<QAbstractButton*>())
            if (button->isVisible())
                EXPECT_EQ(layout_check::button_fault(button), QString()) << button->objectName().toStdString();
    }
}
