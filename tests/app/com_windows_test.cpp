/*
 * Tests the windows shown when the drive's version doesn't match the program's: one that offers
 * only to disconnect, and one that can also send data and motor files to older drives. answering()
 * sets the link state by hand, a dialog hook picks files and presses the send buttons, and
 * frames_to_drive() empties the transmit queue while acknowledging block frames. The tests then
 * compare texts, frame bytes and the number of disconnect calls. The link state is set before each
 * window is made, because its texts and the files it may send depend on the drive's version.
 */
#include "app_fixture.h"
#include "transfer_fixture.h"
#include "url_catcher.h"

#include "app/files/cut_transfer.h"
#include "app/files/data_files.h"
#include "app/form_send_drive.h"
#include "app/form_send_motor.h"
#include "app/send_transfer.h"
#include "link/answer_handlers.h"
#include "link/crc16.h"
#include "link/dialogs/form_com_off.h"
#include "link/dialogs/form_com_parz.h"
#include "link/frame_n.h"
#include "link/frames.h"
#include "link/records/image_defaults.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/tx_queue.h"
#include "widgets/stbarx.h"
#include "widgets/ui_language.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace {

// A drive that answers the version probe with `version`, link running.
class ComWindows : public TransferTest<AppFixture> {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        set_ui_language(1);
        queue_lock_create();
        queue_clear();
        // Address 1 is also the first byte of the acknowledgements built in frames_to_drive() and
        // of the motor frame expected below.
        set_dat.slave_address = 1;
        make_poll_frame();
        make_probe_frame();
        status_taken();
    }
    void TearDown() override
    {
        // The queue is emptied and the link marked as stopped before the base fixture takes down
        // its own part.
        queue_clear();
        answering(false);
        set_ui_language(1);
        TransferTest::TearDown();
    }

    // Puts the link in the state a test needs without a real connection. `older` isn't worked out
    // from `version`, so callers must pass both to match; with `on` false it has no effect.
    static void answering(bool on, std::uint8_t version = 0, bool older = false)
    {
        tx_state = on ? thread_run : thread_stop;
        port_open = on;
        drive_version = version;
        drive_release = 3;
        // All three flags are cleared first, so a second call in one test can't keep "older" from
        // the call before.
        link_flags.A.clear(flag_a::drive_answers | flag_a::full_access | flag_a::drive_older);
        if (on)
            link_flags.A.set(flag_a::drive_answers | (older ? flag_a::drive_older : 0));
    }

    // The count lives in the fixture and runs on over all the windows of one test, so later checks
    // expect the sum and not one window's share.
    std::function<void()> count_disconnects()
    {
        return [this] { ++disconnects; };
    }

    // The open dialogs pick `chosen` (cancelled when empty); a send window
    // shows its texts to the test and its visible send button is pressed.
    void answer_dialogs()
    {
        // Replaces the base fixture's hook, so it has to record the class names itself. `chosen`
        // is read when a dialog opens, which lets a test change the file between windows.
        set_dialog_hook([this](QDialog& dialog) {
            dialogs.push_back(QString::fromLatin1(dialog.metaObject()->className()));
            if (auto* open = qobject_cast<QFileDialog*>(&dialog)) {
                open_titles << open->windowTitle();
                if (chosen.isEmpty())
                    return int(QDialog::Rejected);
                open->selectFile(chosen);
                return int(QDialog::Accepted);
            }
            if (auto* send = qobject_cast<TForm_send_drive*>(&dialog)) {
                send_texts << send->Panel_dat_send->text() << send->RichEdit_dialog->toPlainText();
                // The hook never shows the dialog, so isVisible() would be false for each button.
                // isVisibleTo() tells whether the button would appear once the dialog did.
                EXPECT_FALSE(send->BitBtn_send_dat->isVisibleTo(send));
                EXPECT_FALSE(send->BitBtn_send_def->isVisibleTo(send));
                send->BitBtn_send_allClick();
            }
            if (auto* send = qobject_cast<TForm_send_motor*>(&dialog)) {
                send_texts << send->Panel_dat_send->text() << send->RichEdit_dialog->toPlainText();
                send->BitBtn_continuaClick();
            }
            // 1 is QDialog::Accepted, so a send window counts as confirmed.
            return 1;
        });
    }

    QString file_in_dir(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    int disconnects = 0;
    QString chosen;
    QStringList open_titles;
    QStringList send_texts;
};

using Bytes = std::vector<std::uint8_t>;

