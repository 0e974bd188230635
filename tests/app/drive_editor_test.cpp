// The drive data window, offscreen: page edits that mark the file image
// modified and send nothing, the save question on close, files opened and
// saved through the window, failed writes, Send held back until the drive's
// image is in, and the main window's three drive commands.
#include "app_fixture.h"

#include "app/file_commands.h"
#include "app/file_dialog.h"
#include "app/files/data_files.h"
#include "app/files/settings_file.h"
#include "app/form_load_data_drive.h"
#include "app/page_tree.h"
#include "link/frames.h"
#include "link/records/image_defaults.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/tx_queue.h"
#include "pages/page_registry.h"
#include "widgets/ui_language.h"

#include <QAction>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The file with another data version and release, its check byte made good again.
Bytes with_version(Bytes file, std::uint8_t version, std::uint8_t release)
{
    // Byte 0 is an XOR check, so the old values are XORed out and the new ones in, which must
    // happen before the bytes are overwritten. Going from 7.4 to 8.0 changes it by 7 ^ 8 ^ 4 ^ 0 =
    // 0x0B. The file needs at least 19 bytes.
    file[0] ^= file[17] ^ version ^ file[18] ^ release;
    file[17] = version;
    file[18] = release;
    return file;
}

// Defaults with a few words that read differently from them.
_Dati_Drive sample_image()
{
    // Zeroed first, so any word the defaults might leave alone still has a known value.
    _Dati_Drive image{};
    init_all_defaults(image);
    image.PID_speed_kp = 1234;
    image.modbus_address = 17;
    return image;
}

