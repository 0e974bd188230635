// The cam editor against the simulated drive: the table loaded from a text
// file goes to word 237 in three chunks through the send window, and the live
// image takes what was sent only once the drive has reported the end of the
// transfer and is no longer busy; the modified mark follows.
#include "app/connected_drive_fixture.h"
#include "app/transfer_fixture.h"

#include "app/cgauge.h"
#include "app/form_send_drive.h"
#include "app/files/settings_file.h"
#include "app/send_transfer.h"
#include "cam/cmxgraph.h"
#include "cam/form_camx.h"
#include "cam/table/cam_text_file.h"
#include "link/frame_n.h"
#include "link/records/image_defaults.h"
#include "sim/sim_drive.h"
#include "widgets/message_box.h"
#include "widgets/stbarx.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr int wait_ms = 10000;

// Runs the event loop while it waits, so the application's timers and the window keep working.
// Gives false once wait_ms has passed without the condition holding.
bool wait(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, wait_ms);
}

// Turns space-separated hex pairs into bytes. A token that is not hex becomes 0 without an error,
// so a typing slip in an expected frame shows up as a mismatch.
Bytes hex(const char* text)
{
    Bytes bytes;
    for (const QString& b : QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        bytes.push_back(static_cast<std::uint8_t>(b.toUInt(nullptr, 16)));
    return bytes;
}

bool starts_with(const Bytes& frame, const Bytes& head)
{
    return frame.size() >= head.size() && std::equal(head.begin(), head.end(), frame.begin());
}

// Compares from the last byte backwards, so the length of the frame before the tail does not
// matter.
bool ends_with(const Bytes& frame, const Bytes& tail)
{
    return frame.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), frame.rbegin());
}