// What the drive receives: each block chunk is acknowledged as the drive
// would, so that the next one goes; progress requests stay unanswered.
std::vector<Bytes> frames_to_drive()
{
    std::vector<Bytes> frames;
    // The count is read again in each round because an acknowledged chunk puts the next one in the
    // queue. The loop ends when nothing further is queued.
    while (queue_count() > 0) {
        const Tx_Frame f = queue_peek_next();
        // A Modbus CRC taken over a frame together with its own CRC bytes gives 0 when the frame
        // is intact.
        EXPECT_EQ(crc16_modbus(f->frame.data(), f->frame.size()), 0) << "CRC";
        frames.push_back(f->frame);
        // The frame leaves the queue before its answer is handled, as the answer may queue the
        // next chunk. `f` is still needed afterwards to tell the handler which request is
        // answered.
        queue_drop_head(f);
        if (f->is_n_sub(sub::block)) {
            Bytes ack{1, fn_private, 2, sub::block};
            const std::uint16_t crc = crc16_modbus(ack.data(), ack.size());
            // The CRC goes out low byte first, as Modbus has it.
            ack.push_back(static_cast<std::uint8_t>(crc));
            ack.push_back(static_cast<std::uint8_t>(crc >> 8));
            rx_handle_answer(ack.data(), static_cast<std::uint16_t>(ack.size()), *f);
        }
    }
    return frames;
}

std::vector<Bytes> with_sub(const std::vector<Bytes>& frames, std::uint8_t sub)
{
    std::vector<Bytes> found;
    for (const Bytes& f : frames)
        if (f.size() > 4 && f[1] == fn_private && f[3] == sub)
            found.push_back(f);
    return found;
}

// A file image with words of its own, distinct from the defaults.
_Dati_Drive file_image()
{
    _Dati_Drive image{};
    init_all_defaults(image);
    image.motor.BR_vel_nom = 0x0BB8;
    // Differs from the link's address 1, so the address stored in the file can be told from the
    // one the frames go to.
    image.modbus_address = 7;
    return image;
}

QStringList lines_of(const QTextEdit& edit)
{
    return edit.toPlainText().split(QLatin1Char('\n'));
}

TEST_F(ComWindows, IncompatibleWindowOffersOnlyDisconnect)
{
    answering(true, 8);
    TForm_com_off form(count_disconnects());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Cummunication Incompatible"));
    // Comparing the whole list means that any further push button in this window fails the test.
    EXPECT_EQ(form.findChildren<QPushButton*>(), QList<QPushButton*>{form.BitBtn_disconnect});
    EXPECT_EQ(form.BitBtn_disconnect->text(), QStringLiteral("Disconnect"));
    EXPECT_EQ(form.GroupBox_attenzione->title(), QStringLiteral("Attention"));
    EXPECT_EQ(lines_of(*form.RichEdit_dialog),
              (QStringList{QString(10, QLatin1Char(' ')), QStringLiteral("Version Lunaro e Drive, incompatible!"),
                           QStringLiteral("Check updating on internet site.")}));
    // The panels give only the main version: release 3, set by answering(), shows as "xx".
    EXPECT_EQ(form.stbar_com_off->panel_text(0), QStringLiteral("Ver. Lunaro: 7.xx"));
    EXPECT_EQ(form.stbar_com_off->panel_text(1), QStringLiteral("Ver. Drive: 8.xx"));
    EXPECT_EQ(form.RichEdit_indirizzo_ditta->toPlainText(), QStringLiteral("ZEK Drives - Test Street 1"));
    EXPECT_EQ(form.Label_sito_internet->text(), QStringLiteral("www.zek.example"));

    QTest::mouseClick(form.BitBtn_disconnect, Qt::LeftButton);
    // The click also closes the window, and the two together must count as one disconnect.
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ComWindows, ClosingTheIncompatibleWindowDisconnects)
{
    answering(true, 9);
    {
        TForm_com_off form(count_disconnects());
        EXPECT_EQ(Form_com_off, &form);
        form.show();
        // No button is pressed here: closing the window must be enough to disconnect.
        form.close();
        EXPECT_EQ(disconnects, 1);
    }
    EXPECT_EQ(Form_com_off, nullptr);
}