// Compares raw bytes, so a difference in any word of the record counts, not just in those a test
// names.
bool same(const _Dati_Drive& a, const _Dati_Drive& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Tests script the user beforehand: answers feeds the message boxes and paths the file dialogs,
// where an empty paths means cancelled. What was shown is then read back from messages,
// file_dialogs and dialogs. The images, the file name and the flags are globals shared with the
// windows, so they are set up and put back around each test.
class DriveEditor : public ScriptedAppFixture {
protected:
    void SetUp() override
    {
        // Runs first because the temporary folder used below belongs to the base fixture.
        ScriptedAppFixture::SetUp();
        install_pages();
        set_ui_language(1);
        saved_live = drive_image[image_live];
        // The same folder the file dialogs are expected to open in.
        drive_dir = fs::path(dir.path().toStdString()) / "Inverter";
        fs::create_directories(drive_dir);
        // An empty name means that no file is in use, which makes Save ask for one.
        drive_file_name.clear();
        init_all_defaults(drive_image[image_file]);
        // Every gate of the single-word writes open, as for a connected drive
        // whose image has been taken over: if a page sent, it would queue.
        open_link_gates();
        link_flags.B.set(flag_b::image_taken);
        stato_drive.store({});
    }

    void TearDown() override
    {
        drive_file_name.clear();
        // Several tests end with unsaved changes on purpose, so the flag is cleared for whatever
        // runs next.
        file_modified = 0;
        drive_image[image_live] = saved_live;
        ScriptedAppFixture::TearDown();
    }

    QString in_drive_dir(const char* name) const { return path_text(drive_dir / name); }

    // The window shown, a page of its tree chosen by its caption.
    static void show_page(TForm_load_data_drive& form, const char* caption)
    {
        // Pages sit below head items, so the search has to be recursive; the exact match keeps
        // longer captions that contain the same words out.
        const auto found = form.TreeView_menu->findItems(QString::fromUtf8(caption),
                                                         Qt::MatchExactly | Qt::MatchRecursive);
        // A failure here leaves just this helper; the calling test goes on, which is why callers
        // check the memo or the record afterwards.
        ASSERT_EQ(found.size(), 1) << caption;
        form.TreeView_menu->setCurrentItem(found.front());
    }

    // Searches the page shown at the moment and gives null when there is no page or no such memo.
    // Fetch the memo again after anything that may rebuild the page, rather than keeping the
    // pointer.
    static QLineEdit* page_memo(TForm_load_data_drive& form, const char* name)
    {
        QWidget* page = form.ScrollBox_Menu->widget();
        return page ? page->findChild<QLineEdit*>(QLatin1String(name)) : nullptr;
    }

    static void type_into(TForm_load_data_drive& form, QLineEdit* memo, const QString& text)
    {
        // Keyboard focus needs an active window, offscreen too.
        form.activateWindow();
        memo->setFocus(Qt::MouseFocusReason);
        // With the old text selected, the typed text replaces it instead of being added to it;
        // Return then commits the value.
        memo->selectAll();
        QTest::keyClicks(memo, text);
        QTest::keyClick(memo, Qt::Key_Return);
    }

    _Dati_Drive saved_live{};
};

// Follows one edit from the memo into the file image, then to the modified flag at the next timer
// run, and checks that neither the live image nor the send queue is touched. The window lives in
// an inner block so that its effects after closing can be checked too.
TEST_F(DriveEditor, PageEditMarksTheFileModifiedAndSendsNothing)
{
    const _Dati_Drive live_before = drive_image[image_live];
    {
        TForm_load_data_drive form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(image_sel.load(), image_file);
        EXPECT_EQ(form.TreeView_menu->findItems(QStringLiteral("Alarm Memory"), Qt::MatchRecursive).size(), 0);
        show_page(form, "Speed Regulator");
        QLineEdit* kp = page_memo(form, "Memo_PID_speed_kp");
        ASSERT_NE(kp, nullptr);
        // The timer handler is called by hand, so the test does not depend on real time. This
        // first run shows that merely opening a page does not count as a change.
        form.Timer_runTimer();
        EXPECT_EQ(file_modified, 0);
        EXPECT_FALSE(form.BitBtn_salva_dati_drive->isEnabled());
        EXPECT_EQ(form.stbar->panel_text(2), QString());

        type_into(form, kp, QStringLiteral("1234"));
        // The image has the value as soon as Return is pressed; the flag, the buttons and the
        // status bar are checked after the next timer run.
        EXPECT_EQ(drive_image[image_file].PID_speed_kp, 1234);
        form.Timer_runTimer();
        EXPECT_EQ(file_modified, 1);
        EXPECT_TRUE(form.BitBtn_salva_dati_drive->isEnabled());
        EXPECT_TRUE(form.Menu_Save->isEnabled());
        EXPECT_EQ(form.stbar->panel_text(2), QStringLiteral("Modified"));
        EXPECT_EQ(queue_count(), 0);
        EXPECT_TRUE(same(drive_image[image_live], live_before));
        // Tries a write to the live image directly. It is refused while image_sel points at the
        // file image, and the identical call after the block succeeds, so the refusal comes from
        // the open window and not from a closed gate.
        EXPECT_FALSE(send_param(&drive_image[image_live].PID_speed_kp, 2)) << "nothing goes out while it is open";

        // The edit is unsaved, so closing asks; without No the window could stay open.
        answers = {QMessageBox::No};
        form.close();
        EXPECT_FALSE(form.isVisible());
    }
    // Checked once the window has been both closed and destroyed: the selector is back on the live
    // image and no page of the file image is left registered.
    EXPECT_EQ(image_sel.load(), image_live);
    EXPECT_EQ(current_page[image_file], nullptr);
    // The gates were open: the same write from the main window goes out.
    EXPECT_TRUE(send_param(&drive_image[image_live].PID_speed_kp, 2));
    EXPECT_EQ(queue_count(), 1);
}

// Closing by the menu gives result 2 and, as the timer found no change, no question.
TEST_F(DriveEditor, DefaultDataClosedUntouchedAsksNothing)
{
    TForm_load_data_drive form;
    form.show();
    form.Timer_runTimer();
    form.Menu_ChiudiClick();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), 2);
}