class CamSendTest : public TransferTest<ConnectedDriveTest> {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        // The settings the editor saves when it closes go to the test's folder.
        const std::uint8_t address = set_dat.slave_address;
        ASSERT_FALSE(bool(load_set_dat(std::filesystem::path(dir.path().toStdString()))));
        // Loading the settings replaces set_dat as a whole, so the slave address the fixture had
        // set is put back for the connection to use.
        set_dat.slave_address = address;
        saved_hook = set_message_hook([](QWidget*, const QString&, const QString&) {});
        // The hook reads `file` when a dialog is asked for, not now, so open_with_ramp can choose
        // the path later.
        previous_file_hook = set_file_dialog_hook([this](const FileDialogRequest&) { return file; });
        // The simulated drive gets a default image built in a local copy; the live image itself is
        // not changed here.
        _Dati_Drive defaults = drive_image[image_live];
        init_all_defaults(defaults);
        sim_wire::Image image;
        std::memcpy(image.data(), &defaults, image.size());
        drive.set_image(image);
    }

    void TearDown() override
    {
        // The editor goes first, while the hooks it may call and the settings it saves are still
        // the test's own. The settings record is put back last.
        editor.reset();
        set_file_dialog_hook(previous_file_hook);
        set_message_hook(saved_hook);
        TransferTest::TearDown();
        set_dat = saved_settings;
    }

    // The editor on the live set with 16 points i x 1000 loaded from a file.
    TForm_Camx& open_with_ramp()
    {
        std::vector<std::uint16_t> values(16);
        for (std::uint16_t i = 0; i < 16; ++i)
            values[i] = static_cast<std::uint16_t>(i * 1000);
        const std::filesystem::path path = port_dir / "ramp.txt";
        // The result converts to true on failure, so false means the file was written.
        EXPECT_FALSE(bool(write_cam_file(path, values)));
        file = QString::fromStdString(path.string());
        editor = std::make_unique<TForm_Camx>(nullptr, image_live);
        editor->show();
        QTest::mouseClick(editor->BitBtn_open, Qt::LeftButton);
        EXPECT_EQ(cam_edit.num_punti, 16);
        // The modified mark is set by a periodic comparison, not by the load itself, so it has to
        // be waited for.
        EXPECT_TRUE(wait([] { return cam_modified != 0; }));
        EXPECT_TRUE(editor->BitBtn_cam_load->isEnabled());
        EXPECT_EQ(editor->stbar->panel_text(2), QStringLiteral("Modified"));
        EXPECT_TRUE(wait([&] { return editor->BitBtn_cam_send->isEnabled(); }));
        return *editor;
    }

    // The send window: Send Dat and the three chunks, the drive's progress
    // held short of the end, then at the end with the drive busy; the window
    // is closed during the transfer. Meanwhile the live image stays as it was.
    void send_and_hold_busy()
    {
        // A copy of the whole table, unused points included, so the later memcmp catches a write
        // anywhere in it.
        const cam_table live_before = drive_image[image_live].cam_table;
        // Runs in place of the modal loop: it shows the window, works it and returns a result as
        // if the user had closed it. The click on the editor's send button comes back only after
        // that.
        set_dialog_hook([&](QDialog& dialog) {
            auto& form = dynamic_cast<TForm_send_drive&>(dialog);
            form.show();
            EXPECT_EQ(form.Panel_dat_send->text(), QStringLiteral("Send Cam Datas"));
            EXPECT_TRUE(wait([&] { return form.BitBtn_send_dat->isEnabled(); }));
            // Set before the click, so the drive cannot report the end of the transfer before the
            // checks in the middle have run.
            drive.set_progress(100);
            QTest::mouseClick(form.BitBtn_send_dat, Qt::LeftButton);
            EXPECT_EQ(form.CGauge_dat_check->max(), 1030);
            EXPECT_TRUE(wait([&] { return cam_frames().size() == 3 && form.CGauge_dat_check->progress() == 100; }));
            EXPECT_EQ(std::memcmp(&drive_image[image_live].cam_table, &live_before, sizeof(cam_table)), 0);
            // Busy has to be on, and seen by the application, before the progress is released.
            // Otherwise the drive could look finished and idle for a moment, and the live image
            // would take the table too early.
            drive.set_busy(true);
            EXPECT_TRUE(wait([] { return (stato_drive.load().status & status_bit::busy) != 0; }));
            drive.set_progress(std::nullopt);
            EXPECT_TRUE(wait([&] { return form.CGauge_dat_check->progress() == 1030; }));
            return 1;
        });
        QTest::mouseClick(editor->BitBtn_cam_send, Qt::LeftButton);
        // The hook refers to live_before, which ends with this function.
        set_dialog_hook({});
    }

    // Time passes with the drive still busy: it has answered two more
    // progress requests.
    void two_more_progress_answers()
    {
        const auto progress_requests = [&] {
            const auto frames = drive.frames();
            return std::count_if(frames.begin(), frames.end(), [](const auto& f) { return f.is_n(sub::cmd_value); });
        };
        // Counts from the requests already made. Two more are awaited because the first may have
        // been on its way before the caller's last step. A failed ASSERT here leaves this helper,
        // not the test that called it.
        const auto asked = progress_requests();
        ASSERT_TRUE(wait([&] { return progress_requests() >= asked + 2; }));
    }

    // Picks the cam blocks out of the traffic in the order the drive lists its frames, so index 0
    // is the first chunk.
    std::vector<Bytes> cam_frames() const
    {
        std::vector<Bytes> out;
        for (const SimDrive::Frame& frame : drive.frames())
            if (frame.is_n(sub::cam_block))
                out.push_back(frame.bytes);
        return out;
    }

    QString file;
    // Taken when the fixture is constructed, before SetUp loads other settings over the record.
    _Set_Dat saved_settings = set_dat;
    MessageHook saved_hook;
    FileDialogHook previous_file_hook;
    std::unique_ptr<TForm_Camx> editor;
};

} // namespace