TEST_F(ComWindows, VersionPanelsShowDashesWithoutAnAnsweringDrive)
{
    // Without an answering drive even the program's own version gives way to dashes.
    answering(false);
    TForm_com_off form(count_disconnects());
    form.show();
    EXPECT_EQ(form.stbar_com_off->panel_text(0), QStringLiteral("Ver. Lunaro: -----"));
    EXPECT_EQ(form.stbar_com_off->panel_text(1), QStringLiteral("Ver. Drive: -----"));
    set_ui_language(3);
    // The panel texts are renewed by painting, so the bar is painted again after the language
    // change and before its text is read.
    form.stbar_com_off->paint_all();
    EXPECT_EQ(form.stbar_com_off->panel_text(1), QStringLiteral("Sürümü Sürücü: -----"));
    form.close();
}

TEST_F(ComWindows, WebSiteOpensOnlyAsAWebAddress)
{
    // Every scheme is caught here, so nothing reaches the desktop.
    const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                 QStringLiteral("javascript")};
    UrlCatcher catcher;
    for (const QString& scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    struct Case {
        const char* address;
        const char* opened; // null: no web address to open
    };
    const Case cases[] = {
        {"www.zek.example", "http://www.zek.example"},
        {"https://zek.example/update", "https://zek.example/update"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        catcher.urls.clear();
        TForm_com_off form(count_disconnects());
        form.show();
        // Replaces the address taken from the edition file, so the click acts on the text the
        // label shows at that moment.
        form.Label_sito_internet->setText(QString::fromUtf8(c.address));
        QTest::mouseClick(form.Label_sito_internet, Qt::LeftButton);
        // Holds for the rows without an expected address too: an opened file or javascript address
        // would be caught under its own scheme and fail here.
        for (const QUrl& url : catcher.urls)
            EXPECT_TRUE(url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"))
                << url.toString().toStdString();
        if (c.opened) {
            ASSERT_EQ(catcher.urls.size(), 1);
            EXPECT_EQ(catcher.urls[0], QUrl(QString::fromUtf8(c.opened)));
        }
        form.close();
    }
    // The handlers point to the local catcher and must be removed before it is destroyed.
    for (const QString& scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

TEST_F(ComWindows, PartialWindowShowsBothVersions)
{
    answering(true, 6, true);
    TForm_com_parz form(count_disconnects());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Cummunication Partial"));
    EXPECT_EQ(form.stbar_com_parz->panel_text(0), QStringLiteral("Ver. Lunaro: 7.xx"));
    EXPECT_EQ(form.stbar_com_parz->panel_text(1), QStringLiteral("Ver. Drive: 6.xx"));
    EXPECT_EQ(lines_of(*form.RichEdit_dialog),
              (QStringList{QString(10, QLatin1Char(' ')), QStringLiteral("Version Lunaro e Drive, Different!"),
                           QStringLiteral("It is allowed only file download.")}));
    EXPECT_EQ(form.BitBtn_load_dati_drive->text(), QStringLiteral("Open"));
    EXPECT_EQ(form.BitBtn_load_dati_drive->toolTip(), QStringLiteral("Open file Drive"));
    EXPECT_EQ(form.BitBtn_load_dati_motor->toolTip(), QStringLiteral("Open file Motor"));
    EXPECT_EQ(form.BitBtn_disconnect->text(), QStringLiteral("Disconnect"));
    EXPECT_EQ(form.GroupBox_attenzione->title(), QStringLiteral("Attention"));

    // Language and drive version both change while the same window exists. Once hidden and shown
    // again, it has to carry both in its texts.
    set_ui_language(2);
    answering(true, 4, true);
    form.hide();
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Communication Partielle"));
    EXPECT_EQ(form.stbar_com_parz->panel_text(1), QStringLiteral("Ver. Drive: 4.xx"));
    EXPECT_EQ(lines_of(*form.RichEdit_dialog)[1], QStringLiteral("Version Lunaro et Variateur, Différentes!"));
    form.close_compatible();
}

// The top row of the text a tool button draws: where a probe text differs
// from a blank one in the button as it stands.
int caption_top(QToolButton* button)
{
    // All buttons are measured with the same probe text, since their own captions could start at
    // different heights through accents or capitals. The caption is put back before the pictures
    // are compared.
    const QString caption = button->text();
    button->setText(QStringLiteral("Hx"));
    const QImage probe = button->grab().toImage();
    // A blank rather than an empty text, so that the button still has a caption to lay out and the
    // picture stays in its place.
    button->setText(QStringLiteral(" "));
    const QImage blank = button->grab().toImage();
    button->setText(caption);
    // Rows are scanned from the top, so the first differing pixel gives the caption's top row. Two
    // equal pictures give -1.
    for (int y = 0; y < probe.height(); ++y)
        for (int x = 0; x < probe.width(); ++x)
            if (probe.pixel(x, y) != blank.pixel(x, y))
                return y;
    return -1;
}

// The partial window's buttons, in every language, write their captions on
// one line under their pictures, whatever size each picture comes in.
TEST_F(ComWindows, PartialWindowsButtonCaptionsStandOnOneLine)
{
    for (uint8_t language = 0; language < 4; ++language) {
        set_ui_language(language);
        TForm_com_parz form([] {});
        form.show();
        // The buttons are measured only once the window is on screen and its layout has been
        // applied.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        const int first = caption_top(form.BitBtn_load_dati_drive);
        // Also rules out the -1 of a caption that isn't drawn; otherwise three missing captions
        // would count as standing on one line.
        EXPECT_GT(first, 0) << "language " << int(language);
        EXPECT_EQ(caption_top(form.BitBtn_load_dati_motor), first) << "language " << int(language);
        EXPECT_EQ(caption_top(form.BitBtn_disconnect), first) << "language " << int(language);
        form.close_compatible();
    }
}

// Each older version takes a different length of the same image. The chunks add up to 410 bytes
// for version 2, 412 for version 3, 1018 for version 4 and 1026 for version 5, each chunk holding
// 240 bytes at most.
TEST_F(ComWindows, OlderDrivesReceiveTheirPartOfADataFile)
{
    struct Case {
        std::uint8_t version;
        std::vector<int> chunks;
    };
    const Case cases[] = {
        {2, {240, 170}},
        {3, {240, 172}},
        {4, {240, 240, 240, 240, 58}},
        {5, {240, 240, 240, 240, 66}},
    };
    const _Dati_Drive image = file_image();
    // The write functions return something that tests false on success.
    ASSERT_FALSE(write_drive_file(file_in_dir("machine.ivt").toStdString(), image));
    chosen = file_in_dir("machine.ivt");
    answer_dialogs();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.version));
        answering(true, c.version, true);
        send_texts.clear();
        TForm_com_parz form(count_disconnects());
        form.show();
        QTest::mouseClick(form.BitBtn_load_dati_drive, Qt::LeftButton);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(send_texts, (QStringList{QStringLiteral("Load File Data"),
                                           QStringLiteral("      \nAll data will be rewritten!")}));

        const auto blocks = with_sub(frames_to_drive(), sub::block);
        std::vector<int> chunks;
        Bytes payload;
        for (const Bytes& f : blocks) {
            // Bytes 4 and 5 hold the chunk's offset, high byte first, and it must equal the bytes
            // collected so far. For version 4 the third chunk starts at 480, sent as 0x01 and
            // 0xE0. A gap, an overlap or a wrong order fails here.
            EXPECT_EQ((f[4] << 8) | f[5], int(payload.size())) << "offset";
            chunks.push_back(f[6]);
            // The data start at byte 8 and end before the two CRC bytes.
            payload.insert(payload.end(), f.begin() + 8, f.end() - 2);
        }
        EXPECT_EQ(chunks, c.chunks);
        EXPECT_EQ(payload, cut_image_for_drive(c.version, image));
        // Progress requests were never answered, so the transfer is still open and must be dropped
        // before the next version is tried.
        xfer_abandon();
        form.close_compatible();
    }
    EXPECT_EQ(open_titles.value(0), QStringLiteral("Open"));
    // Neither sending a file nor close_compatible() may call the disconnect function in any of the
    // four rounds.
    EXPECT_EQ(disconnects, 0);
}

TEST_F(ComWindows, MotorFileToAVersionThreeDriveIsOneFrame)
{
    _Dati_Motor record{};
    init_motor(record);
    // The two bytes differ, so swapped bytes would show in the frame.
    record.BR_vel_nom = 0x1234;
    ASSERT_FALSE(write_motor_file(file_in_dir("motor.mot").toStdString(), record));
    chosen = file_in_dir("motor.mot");
    answer_dialogs();
    answering(true, 3, true);
    TForm_com_parz form(count_disconnects());
    form.show();
    QTest::mouseClick(form.BitBtn_load_dati_motor, Qt::LeftButton);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(send_texts, (QStringList{QStringLiteral("Load File Data"),
                                       QStringLiteral("      \nMotor data will be rewritten!")}));
    const auto motor = with_sub(frames_to_drive(), sub::motor_record);
    ASSERT_EQ(motor.size(), 1u);
    // The exact size is asserted first, as the checks below read the frame by fixed positions.
    ASSERT_EQ(motor[0].size(), 36u);
    EXPECT_EQ(Bytes(motor[0].begin(), motor[0].begin() + 4), (Bytes{1, fn_private, 32, sub::motor_record}));
    EXPECT_EQ(motor[0][6], 0x12); // BR_vel_nom, high byte first
    EXPECT_EQ(motor[0][7], 0x34);
    form.close_compatible();
}

TEST_F(ComWindows, FilesThatCannotGoSendNothing)
{
    struct Case {
        const char* what;
        std::uint8_t drive;
        bool motor;
        const char* file;    // in the test folder; empty: the dialog is cancelled
        const char* message; // null: none
    };
    const _Dati_Drive image = file_image();
    Bytes newer = drive_file_bytes(image);
    newer[17] = 8;
    // Byte 17 goes from 7 to 8, a change of 0x0F, and byte 0 takes the same change. An XOR over
    // the whole file stays as it was, so the file is refused for its version and not as corrupted.
    newer[0] ^= 7 ^ 8;
    Bytes corrupt = drive_file_bytes(image);
    // One bit is flipped with nothing to balance it, so the file must be reported as corrupted.
    corrupt[500] ^= 1;
    auto put = [&](const char* name, const Bytes& bytes) {
        QFile f(file_in_dir(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    };
    put("newer.ivt", newer);
    put("corrupt.ivt", corrupt);
    put("good.ivt", drive_file_bytes(image));
    put("good.mot", motor_file_bytes(image.motor));
    const char* const unsupported = "Drive version not supported for file download !";
    const Case cases[] = {
        {"version-8 file", 4, false, "newer.ivt", "Incompatible data file, you must update Lunaro!"},
        {"bit flipped", 4, false, "corrupt.ivt", "Corrupted Data or Invalid File !"},
        {"missing file", 4, false, "gone.ivt", nullptr},
        {"dialog cancelled", 4, false, "", nullptr},
        {"data file to a version-6 drive", 6, false, "good.ivt", unsupported},
        {"data file to a version-1 drive", 1, false, "good.ivt", unsupported},
        {"motor file to a version-4 drive", 4, true, "good.mot", unsupported},
        {"motor file to a version-6 drive", 6, true, "good.mot", unsupported},
    };
    answer_dialogs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture collects messages and dialogs over the whole test, so both are emptied to
        // judge each case alone.
        messages.clear();
        dialogs.clear();
        // An empty name leaves `chosen` empty, which the hook answers as a cancelled file dialog.
        chosen = *c.file ? file_in_dir(c.file) : QString();
        answering(true, c.drive, true);
        TForm_com_parz form(count_disconnects());
        form.show();
        QTest::mouseClick(c.motor ? form.BitBtn_load_dati_motor : form.BitBtn_load_dati_drive, Qt::LeftButton);
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(messages[0].title, QStringLiteral("Attention"));
            EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
        } else {
            EXPECT_TRUE(messages.empty());
        }
        // Passes both when no dialog was opened and when only the file dialog was. A send window
        // would appear here under its own class name.
        for (const QString& d : dialogs)
            EXPECT_EQ(d, QStringLiteral("QFileDialog")) << "no send window";
        EXPECT_EQ(queue_count(), 0) << "nothing queued";
        EXPECT_FALSE(xfer_in_progress());
        form.close_compatible();
    }
}

// The counter is shared by three windows in turn: it stays 0 after close_compatible(), becomes 1
// with the Disconnect button and 2 with the title bar's close button.
TEST_F(ComWindows, OnlyTheUsersCloseDisconnects)
{
    answering(true, 4, true);
    {
        TForm_com_parz form(count_disconnects());
        EXPECT_EQ(Form_com_parz, &form);
        form.show();
        form.close_compatible();
        // The window must be gone although nothing was disconnected, which sets this way of
        // closing apart from the two below.
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(disconnects, 0) << "the drive became compatible: the link stays";
    }
    EXPECT_EQ(Form_com_parz, nullptr);
    {
        TForm_com_parz form(count_disconnects());
        form.show();
        QTest::mouseClick(form.BitBtn_disconnect, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(disconnects, 1);
    }
    {
        TForm_com_parz form(count_disconnects());
        form.show();
        form.close(); // the title bar's close button
        EXPECT_EQ(disconnects, 2);
    }
}

} // namespace