// The save question when the window closes, with no file in use.
TEST_F(DriveEditor, SaveQuestionOnClose)
{
    // Each row gives the user's answers and the expected outcome. Cancelling the save dialog after
    // Yes must keep the window open, so that the changes are not lost.
    const struct {
        const char* what;
        int answer;
        const char* path; // the save dialog's answer; null: cancelled
        bool closed;
        bool written;
    } cases[] = {
        {"No", QMessageBox::No, nullptr, true, false},
        {"Yes and a name", QMessageBox::Yes, "closing.ivt", true, true},
        {"Yes, dialog cancelled", QMessageBox::Yes, nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file name, the image and the file on disk outlive a pass, so each case starts them
        // afresh.
        drive_file_name.clear();
        init_all_defaults(drive_image[image_file]);
        fs::remove(drive_dir / "closing.ivt");
        TForm_load_data_drive form;
        form.show();
        // Written straight into the image without a page; the timer run below still has to notice
        // it and set the modified flag that closing looks at.
        drive_image[image_file].PID_speed_ki = 77;
        form.Timer_runTimer();
        messages.clear();
        file_dialogs.clear();
        answers = {c.answer};
        paths.clear();
        // With nothing queued, the save dialog counts as cancelled.
        if (c.path)
            paths.push_back(in_drive_dir(c.path));
        form.close();

        ASSERT_EQ(message_texts(), QStringList{QStringLiteral("Do you want to save Data on File ?")});
        EXPECT_EQ(messages[0].icon, QMessageBox::Question);
        EXPECT_EQ(messages[0].title, QStringLiteral("Attention"));
        EXPECT_EQ(form.isVisible(), !c.closed);
        // Answering No closes the window but leaves the flag at 1; a successful write is what
        // clears it.
        EXPECT_EQ(file_modified, c.written ? 0 : 1) << "a No saves nothing";
        EXPECT_EQ(fs::exists(drive_dir / "closing.ivt"), c.written);
        if (c.answer == QMessageBox::Yes) {
            ASSERT_EQ(file_dialogs.size(), 1u);
            EXPECT_EQ(file_dialogs[0].title, QStringLiteral("Save"));
        }
        if (c.written) {
            EXPECT_EQ(file_bytes(drive_dir / "closing.ivt"), drive_file_bytes(drive_image[image_file]));
            EXPECT_EQ(drive_file_name, drive_dir / "closing.ivt");
        }
        // The cancelled case is still open here and is now let go with No. For the other two the
        // window is already closed.
        answers = {QMessageBox::No};
        form.close();
        EXPECT_FALSE(form.isVisible());
    }
}

// With a file in use the question carries its name, and Yes writes straight to that file with no
// save dialog.
TEST_F(DriveEditor, SaveQuestionNamesTheFileInUse)
{
    // write_drive_file gives a true value on failure, hence ASSERT_FALSE.
    ASSERT_FALSE(write_drive_file(drive_dir / "inuse.ivt", drive_image[image_file]));
    drive_file_name = drive_dir / "inuse.ivt";
    TForm_load_data_drive form;
    form.show();
    drive_image[image_file].PID_speed_ki = 77;
    form.Timer_runTimer();
    answers = {QMessageBox::Yes};
    form.Menu_ChiudiClick();
    ASSERT_EQ(message_texts(), QStringList{QStringLiteral("Do you want to save changes on File : inuse.ivt ?")});
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(file_dialogs.empty());
    EXPECT_EQ(file_bytes(drive_dir / "inuse.ivt"), drive_file_bytes(drive_image[image_file]));
}

// Each refused file must leave both the image and the file name as they were; the good file comes
// last, to show that the refusals did not block later loading.
TEST_F(DriveEditor, OpenTakesCurrentFilesAndRefusesOthers)
{
    const _Dati_Drive sample = sample_image();
    // Release 9 is above the program's own 7.04, yet the file is to load without a question: a
    // higher release within version 7 is accepted.
    write_bytes(drive_dir / "current.ivt", with_version(drive_file_bytes(sample), 7, 9));
    Bytes corrupt = drive_file_bytes(sample);
    // Flips a single bit and leaves the check byte alone, so the two no longer agree.
    corrupt[600] ^= 0x04;
    write_bytes(drive_dir / "corrupt.ivt", corrupt);
    write_bytes(drive_dir / "newer.ivt", with_version(drive_file_bytes(sample), 8, 0));
    // 26 zero bytes XOR to 0, and with_version keeps it so: byte 0 becomes 7 ^ 4 = 3. The check
    // byte is therefore right and the length alone is wrong.
    write_bytes(drive_dir / "short.ivt", with_version(Bytes(26, 0), 7, 4));
    // A version this old is refused as invalid, not offered for conversion as version 6 is.
    write_bytes(drive_dir / "version1.ivt", with_version(drive_file_bytes(sample), 1, 0));

    TForm_load_data_drive form;
    form.show();
    // Taken after the window is shown, so anything its opening might do to the image is not blamed
    // on a refused file.
    const _Dati_Drive before = drive_image[image_file];
    const struct {
        const char* file;
        const char* message;
    } refused[] = {
        {"corrupt.ivt", "Corrupted Data or Invalid File !"},
        {"short.ivt", "Corrupted Data or Invalid File !"},
        {"version1.ivt", "Corrupted Data or Invalid File !"},
        {"newer.ivt", "Incompatible data file, you must update Lunaro!"},
        {"missing.ivt", nullptr},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.file);
        messages.clear();
        paths = {in_drive_dir(c.file)};
        form.BitBtn_open_dati_driveClick();
        // A null message stands for silence: the missing file must produce no message box at all.
        EXPECT_EQ(message_texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        if (c.message) {
            EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
        }
        EXPECT_TRUE(same(drive_image[image_file], before));
        EXPECT_TRUE(drive_file_name.empty());
    }

    messages.clear();
    file_dialogs.clear();
    paths = {in_drive_dir("current.ivt")};
    form.BitBtn_open_dati_driveClick();
    EXPECT_EQ(message_texts(), QStringList{QStringLiteral("Data Loaded !")});
    EXPECT_EQ(messages[0].icon, QMessageBox::Information);
    ASSERT_EQ(file_dialogs.size(), 1u);
    EXPECT_EQ(file_dialogs[0].kind, FileDialogRequest::open);
    EXPECT_EQ(file_dialogs[0].title, QStringLiteral("Open"));
    EXPECT_EQ(file_dialogs[0].folder, path_text(drive_dir));
    EXPECT_EQ(drive_image[image_file].PID_speed_kp, 1234);
    EXPECT_EQ(drive_file_name, drive_dir / "current.ivt");
    EXPECT_EQ(form.stbar->panel_text(3), QStringLiteral("File: current.ivt"));
    // Loading also sets what the image is compared with, so a freshly opened file does not show up
    // as modified.
    form.Timer_runTimer();
    EXPECT_EQ(file_modified, 0);
    EXPECT_FALSE(form.BitBtn_salva_dati_drive->isEnabled());
}

// An older file goes through a question, a second dialog for the new name, and then the load. The
// converted data lands in the new file, which becomes the file in use.
TEST_F(DriveEditor, OlderFileIsConvertedAfterTheQuestionUnderANewName)
{
    const Bytes old = with_version(drive_file_bytes(sample_image()), 6, 27);
    write_bytes(drive_dir / "old.ivt", old);
    TForm_load_data_drive form;
    form.show();
    answers = {QMessageBox::Yes};
    // Used up in order: the first path answers the open dialog, the second the Save as dialog that
    // follows the Yes.
    paths = {in_drive_dir("old.ivt"), in_drive_dir("new.ivt")};
    form.BitBtn_open_dati_driveClick();

    ASSERT_EQ(message_texts(), (QStringList{QStringLiteral("Do you want to convert data from Ver. 6.27 to Ver. 7.04 ?"),
                                            QStringLiteral("Data Loaded !")}));
    EXPECT_EQ(messages[0].icon, QMessageBox::Question);
    ASSERT_EQ(file_dialogs.size(), 2u);
    EXPECT_EQ(file_dialogs[1].kind, FileDialogRequest::save);
    EXPECT_EQ(file_dialogs[1].title, QStringLiteral("Save as"));
    EXPECT_EQ(file_dialogs[1].filter, QStringLiteral("Inverter  files (*.ivt)"));
    const Bytes written = file_bytes(drive_dir / "new.ivt");
    EXPECT_EQ(written.size(), 1138u);
    // The image in memory and the new file must agree, so the converted data is not seen as a
    // change.
    EXPECT_EQ(written, drive_file_bytes(drive_image[image_file]));
    EXPECT_EQ(written[17], 7);
    // The original must come through the conversion byte for byte.
    EXPECT_EQ(file_bytes(drive_dir / "old.ivt"), old);
    EXPECT_EQ(drive_file_name, drive_dir / "new.ivt");
    EXPECT_EQ(drive_image[image_file].canbus_timeout, 100);
    EXPECT_EQ(form.stbar->panel_text(3), QStringLiteral("File: new.ivt"));
}

// Covers the first Save, which has to ask for a name and confirms with a message, and then Save
// as, which asks again but stays silent.
TEST_F(DriveEditor, SaveWritesTheWholeFileAndSaysSo)
{
    TForm_load_data_drive form;
    form.show();
    // Changed directly and followed by a timer run, so that Save has something to write.
    drive_image[image_file].PID_speed_kd = 321;
    form.Timer_runTimer();
    paths = {in_drive_dir("saved.ivt")};
    form.BitBtn_salva_dati_driveClick();

    ASSERT_EQ(file_dialogs.size(), 1u) << "no file in use: the name is asked";
    EXPECT_EQ(file_dialogs[0].kind, FileDialogRequest::save);
    EXPECT_EQ(file_dialogs[0].folder, path_text(drive_dir));
    EXPECT_EQ(file_dialogs[0].default_suffix, QStringLiteral("ivt"));
    const Bytes written = file_bytes(drive_dir / "saved.ivt");
    ASSERT_EQ(written.size(), 1138u);
    EXPECT_EQ(written, drive_file_bytes(drive_image[image_file]));
    EXPECT_EQ(message_texts(), QStringList{QStringLiteral("Data Saved !")});
    EXPECT_EQ(file_modified, 0);
    EXPECT_FALSE(form.BitBtn_salva_dati_drive->isEnabled());
    EXPECT_EQ(form.stbar->panel_text(2), QString());
    EXPECT_EQ(form.stbar->panel_text(3), QStringLiteral("File: saved.ivt"));

    // Save as: another name, no message, that name in use from now on.
    messages.clear();
    paths = {in_drive_dir("copy.ivt")};
    form.Menu_Save_asClick();
    // The list was not cleared after the first Save, so this dialog is the second entry; at()
    // throws if it was not shown.
    EXPECT_EQ(file_dialogs.at(1).title, QStringLiteral("Save as"));
    EXPECT_EQ(file_bytes(drive_dir / "copy.ivt"), written);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(drive_file_name, drive_dir / "copy.ivt");
}

// A failed write must keep the flag at 1, Save enabled and the file name empty, so that the user
// can try again elsewhere.
TEST_F(DriveEditor, UnwritableFolderReportsTheFailedWriteAndKeepsTheChanges)
{
    // An ordinary file stands where the path needs a folder, so creating that folder fails
    // whatever the user's rights are.
    write_bytes(drive_dir / "plain_file", {1, 2, 3});
    const QString target = path_text(drive_dir / "plain_file" / "drive.ivt"); // its folder cannot be made
    TForm_load_data_drive form;
    form.show();
    drive_image[image_file].PID_speed_kd = 321;
    form.Timer_runTimer();

    paths = {target};
    form.BitBtn_salva_dati_driveClick();
    EXPECT_EQ(message_texts(), QStringList{QStringLiteral("Write error, Data NOT Saved !\nA part of the path is not a folder")});
    EXPECT_EQ(messages.at(0).icon, QMessageBox::Warning);
    EXPECT_EQ(file_modified, 1);
    EXPECT_TRUE(form.BitBtn_salva_dati_drive->isEnabled());
    EXPECT_TRUE(drive_file_name.empty());

    // Closing: Yes, the same folder again: still open, nothing lost.
    messages.clear();
    answers = {QMessageBox::Yes};
    paths = {target};
    form.close();
    EXPECT_EQ(message_texts(), (QStringList{QStringLiteral("Do you want to save Data on File ?"),
                                            QStringLiteral("Write error, Data NOT Saved !\nA part of the path is not a folder")}));
    // Yes followed by a failed write counts as not saved, so the close is called off.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(file_modified, 1);
    answers = {QMessageBox::No};
    form.close();
}

// The folder itself stays writable, so replacing the file by a rename would get round its
// read-only mode. The test asks for a refusal with contents and permissions unchanged.
TEST_F(DriveEditor, ReadOnlyFileIsReportedAndStaysAsItWas)
{
    const Bytes old = drive_file_bytes(sample_image());
    write_bytes(drive_dir / "locked.ivt", old);
    fs::permissions(drive_dir / "locked.ivt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TForm_load_data_drive form;
    form.show();
    drive_image[image_file].PID_speed_kd = 321;
    form.Timer_runTimer();

    paths = {in_drive_dir("locked.ivt")};
    form.BitBtn_salva_dati_driveClick();
    EXPECT_EQ(message_texts(), QStringList{QStringLiteral("Write error, Data NOT Saved !\nPermission denied")});
    EXPECT_EQ(file_bytes(drive_dir / "locked.ivt"), old);
    EXPECT_EQ(fs::status(drive_dir / "locked.ivt").permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(file_modified, 1);
    answers = {QMessageBox::No};
    form.close();
}

// Default replaces the data but not the name: kept.ivt stays in use although the image no longer
// matches it.
TEST_F(DriveEditor, DefaultKeepsTheFileInUse)
{
    const _Dati_Drive sample = sample_image();
    ASSERT_FALSE(write_drive_file(drive_dir / "kept.ivt", sample));
    // Set before the window is built, so the window starts with file and image in agreement.
    drive_image[image_file] = sample;
    drive_file_name = drive_dir / "kept.ivt";
    TForm_load_data_drive form;
    form.show();
    show_page(form, "Speed Regulator");
    EXPECT_EQ(page_memo(form, "Memo_PID_speed_kp")->text(), QStringLiteral("1234"));
    answers = {QMessageBox::Ok};
    form.BitBtn_open_dati_drive_defClick();
    EXPECT_EQ(message_texts(), (QStringList{QStringLiteral("Default Data Set ?"), QStringLiteral("Default Data Set !")}));
    EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
    _Dati_Drive defaults{};
    init_all_defaults(defaults);
    EXPECT_TRUE(same(drive_image[image_file], defaults));
    // The memo is looked up again, as setting the defaults may have rebuilt the page.
    EXPECT_EQ(page_memo(form, "Memo_PID_speed_kp")->text(), QString::number(defaults.PID_speed_kp));
    EXPECT_EQ(drive_file_name, drive_dir / "kept.ivt");
    form.Timer_runTimer();
    // The defaults count as the new starting point, so the flag stays 0 even though kept.ivt still
    // holds the sample values.
    EXPECT_EQ(file_modified, 0);
}

// The control pages depend on type_control: with 0 the tree has a Speed head, with 2 a Position
// head. Loading a file of the other type while a control page is open must rebuild the tree and
// move to a page that exists in it.
TEST_F(DriveEditor, FileOfAnotherControlTypeRebuildsTheControlPages)
{
    _Dati_Drive position = sample_image();
    position.type_control = 2;
    ASSERT_FALSE(write_drive_file(drive_dir / "position.ivt", position));
    drive_image[image_file].type_control = 0;
    TForm_load_data_drive form;
    form.show();
    show_page(form, "Ramps");
    ASSERT_EQ(current_record(image_file), &page_records[6]);

    paths = {in_drive_dir("position.ivt")};
    form.BitBtn_open_dati_driveClick();
    // Ramps belonged to the old tree, so the window falls back to the control setting page.
    EXPECT_EQ(current_record(image_file), &page_records[record_control_set]);
    // Not recursive, so it looks at the top-level heads alone.
    EXPECT_TRUE(form.TreeView_menu->findItems(QStringLiteral("Speed"), Qt::MatchExactly).isEmpty());
    const auto head = form.TreeView_menu->findItems(QStringLiteral("Position"), Qt::MatchExactly);
    ASSERT_EQ(head.size(), 1);
    EXPECT_EQ(head.front()->childCount(), 5);
    form.done(2);
}

TEST_F(DriveEditor, SendWaitsForTheDrivesImageAndThePowerStageOff)
{
    // Takes back what SetUp set, to stand for a drive whose image has not arrived.
    link_flags.B.clear(flag_b::image_taken);
    TForm_load_data_drive form;
    form.show();
    form.Timer_runTimer();
    EXPECT_FALSE(form.BitBtn_invia->isEnabled()) << "the drive's image is still being read";
    // Calling the handler directly goes past the disabled button, so the handler has to make the
    // check itself.
    form.BitBtn_inviaClick(); // a click that got through anyway
    EXPECT_TRUE(dialogs.empty());

    link_flags.B.set(flag_b::image_taken);
    form.Timer_runTimer();
    EXPECT_TRUE(form.BitBtn_invia->isEnabled());
    _Stato_Drive status{};
    status.status = status_bit::power_on;
    stato_drive.store(status);
    form.Timer_runTimer();
    EXPECT_FALSE(form.BitBtn_invia->isEnabled());
    stato_drive.store({});

    // No timer run since the status was cleared, so the button has not been refreshed; the handler
    // must go by the current status and not by the button.
    form.BitBtn_inviaClick();
    EXPECT_EQ(dialogs, std::vector<QString>{QStringLiteral("TForm_send_drive")});
    form.done(2);
}

TEST_F(DriveEditor, TextsAndPrintCommands)
{
    TForm_load_data_drive form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Load Drive Data"));
    EXPECT_EQ(form.BitBtn_invia->text(), QStringLiteral("Send"));
    EXPECT_EQ(form.Menu_Save_as->text(), QStringLiteral("Save as"));
    EXPECT_EQ(form.Menu_Default->text(), QStringLiteral("Default"));
    EXPECT_EQ(form.BitBtn_open_dati_drive_def->toolTip(), QStringLiteral("Data Default"));
    EXPECT_EQ(form.Menu_PrintPreview->text(), QStringLiteral("Print Preview"));
    EXPECT_TRUE(form.BitBtn_print->isEnabled());
    EXPECT_TRUE(form.Menu_Print->isEnabled());
    form.done(2);

    set_ui_language(3);
    // A new window is built after the language change, as the first one was made with language 1.
    TForm_load_data_drive turkish;
    turkish.show();
    EXPECT_EQ(turkish.windowTitle(), QStringLiteral("Sürücü verilerini Yükle"));
    EXPECT_EQ(turkish.Menu_Chiudi->text(), QStringLiteral("Kapalı"));
    turkish.done(2);
}

// The size is taken from the settings when the window is shown and written back when it ends. The
// new size differs from the old in both directions, so a missing write-back would show.
TEST_F(DriveEditor, SizeIsKeptInTheSettings)
{
    set_dat.drive_window_width = 700;
    set_dat.drive_window_height = 500;
    TForm_load_data_drive form;
    form.show();
    EXPECT_EQ(form.size(), QSize(700, 500));
    form.resize(750, 520);
    form.done(2);
    EXPECT_EQ(set_dat.drive_window_width, 750);
    EXPECT_EQ(set_dat.drive_window_height, 520);
}

// The main window's three drive commands.
TEST_F(DriveEditor, MainWindowCommands)
{
    // Collected inside the hook because the selector is on the file image just while the window
    // runs; after the command it is back on the live one.
    std::vector<std::uint8_t> selector_in_window;
    set_dialog_hook([&](QDialog& dialog) {
        // This hook replaces the fixture's, so it has to record the class name itself.
        dialogs.push_back(QString::fromLatin1(dialog.metaObject()->className()));
        selector_in_window.push_back(image_sel.load());
        return int(QDialog::Accepted);
    });

    const _Dati_Drive sample = sample_image();
    ASSERT_FALSE(write_drive_file(drive_dir / "sample.ivt", sample));
    paths = {in_drive_dir("sample.ivt")};
    EXPECT_TRUE(load_drive_data_command(nullptr));
    EXPECT_EQ(dialogs, std::vector<QString>{QStringLiteral("TForm_load_data_drive")});
    EXPECT_EQ(selector_in_window, std::vector<std::uint8_t>{image_file});
    EXPECT_EQ(image_sel.load(), image_live);
    ASSERT_EQ(file_dialogs.size(), 1u);
    EXPECT_EQ(file_dialogs[0].title, QStringLiteral("Open"));
    EXPECT_EQ(file_dialogs[0].filter, QStringLiteral("Inverter files (*.ivt)"));
    EXPECT_EQ(drive_image[image_file].PID_speed_kp, 1234);
    EXPECT_EQ(drive_file_name, drive_dir / "sample.ivt");

    paths.clear(); // cancelled: no window
    EXPECT_FALSE(load_drive_data_command(nullptr));
    // Still one entry: cancelling the open dialog must not bring up the data window.
    EXPECT_EQ(dialogs.size(), 1u);

    // Needs no path, and clears the file name, unlike the Default button inside the window, which
    // keeps it.
    open_default_drive_data_command(nullptr);
    EXPECT_EQ(dialogs.size(), 2u);
    _Dati_Drive defaults{};
    init_all_defaults(defaults);
    EXPECT_TRUE(same(drive_image[image_file], defaults));
    EXPECT_TRUE(drive_file_name.empty());
    EXPECT_EQ(image_sel.load(), image_live);

    // Save writes the live image, not the file image.
    fs::remove_all(drive_dir); // made again before the write
    // The file image holds the defaults at this point, so the bytes written show which image was
    // saved.
    drive_image[image_live] = sample;
    paths = {in_drive_dir("live.ivt")};
    save_drive_data_command(nullptr);
    EXPECT_EQ(file_dialogs.back().folder, path_text(drive_dir));
    EXPECT_EQ(file_bytes(drive_dir / "live.ivt"), drive_file_bytes(sample));
    // Messages pile up over the whole test, so just the latest is looked at.
    EXPECT_EQ(message_texts().back(), QStringLiteral("Data Saved !"));

    // Possible because the save before this one made the folder again.
    write_bytes(drive_dir / "plain_file", {1});
    paths = {path_text(drive_dir / "plain_file" / "live.ivt")};
    save_drive_data_command(nullptr);
    EXPECT_EQ(message_texts().back(), QStringLiteral("Write error, Data NOT Saved !\nA part of the path is not a folder"));
}

} // namespace