// The simulated drive holds a table the editor can hold: opened on it, the
// editor is unmodified. A point count outside 16..256 is brought into range,
// and the status says so instead of "Modified" until the copy is edited.
TEST_F(CamSendTest, OpenedOnTheDrivesTableTheEditorIsUnmodifiedOrSaysItRepairedTheCount)
{
    // Replaces the default image from SetUp. It must be in place before the connection, which
    // brings the drive's table into the live image.
    drive.set_image(SimDrive::test_image());
    connect_drive();
    const cam_table held = drive_image[image_live].cam_table;
    struct Case {
        std::uint16_t count; // in the live image
        std::uint16_t shown;
        const char* status;
    };
    // 16 and 256 are the limits and pass unchanged; 15 and 257 lie one outside and move to the
    // nearest limit. 0 also becomes 16.
    const Case cases[] = {
        {held.num_punti, held.num_punti, ""}, {16, 16, ""}, {256, 256, ""},
        {15, 16, "Table repaired"},           {257, 256, "Table repaired"}, {0, 16, "Table repaired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Restores the held table first, so a case differs from it in the count alone.
        drive_image[image_live].cam_table = held;
        drive_image[image_live].cam_table.num_punti = c.count;
        editor = std::make_unique<TForm_Camx>(nullptr, image_live);
        editor->show();
        ASSERT_TRUE(wait([&] { return editor->BitBtn_cam_send->isEnabled(); })); // the link is up
        // Called directly rather than waited for, so the mark and the status are up to date for
        // the checks below.
        editor->camx_monitor_modified();
        EXPECT_EQ(cam_modified, 0);
        EXPECT_EQ(cam_edit.num_punti, c.shown);
        EXPECT_FALSE(editor->BitBtn_cam_load->isEnabled());
        EXPECT_EQ(editor->stbar->panel_text(2).toStdString(), c.status);

        // Adding one changes the value even at 65535, where the cast wraps it to 0.
        cam_edit.valori[0] = static_cast<std::uint16_t>(cam_edit.valori[0] + 1);
        editor->camx_monitor_modified();
        EXPECT_EQ(cam_modified, 1);
        EXPECT_EQ(editor->stbar->panel_text(2), QStringLiteral("Modified"));
        // The mark is a global that outlives the editor, so it is cleared before the next case
        // opens one.
        cam_modified = 0;
        editor.reset();
    }
    EXPECT_EQ(held.num_punti, 200) << "the simulated drive's own count";
}

TEST_F(CamSendTest, LiveTableTakesWhatWasSentOnceTheDriveIsDoneEvenIfEditedMeanwhile)
{
    connect_drive();
    // The ramp has 16 points, so a count of 64 here lets the later wait for 16 show that the live
    // table was really replaced.
    ASSERT_EQ(drive_image[image_live].cam_table.num_punti, 64);
    const cam_table live_before = drive_image[image_live].cam_table;
    TForm_Camx& form = open_with_ramp();
    // Kept apart from cam_edit, which the test changes before the drive is done.
    const cam_table sent = cam_edit;

    send_and_hold_busy();
    const std::vector<Bytes> frames = cam_frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(starts_with(frames[0], hex("01 6E F6 12 01 DA F0 05 00 10 00 00 03 E8")));
    EXPECT_TRUE(ends_with(frames[0], hex("6F A6")));
    EXPECT_TRUE(starts_with(frames[1], hex("01 6E F6 12 02 CA F0 01")));
    EXPECT_TRUE(ends_with(frames[1], hex("D7 2D")));
    EXPECT_TRUE(starts_with(frames[2], hex("01 6E 28 12 03 BA 22 02")));
    EXPECT_TRUE(ends_with(frames[2], hex("3B 0B")));

    // The transfer is complete by now and only the busy state holds the update back; passing time
    // must not release it.
    two_more_progress_answers();
    EXPECT_EQ(std::memcmp(&drive_image[image_live].cam_table, &live_before, sizeof(cam_table)), 0);
    EXPECT_EQ(cam_modified, 1);

    // An edit while the drive is still busy: it was not sent.
    QLineEdit* cell = [&] {
        // Row 0 is the heading, so row 6 is point 5.
        form.StringGrid_cam->setFocus(Qt::MouseFocusReason);
        form.StringGrid_cam->setCurrentCell(6, 1);
        form.StringGrid_cam->editItem(form.StringGrid_cam->item(6, 1));
        return qobject_cast<QLineEdit*>(form.StringGrid_cam->indexWidget(form.StringGrid_cam->model()->index(6, 1)));
    }();
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("7"));
    QTest::keyClick(cell, Qt::Key_Return);
    ASSERT_TRUE(wait([] { return cam_edit.valori[5] == 7; }));

    drive.set_busy(false);
    ASSERT_TRUE(wait([] { return drive_image[image_live].cam_table.num_punti == 16; }));
    // Compared with what was sent, not with the editor's copy: point 5 is 5000 in the live table
    // while the copy already holds 7. That difference is why the modified mark stays at 1.
    EXPECT_EQ(std::memcmp(&drive_image[image_live].cam_table, &sent, sizeof(cam_table)), 0);
    EXPECT_EQ(drive_image[image_live].cam_table.valori[5], 5000);
    EXPECT_EQ(cam_modified, 1);
    EXPECT_TRUE(form.BitBtn_cam_load->isEnabled());
    EXPECT_EQ(form.stbar->panel_text(2), QStringLiteral("Modified"));
    // The table starts at byte 492 of the drive's image, and the bytes there must equal the sent
    // structure.
    EXPECT_EQ(std::memcmp(drive.image().data() + 492, &sent, sizeof(cam_table)), 0);
}

TEST_F(CamSendTest, CompletedSendClearsTheModifiedMarkAndTheReloadButton)
{
    connect_drive();
    TForm_Camx& form = open_with_ramp();
    const cam_table sent = cam_edit;
    send_and_hold_busy();
    drive.set_busy(false);
    ASSERT_TRUE(wait([] { return cam_modified == 0; }));
    EXPECT_EQ(std::memcmp(&drive_image[image_live].cam_table, &sent, sizeof(cam_table)), 0);
    EXPECT_FALSE(form.BitBtn_cam_load->isEnabled());
    EXPECT_EQ(form.stbar->panel_text(2), QString());

    // Copy and live table are equal again, so closing goes through at once.
    form.close();
    EXPECT_FALSE(form.isVisible()); // nothing differs: no question
}

TEST_F(CamSendTest, UnsentEditAsksBeforeClosingAndNoKeepsTheWindow)
{
    connect_drive();
    const cam_table live_before = drive_image[image_live].cam_table;
    std::vector<int> answers = {QMessageBox::No, QMessageBox::Yes};
    std::vector<QString> questions;
    set_modal_message_hook([&](const MessageRequest& request) {
        questions.push_back(request.text);
        // A third question would get a harmless Ok here and then fail the comparison of the list,
        // which expects exactly two.
        if (answers.empty())
            return int(QMessageBox::Ok);
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    TForm_Camx& form = open_with_ramp();
    // The first answer is No, so the window must still be there; the second close gets Yes.
    form.close();
    EXPECT_TRUE(form.isVisible());
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(questions, (std::vector<QString>(2, QStringLiteral("The data are different from those of the drive! Quit?"))));
    EXPECT_EQ(std::memcmp(&drive_image[image_live].cam_table, &live_before, sizeof(cam_table)), 0);
}

TEST_F(CamSendTest, ReloadAsksAndTakesTheLiveTableBack)
{
    connect_drive();
    std::vector<QString> questions;
    set_modal_message_hook([&](const MessageRequest& request) {
        questions.push_back(request.text);
        return int(QMessageBox::Yes);
    });
    TForm_Camx& form = open_with_ramp();
    QTest::mouseClick(form.BitBtn_cam_load, Qt::LeftButton);
    EXPECT_EQ(questions, std::vector<QString>{QStringLiteral("Do you want to reload the Cam Datas?")});
    EXPECT_EQ(cam_edit.num_punti, 64);
    // 64 points and the heading row.
    EXPECT_EQ(form.StringGrid_cam->rowCount(), 65);
    EXPECT_EQ(cam_modified, 0);
    EXPECT_FALSE(form.BitBtn_cam_load->isEnabled());
}
