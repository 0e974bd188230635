// The position-target test window against the simulated drive: the words it
// sends at opening, what it gives back at closing, and the running of a list.
#include "main_window_drive_fixture.h"

#include "app/files/settings_file.h"
#include "app/form_send_drive.h"
#include "app/send_commands.h"
#include "app/send_transfer.h"
#include "app/unsent_texts.h"
#include "link/answer_match.h"
#include "link/frames.h"
#include "link/serial_link.h"
#include "link/tx_thread.h"
#include "pages/control/pos_quote_test.h"
#include "scope/form_oscx.h"
#include "pages/control/pos_test_runner.h"
#include "app/drive_holds.h"
#include "app/owed_restores.h"
#include "pages/page_registry.h"
#include "support/layout_checks.h"
#include "widgets/drawn_grid.h"
#include "widgets/live_edit.h"
#include "widgets/ui_language.h"
#include "widgets/word_captions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace main_window_drive;

namespace {

using Frames = std::vector<Bytes>;

Bytes hex(std::initializer_list<int> bytes) { return Bytes(bytes.begin(), bytes.end()); }

// Frames one a line in hex, for a message that shows what reached the drive.
std::string frames_text(const std::vector<Bytes>& frames)
{
    std::string text;
    char byte[4];
    for (const Bytes& frame : frames) {
        text += '\n';
        for (std::uint8_t b : frame) {
            std::snprintf(byte, sizeof byte, " %02X", b);
            text += byte;
        }
    }
    return text;
}

_Dati_Drive opening_image()
{
    _Dati_Drive image = sane_image();
    image.input_src_bits = 0xAAAA;
    image.drive_option_bits = 0x2010;
    image.io_option_bits = 0x202A;
    image.pos_option_bits = 0x3000;
    image.pos_cycle_bits = 0;
    image.quote_select[0] = {2, 0, 700, 800, 900};
    return image;
}

class PosTestWindow : public MainWindowDriveTest {
protected:
    // What the window says while the power stage holds its configuration back.
    static constexpr const char* waits = "The power stage of the drive came on before the test configuration was"
                                         " complete: the rest is sent as soon as it is off. Until then the test"
                                         " cannot run.";
    // The drive connected anew with its power stage off and the opening image.
    void connect_afresh()
    {
        if (form->BitBtn_disconnect->isEnabled())
            disconnect();
        drive.set_status({});
        drive.set_image(image_bytes(opening_image()));
        messages.clear();
        connect_and_wait_live();
    }
    void TearDown() override
    {
        if (Form_Oscx != nullptr)
            Form_Oscx->close();
        if (Form_pos_quote_test != nullptr)
            Form_pos_quote_test->close();
        // The inputs a jog named go back to the main window's names for the tests that follow.
        for (int n = 0; n < 16; ++n)
            name_input_button(n, nullptr);
        MainWindowDriveTest::TearDown();
    }

    // Register writes and parameter writes (one joined to a capture poll
    // too), in the order they reached the drive.
    Frames drive_writes() const
    {
        Frames found;
        for (const SimDrive::Frame& frame : drive.frames())
            if ((frame.bytes.size() > 1 && frame.bytes[1] == 6) || frame.is_n(sub::write_param)
                || frame.is_n(sub::write_and_poll))
                found.push_back(frame.bytes);
        return found;
    }
    // The coils written off before the first register write reached the drive.
    std::vector<int> inputs_released_before_a_register_write() const
    {
        std::vector<int> released;
        for (const SimDrive::Frame& frame : drive.frames()) {
            if (frame.bytes[1] == 6)
                break;
            if (frame.bytes[1] == 5 && frame.bytes[4] == 0)
                released.push_back(frame.bytes[3]);
        }
        return released;
    }
    static std::uint16_t register_of(const Bytes& frame) { return std::uint16_t(frame[2] << 8 | frame[3]); }

    void set_drive_status(std::uint16_t word, std::int16_t turns = 0, std::uint16_t in_turn = 0,
                          std::uint32_t alarms = 0, std::uint32_t kinds = 0)
    {
        SimDrive::Status status;
        status.status_word = word;
        status.turns = turns;
        status.in_turn = in_turn;
        status.alarms = alarms;
        status.alarm_kinds = kinds;
        drive.set_status(status);
        ASSERT_TRUE(wait_until([&] {
            const _Stato_Drive s = stato_drive.load();
            return s.status == word && s.pos_turns == turns && s.pos_in_turn == in_turn && s.alarms == alarms;
        }));
    }

    void open_connected(const _Dati_Drive& image)
    {
        drive.set_image(image_bytes(image));
        connect_and_wait_live();
        drive.clear_frames();
        open_pos_quote_test();
        ASSERT_NE(Form_pos_quote_test, nullptr);
        ASSERT_EQ(app.test_config_applied, 1);
        // The test configuration has reached the drive before the test goes on
        // (and perhaps switches the power stage on).
        ASSERT_TRUE(frames_arrived(15)) << frames_text(drive_writes());
    }

    void set_list(std::initializer_list<std::pair<int, unsigned>> entries)
    {
        set_dat.test_count = std::uint8_t(entries.size());
        int i = 0;
        for (auto [turns, offset] : entries)
            set_dat.test_list[i++] = {turns, offset, 1000, 1000, 1000, 10000};
    }

    bool frames_arrived(std::size_t count) const
    {
        return wait_until([&] { return drive_writes().size() >= count; });
    }

    // Status polls keep coming: whatever would have been written has had its chance.
    void let_the_link_run() const
    {
        const auto polls = [this] {
            std::size_t n = 0;
            for (const SimDrive::Frame& frame : drive.frames())
                n += frame.is_n(sub::status) || frame.is_n(sub::cmd_value) ? 1 : 0;
            return n;
        };
        const std::size_t before = polls();
        ASSERT_TRUE(wait_until([&] { return polls() >= before + 6; }));
    }

    // The test configuration sent, the run started and its first entry written.
    void start_run()
    {
        set_drive_status(status_bit::power_on);
        Form_pos_quote_test->SpeedButton_test_on_off->click();
        ASSERT_TRUE(frames_arrived(15 + 6));
    }

    // The drive fell silent at the write after `answered` writes: the link
    // tried that one send_tries times before it gave the drive up. Once every
    // try has reached the drive, nothing sent before the loss is still on
    // its way there, to be seen as sent after it.
    void wait_for_the_cut_write(std::size_t answered) const
    {
        ASSERT_TRUE(wait_until([] { return !link_flags.A.test(flag_a::drive_answers); }));
        ASSERT_TRUE(frames_arrived(answered + send_tries)) << frames_text(drive_writes());
    }

    // A run on two entries whose next entry the loss cuts: the drive takes
    // two of its words (w58, w59), then falls silent with w60 unanswered.
    void lose_link_mid_entry()
    {
        set_list({{2, 0}, {4, 0}});
        open_connected(opening_image());
        start_run();
        drive.fall_silent_after_writes(2);
        drive.clear_frames();
        set_drive_status(status_bit::power_on | 0x10, 4);
        ASSERT_NO_FATAL_FAILURE(wait_for_the_cut_write(2));
    }

    void disconnect()
    {
        form->BitBtn_disconnect->click();
        ASSERT_TRUE(wait_until([this] { return form->BitBtn_connect->isEnabled(); }));
    }

    // The 20 register writes of the restore in their order, then w544 by
    // parameter write. A write the line sent again at once (its answer late on
    // a busy machine) is the same write.
    static void expect_restore(Frames writes)
    {
        writes.erase(std::unique(writes.begin(), writes.end()), writes.end());
        const std::vector<int> order = {0, 3, 18, 20, 19, 21, 48, 47, 46, 58, 59, 60, 61, 62, 30, 38, 40, 39, 41, 703};
        ASSERT_EQ(writes.size(), order.size() + 1);
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(register_of(writes[i]), order[i]) << i;
        EXPECT_EQ(writes.back()[1], 0x6E);
    }

    // The technician agrees at the next connection: the 21 frames go in order
    // and the drive is as it was before the test.
    void confirm_the_owed_restore()
    {
        answer_questions(QMessageBox::Yes);
        connect_and_wait_live();
        ASSERT_TRUE(frames_arrived(21));
        expect_restore(drive_writes());
        EXPECT_EQ(drive.image(), image_bytes(opening_image()));
    }

    bool told(const char* start) const
    {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const MessageRequest& m) { return m.text.startsWith(QLatin1String(start)); });
    }
    int questions() const
    {
        return int(std::count_if(messages.begin(), messages.end(),
                                 [](const MessageRequest& m) { return m.icon == QMessageBox::Question; }));
    }

    // The technician's word to every question from now on.
    void answer_questions(QMessageBox::StandardButton answer)
    {
        set_modal_message_hook([this, answer](const MessageRequest& request) {
            messages.push_back(request);
            return int(request.icon == QMessageBox::Question ? answer : QMessageBox::Ok);
        });
    }

    // The drive falls silent and the link finds it lost; the frames it heard meanwhile forgotten.
    void lose_drive()
    {
        drive.set_silent(true);
        ASSERT_TRUE(wait_until([] { return !link_flags.A.test(flag_a::drive_answers); }));
        drive.clear_frames();
    }

    // Coil writes that switched a coil on.
    std::vector<int> coils_switched_on() const
    {
        std::vector<int> on;
        for (const Bytes& frame : frames_with(5))
            if (frame[4] != 0)
                on.push_back(frame[3]);
        return on;
    }
};

// The drive the test changed, owed its restore: the test closed after the
// technician's Disconnect. What the drive holds then.
class OwedRestore : public PosTestWindow {
protected:
    SimDrive::Image owe_restore_to_the_drive()
    {
        open_connected(opening_image());
        disconnect();
        Form_pos_quote_test->close();
        messages.clear();
        drive.clear_frames();
        return drive.image();
    }
    // The drive owed its restore answers again with its power stage on: the
    // technician says Yes, and is told the settings wait for it to go off.
    void reconnect_owed_with_the_power_stage_on()
    {
        owe_restore_to_the_drive();
        SimDrive::Status powered;
        powered.status_word = status_bit::power_on;
        drive.set_status(powered);
        answer_questions(QMessageBox::Yes);
        connect_drive();
        ASSERT_TRUE(wait_until([&] { return told("Settings still to be restored: "); })) << all_told();
    }
    // The restore written whole but for Jog Speed, which the technician's
    // edit to 1234 holds.
    void expect_restore_but_the_jog_speed_edit()
    {
        const Frames writes = drive_writes();
        ASSERT_EQ(writes.size(), 21u) << frames_text(writes);
        for (std::size_t i = 1; i < writes.size() - 1; ++i)
            EXPECT_NE(register_of(writes[i]), 30) << i;
        _Dati_Drive expected = opening_image();
        expected.vel_main_jog = 1234;
        EXPECT_EQ(drive.image(), image_bytes(expected));
    }
    static _Dati_Drive image_of(const SimDrive::Image& bytes)
    {
        _Dati_Drive image;
        std::memcpy(&image, bytes.data(), sizeof image);
        return image;
    }
    // The question asked, with the answer it took.
    const MessageRequest& the_question() const
    {
        return *std::find_if(messages.begin(), messages.end(),
                             [](const MessageRequest& m) { return m.icon == QMessageBox::Question; });
    }
    // The send window of a whole image, its send pressed and the transfer over.
    void send_whole_image(const std::function<void()>& start)
    {
        set_dialog_hook([](QDialog& dialog) {
            auto& window = dynamic_cast<TForm_send_drive&>(dialog);
            window.show();
            QAbstractButton* send = window.BitBtn_send_def->isVisible() ? window.BitBtn_send_def : window.BitBtn_send_all;
            EXPECT_TRUE(wait_until([&] { return send->isEnabled(); }));
            QTest::mouseClick(send, Qt::LeftButton);
            EXPECT_TRUE(wait_until([] { return !xfer_in_progress(); }));
            return 1;
        });
        start();
        set_dialog_hook({});
    }
};

// The pages installed, for a technician's edit of a word the drive is owed.
class OwedRestoreWithPages : public OwedRestore {
protected:
    void SetUp() override
    {
        install_pages();
        OwedRestore::SetUp();
    }
};

// Each word by its caption as on its page; words no page names stay raw.
const char* const restore_words_text =
    "Control Set (w0), Type (w3), Input Sources (w18), Input/Output Options (w20), Drive Options (w19),"
    " Frequency Mode (w21), Position Profile (w48), Pos-K (w47), Jerk (w46), Selection Pos. 1 Revolut. (w58),"
    " Selection Pos. 1 Offset (w59), Selection Pos. 1 Speed (w60), Selection Pos. 1 Accel. (w61),"
    " Selection Pos. 1 Decel. (w62), Jog Speed (w30), Accel. cw (w38), Accel. ccw (w40), Decel. cw (w39),"
    " Decel. ccw (w41), Target Cycle Options (w190), Type (w544)";
// Of those, the words the test configuration changes on the opening image
// (and on the other drives the tests use): what a quit names as left there
// by a test that ran no entry.
const char* const config_changed_words_text =
    "Control Set (w0), Input Sources (w18), Input/Output Options (w20), Drive Options (w19), Frequency Mode (w21),"
    " Pos-K (w47), Jog Speed (w30), Accel. cw (w38), Accel. ccw (w40), Decel. cw (w39), Decel. ccw (w41)";

const char* const differs_question_start = "The drive 7.04 that answers has the versions of the drive the position"
                                           " test changed, but settings differ from what the program knew of it: ";

// A modal window still open after `ms` is closed, and said so: a test that
// expects none never hangs in it.
class Modal_Watch {
public:
    explicit Modal_Watch(int ms)
    {
        // Its own timer: gone with the watch, it never closes a later test's window.
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                held_ = true;
                modal->close();
            }
        });
        timer_.start(scaled_ms(ms));
    }
    bool held() const { return held_; }

private:
    bool held_ = false;
    QTimer timer_;
};
TEST_F(PosTestWindow, OpeningReleasesTheInputsThenSendsTheTestConfigurationInOrder)
{
    open_connected(opening_image());
    const Frames expected = {
        hex({0x01, 0x06, 0x00, 0x00, 0x00, 0x02, 0x08, 0x0B}),
        hex({0x01, 0x06, 0x00, 0x12, 0xFF, 0xEB, 0x28, 0x70}),
        hex({0x01, 0x06, 0x00, 0x13, 0x20, 0x92, 0xE0, 0x62}),
        hex({0x01, 0x06, 0x00, 0x03, 0x00, 0x00, 0x79, 0xCA}),
        hex({0x01, 0x06, 0x00, 0x15, 0x30, 0x02, 0x0D, 0xCF}),
        hex({0x01, 0x06, 0x00, 0x30, 0x00, 0x00, 0x89, 0xC5}),
        hex({0x01, 0x06, 0x00, 0x2F, 0x00, 0x0A, 0x38, 0x04}),
        hex({0x01, 0x06, 0x00, 0x1E, 0x00, 0xC8, 0xE8, 0x5A}),
        hex({0x01, 0x06, 0x00, 0x26, 0x01, 0xF4, 0x68, 0x16}),
        hex({0x01, 0x06, 0x00, 0x28, 0x01, 0xF4, 0x09, 0xD5}),
        hex({0x01, 0x06, 0x00, 0x27, 0x01, 0xF4, 0x39, 0xD6}),
        hex({0x01, 0x06, 0x00, 0x29, 0x01, 0xF4, 0x58, 0x15}),
        hex({0x01, 0x06, 0x02, 0xBF, 0x00, 0x00, 0xB9, 0x96}),
        hex({0x01, 0x6E, 0x0A, 0x04, 0x02, 0x20, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0xC9, 0xD3}),
        hex({0x01, 0x06, 0x00, 0x14, 0x30, 0xAA, 0x5D, 0xB1}),
    };
    ASSERT_TRUE(frames_arrived(expected.size()));
    EXPECT_EQ(drive_writes(), expected);
    // Every release of I.0 and I.3..I.8 went out before the first register write.
    const std::vector<int> released = inputs_released_before_a_register_write();
    for (int n : {0, 3, 4, 5, 6, 7, 8})
        EXPECT_NE(std::find(released.begin(), released.end(), n), released.end()) << "I." << n;
}

TEST_F(PosTestWindow, ClosingAfterRunsGivesTheDriveBackEveryWordItHadAndTheMainCloseWaits)
{
    set_list({{2, 0}, {4, 0}});
    open_connected(opening_image());
    const SimDrive::Image before = image_bytes(opening_image());
    set_drive_status(status_bit::power_on);
    Form_pos_quote_test->SpeedButton_test_on_off->click();
    set_drive_status(status_bit::power_on | 0x10);
    ASSERT_TRUE(wait_until([] { return app.test_entry == 0; }));
    set_drive_status(status_bit::power_on);
    ASSERT_TRUE(frames_arrived(15 + 6 + 6));
    // The technician switches the power stage off before he quits.
    set_drive_status(0);

    bool main_closed = false;
    QObject::connect(form.get(), &TForm_main::closed, [&] { main_closed = true; });
    drive.clear_frames();
    form->close();
    EXPECT_EQ(Form_pos_quote_test, nullptr);
    ASSERT_TRUE(wait_until([&] { return main_closed; }));

    const std::vector<int> order = {0, 3, 18, 20, 19, 21, 48, 47, 46, 58, 59, 60, 61, 62, 30, 38, 40, 39, 41, 703};
    const Frames writes = drive_writes();
    ASSERT_EQ(writes.size(), order.size() + 1);
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(register_of(writes[i]), order[i]) << i;
    EXPECT_EQ(writes.back()[1], 0x6E); // w544 last, by parameter write
    EXPECT_EQ(drive.image(), before);
    EXPECT_TRUE(messages.empty());
}

TEST_F(PosTestWindow, TwoEntriesAlternateOnEachRiseOfTargetReached)
{
    set_list({{2, 0}, {4, 0}});
    open_connected(opening_image());
    set_drive_status(status_bit::power_on);
    drive.clear_frames();
    Form_pos_quote_test->SpeedButton_test_on_off->click();
    // The first entry is on the drive's target already: the run starts at the second.
    ASSERT_TRUE(wait_until([&] {
        return !frames_with(5).empty() && frames_with(5).back() == hex({0x01, 0x05, 0x00, 0x05, 0xFF, 0x00, 0x9C, 0x3B});
    }));
    Frames writes = drive_writes();
    ASSERT_EQ(writes.size(), 6u);
    EXPECT_EQ(writes[0], hex({0x01, 0x06, 0x00, 0x3A, 0x00, 0x04, 0xA8, 0x04}));
    const std::vector<int> order = {58, 59, 60, 61, 62, 46};
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(register_of(writes[i]), order[i]);

    for (int expected_turns : {2, 4, 2}) {
        drive.clear_frames();
        set_drive_status(status_bit::power_on | 0x10, std::int16_t(expected_turns == 2 ? 4 : 2));
        ASSERT_TRUE(frames_arrived(6));
        EXPECT_EQ(drive_writes()[0][5], expected_turns);
        set_drive_status(status_bit::power_on, std::int16_t(expected_turns == 2 ? 4 : 2));
    }
    EXPECT_EQ(drive_writes()[0], hex({0x01, 0x06, 0x00, 0x3A, 0x00, 0x02, 0x28, 0x06}));
}

TEST_F(PosTestWindow, OpenedBeforeTheImageIsReadItRestoresTheWordsReadLater)
{
    drive.set_image(image_bytes(opening_image()));
    open_pos_quote_test();
    ASSERT_NE(Form_pos_quote_test, nullptr);
    EXPECT_EQ(app.test_config_applied, 0);
    connect_and_wait_live();
    ASSERT_TRUE(wait_until([] { return app.test_config_applied == 1; }));
    ASSERT_TRUE(wait_until([&] { return drive.image() != image_bytes(opening_image()); }));
    Form_pos_quote_test->close();
    ASSERT_TRUE(wait_until([&] { return drive.image() == image_bytes(opening_image()); }));
    EXPECT_TRUE(messages.empty());
}

TEST_F(PosTestWindow, ASilentDriveAtCloseIsReported)
{
    open_connected(opening_image());
    drive.set_silent(true);
    Form_pos_quote_test->close();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.toStdString(), std::string("Settings not restored: ") + restore_words_text
                                                  + ". The drive does not answer: as soon as it answers again, you are"
                                                    " asked whether to write them back.");
}

TEST_F(PosTestWindow, WithEveryEntryOnTargetTheStartInputIsLeftAlone)
{
    set_list({{2, 0}, {2, 0}});
    open_connected(opening_image());
    set_drive_status(status_bit::power_on | 0x10, 2, 0);
    Form_pos_quote_test->SpeedButton_test_on_off->click();
    // The start itself pulses I.5 once.
    const Bytes start_on = hex({0x01, 0x05, 0x00, 0x05, 0xFF, 0x00, 0x9C, 0x3B});
    ASSERT_TRUE(wait_until([&] {
        const Frames coils = frames_with(5);
        return std::find(coils.begin(), coils.end(), start_on) != coils.end();
    }));
    drive.clear_frames();
    QTest::qWait(1000);
    EXPECT_LE(frames_with(5).size(), 1u);
}

TEST_F(PosTestWindow, AnAdvanceWhileTypingTheJogSpeedKeepsTheText)
{
    set_list({{2, 0}, {4, 0}});
    open_connected(opening_image());
    set_drive_status(status_bit::power_on);
    Form_pos_quote_test->SpeedButton_test_on_off->click();
    QLineEdit* memo = Form_pos_quote_test->Memo_jog_vel;
    // The memo takes the focus only in the active window; on a loaded machine
    // the window may not be active yet.
    Form_pos_quote_test->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form_pos_quote_test));
    memo->setFocus();
    ASSERT_TRUE(memo->hasFocus());
    memo->setText(QStringLiteral("12"));
    const std::uint16_t jog_speed = set_dat.test_jog_speed;
    drive.clear_frames();
    set_drive_status(status_bit::power_on | 0x10, 4);
    ASSERT_TRUE(frames_arrived(6));
    QTest::qWait(100);
    EXPECT_EQ(memo->text(), QStringLiteral("12"));
    EXPECT_EQ(set_dat.test_jog_speed, jog_speed);
    for (const Bytes& write : drive_writes())
        EXPECT_NE(register_of(write), 30);
}

TEST_F(PosTestWindow, ClosingTheScopeEndsTheTestItsButtonHidAsTheTestsOwnCloseDoes)
{
    install_oscx_hooks();
    set_list({{2, 0}, {4, 0}});
    open_connected(opening_image());
    start_run();
    form->BitBtn_oscx->click();
    ASSERT_NE(Form_Oscx, nullptr);
    ASSERT_FALSE(Form_pos_quote_test->isVisible());
    drive.clear_frames();
    Form_Oscx->close();
    EXPECT_EQ(Form_pos_quote_test, nullptr);
    // The drive switches its power stage off once I.0 is released: then the restore follows.
    set_drive_status(0);
    ASSERT_TRUE(frames_arrived(21));
    expect_restore(drive_writes());
    // The releases went first: I.0 and I.5 off before the first restore frame.
    const std::vector<int> released = inputs_released_before_a_register_write();
    for (int n : {0, 5})
        EXPECT_NE(std::find(released.begin(), released.end(), n), released.end()) << "I." << n;
    EXPECT_EQ(drive.image(), image_bytes(opening_image()));
}

// Closed with the power stage on at the drive (the test's own Power On, or a
// drive that keeps it on while it ramps its motor down): only the releases
// go. The technician is told once which settings wait and why; a status that
// shows the power stage off brings the restore, once and whole.
TEST_F(PosTestWindow, ClosedWithThePowerStageOnOnlyReleasesGoUntilAStatusShowsItOff)
{
    const std::string waits = std::string("Settings still to be restored: ") + restore_words_text
        + ". The power stage of the drive is on: they are written as soon as it is off.";
    const auto told_waits = [&] {
        return std::count_if(messages.begin(), messages.end(),
                             [&](const MessageRequest& m) { return m.text.toStdString() == waits; });
    };
    for (const bool own_power_on : {true, false}) {
        SCOPED_TRACE(own_power_on ? "after the test's own Power On" : "on by itself");
        if (form->BitBtn_disconnect->isEnabled())
            disconnect();
        drive.set_status({});
        drive.set_image(image_bytes(opening_image()));
        messages.clear();
        open_connected(opening_image());
        ASSERT_TRUE(frames_arrived(15));
        if (own_power_on) {
            Form_pos_quote_test->SpeedButton_power_on_off->click();
            ASSERT_TRUE(wait_until([&] { return (drive.coils() & 1u) != 0; }));
        }
        set_drive_status(status_bit::power_on);
        drive.clear_frames();
        {
            const Modal_Watch watch(3000);
            Form_pos_quote_test->close();
            ASSERT_FALSE(watch.held()) << "the progress window held the program while the restore waited";
        }
        ASSERT_TRUE(wait_until([&] { return told_waits() == 1; }));
        ASSERT_NO_FATAL_FAILURE(let_the_link_run());
        EXPECT_TRUE(drive_writes().empty()) << frames_text(drive_writes());
        EXPECT_TRUE(coils_switched_on().empty());
        EXPECT_EQ(drive.coils() & 0x1F9u, 0u) << "I.0 and I.3..I.8 released";

        set_drive_status(0);
        ASSERT_TRUE(frames_arrived(21));
        ASSERT_NO_FATAL_FAILURE(let_the_link_run());
        expect_restore(drive_writes());
        EXPECT_EQ(drive.image(), image_bytes(opening_image()));
        EXPECT_EQ(told_waits(), 1);
    }
}

// Closed with the power stage on, its drive lost and another answering with
// its power stage off: the restore owed to the first one never goes.
TEST_F(PosTestWindow, ARestoreWaitingForThePowerStageNeverGoesToAnotherDrive)
{
    open_connected(opening_image());
    ASSERT_TRUE(frames_arrived(15));
    set_drive_status(status_bit::power_on);
    Form_pos_quote_test->close();
    ASSERT_TRUE(wait_until([&] { return told("Settings still to be restored: "); }));
    lose_drive();

    _Dati_Drive other = opening_image();
    other.rif_main_vel = 4321;
    drive.set_image(image_bytes(other));
    drive.set_status({});
    drive.set_silent(false);
    // Asked, naming what differs; the box's own answer is not to write.
    ASSERT_TRUE(wait_until([&] { return questions() == 1; })) << all_told();
    EXPECT_TRUE(told(differs_question_start)) << all_told();
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    EXPECT_TRUE(drive_writes().empty()) << frames_text(drive_writes());
    EXPECT_EQ(drive.image(), image_bytes(other));
}

// At a return the scope's Test button waits for a status read since the
// drive answered again, and judges on that one: the status held at the drive,
// Test is disabled even though the image has been read; it comes, and Test
// refuses a drive whose power stage came on while it was away, or opens the
// test on one whose power stage went off.
TEST_F(PosTestWindow, AtAReturnTestWaitsForAFreshStatusAndJudgesOnIt)
{
    install_oscx_hooks();
    const std::uint32_t timeout = answer_timeout.load();
    const auto restore_timeout = qScopeGuard([&] {
        drive.release_held_answer();
        answer_timeout = timeout;
    });
    connect_and_wait_live();
    form->BitBtn_oscx->click();
    ASSERT_NE(Form_Oscx, nullptr);
    QToolButton* test = Form_Oscx->BitBtn_test;
    // The drive away, its power stage switched, back: true once the first
    // status asked for since is held at the drive. An attempt in which a
    // status reached the drive before the hold (a busy machine) proves
    // nothing and is made again.
    auto return_with_the_first_status_held = [&](bool on_while_away) {
        set_drive_status(on_while_away ? 0 : status_bit::power_on);
        EXPECT_TRUE(wait_until([&] { return test->isEnabled(); }));
        disconnect();
        messages.clear();
        drive.clear_frames();
        SimDrive::Status away;
        away.status_word = on_while_away ? status_bit::power_on : 0;
        drive.set_status(away);
        // What the disconnect cut off is over (the line waits for no answer
        // at the next send). Connect sets the line's answer time-out, which
        // is raised once the drive has answered. The first status is asked
        // for only after the image read, which waits for its first block
        // until then: the held status answer is waited for, not given up.
        drive.hold_next_answer(sub::image_block);
        line_settled();
        form->BitBtn_connect->click();
        EXPECT_TRUE(wait_until([] { return link_flags.A.test(flag_a::drive_answers); }));
        answer_timeout = std::uint32_t(scaled_ms(20000));
        EXPECT_TRUE(drive.wait_for([](const std::vector<SimDrive::Frame>& frames) {
            return std::any_of(frames.begin(), frames.end(), [](const SimDrive::Frame& f) { return f.is_n(sub::image_block); });
        }, std::chrono::milliseconds(patient_ms())));
        drive.hold_next_answer(sub::status);
        drive.release_held_answer();
        EXPECT_TRUE(wait_until([&] { return link_flags.B.test(flag_b::image_taken) && count_of(sub::status) > 0; },
                               10000));
        if (drive.holds_answer() && count_of(sub::status) == 1)
            return true;
        drive.release_held_answer();
        answer_timeout = timeout;
        return false;
    };
    for (const bool on_while_away : {true, false}) {
        SCOPED_TRACE(on_while_away ? "the power stage came on while the drive was away" : "it went off");
        int attempts = 0;
        while (!return_with_the_first_status_held(on_while_away) && !HasFailure())
            ASSERT_LT(++attempts, 5) << "a status reached the drive before the hold in every attempt";
        ASSERT_FALSE(HasFailure());
        form->Timer_comTimer();
        Form_Oscx->Timer_monitorTimer();
        EXPECT_FALSE(test->isEnabled()) << "Test judged on the status from before the return";
        EXPECT_FALSE(form->BitBtn_tar_resolv->isEnabled());
        open_pos_quote_test();
        EXPECT_EQ(Form_pos_quote_test, nullptr);
        EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();

        drive.release_held_answer();
        answer_timeout = timeout;
        ASSERT_TRUE(wait_until([&] { return test->isEnabled(); }));
        test->click();
        if (on_while_away) {
            EXPECT_EQ(Form_pos_quote_test, nullptr);
            EXPECT_TRUE(told("Disable power before opening the test!"));
        } else {
            EXPECT_NE(Form_pos_quote_test, nullptr);
            EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
            Form_pos_quote_test->close();
        }
    }
}

TEST_F(PosTestWindow, SavedWordsGoBackOnlyToTheDriveTheyWereReadFrom)
{
    set_list({{2, 0}, {4, 0}});
    open_connected(opening_image());
    start_run();
    Form_pos_quote_test->SpeedButton_power_on_off->click();
    ASSERT_TRUE(Form_pos_quote_test->SpeedButton_power_on_off->isChecked());
    Form_pos_quote_test->SpeedButton_test_on_off->click();
    disconnect();
    // The inputs were released: the buttons say so.
    EXPECT_TRUE(wait_until([] {
        return !Form_pos_quote_test->SpeedButton_power_on_off->isChecked()
            && !Form_pos_quote_test->SpeedButton_test_on_off->isChecked();
    }));
    const SimDrive::Image left_in_test = drive.image();

    // Another drive: one word the test never touches differs.
    _Dati_Drive other = opening_image();
    other.rif_main_vel = 4321;
    drive.set_image(image_bytes(other));
    drive.set_status({});
    drive.clear_frames();
    connect_and_wait_live();
    ASSERT_TRUE(wait_until([&] { return told("The connected drive differs from the one the test was set up on (another drive, or values"
                                         " changed at the drive)"); }));
    Form_pos_quote_test->close();
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    EXPECT_TRUE(drive_writes().empty());
    EXPECT_EQ(drive.image(), image_bytes(other));
    // Kept for its drive, and never written unasked.
    EXPECT_TRUE(told((std::string("Settings not restored: ") + restore_words_text
                      + ". The connected drive differs from the one they were read from (another drive, or values changed at"
                        " the drive): they are kept for that drive, and you are asked whether to write them back when it"
                        " answers again.").c_str()))
        << all_told();

    // The first drive back: the owed restore goes to it, once confirmed.
    disconnect();
    drive.set_image(left_in_test);
    drive.clear_frames();
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(confirm_the_owed_restore());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Question);
}

TEST_F(PosTestWindow, ClosedWithoutTheLinkTheWordsGoBackWhenTheSameDriveIsConnected)
{
    open_connected(opening_image());
    ASSERT_TRUE(frames_arrived(15));
    disconnect();
    Form_pos_quote_test->close();
    // The technician's own Disconnect: the words wait for his next Connect.
    EXPECT_TRUE(told((std::string("Settings not restored: ") + restore_words_text
                      + ". The link is closed: they are written after the next Connect, once the drive they were read"
                        " from answers and you have confirmed.").c_str()));
    messages.clear();
    drive.clear_frames();
    ASSERT_NO_FATAL_FAILURE(confirm_the_owed_restore());
}

TEST_F(PosTestWindow, ARecoveryWithThePowerStageOnSendsNoStoppedOnlyWordAndStopsTheTest)
{
    set_list({{2, 0}, {4, 0}});
    open_connected(opening_image());
    start_run();
    drive.set_silent(true);
    ASSERT_TRUE(wait_until([] { return !link_flags.A.test(flag_a::drive_answers); }));
    drive.clear_frames();
    drive.set_silent(false);
    ASSERT_TRUE(wait_until([&] { return told("The power stage is on"); }));
    EXPECT_FALSE(Form_pos_quote_test->SpeedButton_test_on_off->isChecked());
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    EXPECT_TRUE(drive_writes().empty());
    // Once the power stage is off the configuration goes again.
    set_drive_status(0);
    ASSERT_TRUE(frames_arrived(15));
    EXPECT_EQ(register_of(drive_writes()[0]), 0);
}

TEST_F(PosTestWindow, AListOutOfRangeInTheSettingsFileIsRepairedAndNothingCutReachesTheDrive)
{
    set_dat.test_count = 2;
    set_dat.test_list[0] = {-1, 4294967295u, 4294967295u, 4294967295u, 4294967295u, 4294967295u};
    set_dat.test_list[1] = {4, 0, 100000, 1000, 1000, 10000};
    ASSERT_FALSE(save_set_dat());
    ASSERT_FALSE(load_set_dat());
    const pos_test_entry first = set_dat.test_list[0];
    const pos_test_entry second = set_dat.test_list[1];
    EXPECT_EQ(first.turns, -1); // in range, kept
    EXPECT_EQ(first.offset, 0u);
    EXPECT_EQ(first.speed, 1000u);
    EXPECT_EQ(first.acceleration, 1000u);
    EXPECT_EQ(first.deceleration, 1000u);
    EXPECT_EQ(first.jerk, 10000u);
    EXPECT_EQ(second.speed, 1000u);

    open_connected(opening_image());
    ASSERT_TRUE(frames_arrived(15));
    drive.clear_frames();
    set_drive_status(status_bit::power_on);
    Form_pos_quote_test->SpeedButton_test_on_off->click();
    ASSERT_TRUE(frames_arrived(6));
    const Frames writes = drive_writes();
    EXPECT_EQ(writes[0], with_crc({0x01, 0x06, 0x00, 0x3A, 0xFF, 0xFF})); // w58 := -1
    EXPECT_EQ(register_of(writes[2]), 60);
    EXPECT_EQ(writes[2][4] << 8 | writes[2][5], 1000); // the speed, whole
}

TEST_F(PosTestWindow, TheMonitorWritesNumbersAsTheMainWindowDoes)
{
    open_connected(opening_image());
    set_drive_status(0, -1500, 40000);
    ASSERT_TRUE(wait_until([] { return Form_pos_quote_test->Panel_giri->text() == QStringLiteral("-1500"); }));
    EXPECT_EQ(Form_pos_quote_test->Panel_offset_giro->text(), QStringLiteral("40000"));
}

TEST_F(PosTestWindow, PowerOnRefusesTheWindow)
{
    connect_and_wait_live();
    set_drive_status(status_bit::power_on);
    open_pos_quote_test();
    EXPECT_EQ(Form_pos_quote_test, nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Disable power before opening the test!"));
    EXPECT_EQ(messages[0].title, QStringLiteral("Attention"));
}

// The power stage is judged only on a drive that answers. The last status
// before a silence says the power is on: the scope's Test button waits,
// disabled, for the drive (as the main window's commands do), and an opener
// gives no verdict; the drive back with its power off, Test opens the test.
TEST_F(PosTestWindow, ThePowerStageIsJudgedOnlyOnADriveThatAnswers)
{
    install_oscx_hooks();
    connect_and_wait_live();
    set_drive_status(status_bit::power_on);
    form->BitBtn_oscx->click();
    ASSERT_NE(Form_Oscx, nullptr);
    QToolButton* test = Form_Oscx->BitBtn_test;
    ASSERT_TRUE(test->isEnabled());

    lose_drive();
    ASSERT_TRUE(wait_until([&] { return !test->isEnabled(); })) << "Test enabled with no drive answering";
    open_pos_quote_test();
    EXPECT_EQ(Form_pos_quote_test, nullptr);
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();

    drive.set_status({});
    drive.set_silent(false);
    ASSERT_TRUE(wait_until([&] {
        return test->isEnabled() && (stato_drive.load().status & status_bit::power_on) == 0;
    }));
    test->click();
    EXPECT_NE(Form_pos_quote_test, nullptr);
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
}

// With the link off the window sends nothing and waits for a drive: the last
// status of the drive disconnected is no verdict on the one to come.
TEST_F(PosTestWindow, WithTheLinkOffTheLastStatusIsNoVerdict)
{
    install_oscx_hooks();
    connect_and_wait_live();
    set_drive_status(status_bit::power_on);
    disconnect();
    messages.clear();
    form->BitBtn_oscx->click();
    ASSERT_NE(Form_Oscx, nullptr);
    ASSERT_TRUE(wait_until([] { return Form_Oscx->BitBtn_test->isEnabled(); }));
    Form_Oscx->BitBtn_test->click();
    EXPECT_NE(Form_pos_quote_test, nullptr);
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
}

TEST_F(PosTestWindow, TheListKeepsItsBoundsAndItsEditsStayOffTheDrive)
{
    open_connected(opening_image());
    TForm_pos_quote_test& w = *Form_pos_quote_test;
    ASSERT_TRUE(frames_arrived(15));
    drive.clear_frames();

    set_dat.test_count = 30;
    w.BitBtn_insClick();
    EXPECT_EQ(set_dat.test_count, 30);
    set_dat.test_count = 2;
    w.BitBtn_cancClick();
    EXPECT_EQ(set_dat.test_count, 2);

    w.StringGrid_pos_dati->setCurrentCell(2, 1);
    QLineEdit* editor = w.FlowPanel_dat_grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("77"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(std::int32_t{set_dat.test_list[1].turns}, 77); // a copy: the packed field is not aligned
    QTest::qWait(200);
    EXPECT_TRUE(drive_writes().empty());
}

// The move buttons draw their arrows and say what they do in every language,
// as every other button of the window does; they move the selected entry.
TEST_F(PosTestWindow, EveryButtonShowsWhatItDoesAndTheArrowsMoveTheSelectedEntry)
{
    set_list({{2, 0}, {4, 0}, {6, 0}});
    open_pos_quote_test();
    ASSERT_NE(Form_pos_quote_test, nullptr);
    TForm_pos_quote_test& w = *Form_pos_quote_test;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    struct Case {
        std::uint8_t language;
        const char* up;
        const char* down;
    };
    const Case cases[] = {{0, "Sposta Su", "Sposta Giù"},
                          {1, "Move Up", "Move Down"},
                          {2, "Monter", "Descendre"},
                          {3, "Yukarı Taşı", "Aşağı Taşı"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.language});
        set_ui_language(c.language);
        w.pos_quote_test_set_texts();
        layout_check::settle();
        for (QAbstractButton* button : w.findChildren<QAbstractButton*>())
            if (button->isVisible())
                EXPECT_EQ(layout_check::button_fault(button).toStdString(), "")
                    << layout_check::describe(button).toStdString() << " in "
                    << layout_check::describe(button->parentWidget()).toStdString();
        for (auto [button, text] : {std::pair{w.BitBtn_list_up, c.up}, std::pair{w.BitBtn_list_dw, c.down}}) {
            EXPECT_EQ(button->toolTip().toStdString(), text);
            EXPECT_EQ(button->accessibleName().toStdString(), text);
            const QImage drawn = button->grab().toImage();
            int dark = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    dark += qGray(drawn.pixel(x, y)) < 128 ? 1 : 0;
            EXPECT_GE(dark, 8) << "no arrow drawn on " << button->objectName().toStdString();
        }
    }
    set_ui_language(1);

    w.StringGrid_pos_dati->setCurrentCell(2, 1);
    QTest::mouseClick(w.BitBtn_list_up, Qt::LeftButton);
    EXPECT_EQ(std::int32_t{set_dat.test_list[0].turns}, 4);
    EXPECT_EQ(std::int32_t{set_dat.test_list[1].turns}, 2);
    EXPECT_EQ(w.StringGrid_pos_dati->currentRow(), 1);
    QTest::mouseClick(w.BitBtn_list_dw, Qt::LeftButton);
    QTest::mouseClick(w.BitBtn_list_dw, Qt::LeftButton);
    EXPECT_EQ(std::int32_t{set_dat.test_list[1].turns}, 6);
    EXPECT_EQ(std::int32_t{set_dat.test_list[2].turns}, 4);
    EXPECT_EQ(w.StringGrid_pos_dati->currentRow(), 3);
}

TEST_F(PosTestWindow, WithoutADriveAnswerTheMonitorShowsDashes)
{
    open_pos_quote_test();
    ASSERT_NE(Form_pos_quote_test, nullptr);
    QTest::qWait(60);
    for (QLabel* panel : {Form_pos_quote_test->Panel_speed, Form_pos_quote_test->Panel_corr,
                          Form_pos_quote_test->Panel_giri, Form_pos_quote_test->Panel_offset_giro})
        EXPECT_EQ(panel->text(), QStringLiteral("-----"));
}

// The line is lost while a test step's frames wait, and another drive of the
// same version, loaded from the same file, answers: it receives releases only.
// The entry's frames left the queue with the run the loss cut: the window
// tells that the test stopped, and nothing holds them for any drive.
TEST_F(PosTestWindow, ALineLostMidEntryLetsOnlyReleasesReachAnotherDriveAndHoldsNothingOfTheEntry)
{
    ASSERT_NO_FATAL_FAILURE(lose_link_mid_entry());

    _Dati_Drive other = opening_image();
    other.rif_main_vel = 4321;
    drive.set_image(image_bytes(other));
    drive.set_status({});
    drive.clear_frames();
    drive.set_silent(false);
    ASSERT_TRUE(wait_until([&] { return told("The connected drive differs from the one the test was set up on (another drive, or values"
                                         " changed at the drive)"); }));
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    EXPECT_FALSE(told("Settings not sent")) << "the cut entry was held for its drive";
    EXPECT_TRUE(drive_writes().empty());
    EXPECT_TRUE(coils_switched_on().empty());
    EXPECT_EQ(drive.image(), image_bytes(other));
}

// The drive reports itself busy, which holds back parameter writes: the
// configuration's w544 and the w20 behind it still wait when the window
// closes. They leave with it; the drive gets the restore alone, in its order.
TEST_F(PosTestWindow, ClosedWhileItsConfigurationWaitsOnlyTheRestoreReachesTheDrive)
{
    drive.set_image(image_bytes(opening_image()));
    connect_and_wait_live();
    drive.set_busy(true);
    ASSERT_TRUE(wait_until([] { return (stato_drive.load().status & status_bit::busy) != 0; }));
    drive.clear_frames();
    open_pos_quote_test();
    ASSERT_NE(Form_pos_quote_test, nullptr);
    ASSERT_TRUE(frames_arrived(13));
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    ASSERT_EQ(drive_writes().size(), 13u) << "w544 and w20 wait for the drive";

    drive.clear_frames();
    // Busy no longer, once the restore waits as well.
    QTimer::singleShot(scaled_ms(300), [this] { drive.set_busy(false); });
    Form_pos_quote_test->close();
    ASSERT_TRUE(frames_arrived(21));
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    expect_restore(drive_writes());
    EXPECT_EQ(drive.image(), image_bytes(opening_image()));
}

// The pages installed, for a technician's edit beside the test.
class PosTestWithPages : public PosTestWindow {
protected:
    void SetUp() override
    {
        install_pages();
        PosTestWindow::SetUp();
    }
};

// A busy drive holds back parameter writes: the technician's edit of Speed Kp
// on its page waits at the head of the queue, and the run's first entry and
// its start wait behind it as the window closes. The entry and its start
// leave with the window, the edit stays the technician's: the drive gets the
// edit, the releases and the restore, and never starts a target.
TEST_F(PosTestWithPages, ClosedWithAnEntryQueuedNeitherItsWordsNorItsStartReachTheDrive)
{
    set_list({{2, 0}, {4, 0}});
    open_connected(opening_image());
    ASSERT_TRUE(frames_arrived(15));
    drive.set_busy(true);
    ASSERT_TRUE(wait_until([] { return (stato_drive.load().status & status_bit::busy) != 0; }));
    show_page(27);
    QLineEdit* kp = page_memo("Memo_PID_speed_kp");
    ASSERT_NE(kp, nullptr);
    kp->setFocus(Qt::MouseFocusReason);
    kp->selectAll();
    QTest::keyClicks(kp, QStringLiteral("321"));
    QTest::keyClick(kp, Qt::Key_Return);
    drive.clear_frames();
    Form_pos_quote_test->SpeedButton_test_on_off->click();

    QTimer::singleShot(scaled_ms(300), [this] { drive.set_busy(false); });
    Form_pos_quote_test->close();
    ASSERT_TRUE(frames_arrived(1 + 21));
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    Frames writes = drive_writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_TRUE(writes.front()[1] == fn_private && writes.front()[5] == 5) << "the edit first";
    writes.erase(writes.begin());
    expect_restore(writes);
    EXPECT_TRUE(coils_switched_on().empty()) << "the drive was started";
    EXPECT_EQ(drive.coils(), 0);
}

// The run's next entry cut by a loss after two of its words (w58 and w59
// taken, w60 unanswered, w61, w62 and w46 still queued), the window closed in
// the silence, the same drive back: nothing of the test reaches it, neither
// with its power stage on nor off. The restore it owes is told and asked for
// as before, and goes whole once confirmed.
TEST_F(PosTestWindow, ATestClosedInASilenceThatCutAnEntryWritesNothingOfItWhenItsDriveIsBack)
{
    for (const bool power_on : {true, false}) {
        SCOPED_TRACE(power_on ? "back with its power stage on" : "back with its power stage off");
        messages.clear();
        answer_questions(QMessageBox::No);
        ASSERT_NO_FATAL_FAILURE(lose_link_mid_entry());
        Form_pos_quote_test->close();
        EXPECT_TRUE(told((std::string("Settings not restored: ") + restore_words_text
                          + ". The drive does not answer").c_str()));

        SimDrive::Status back;
        back.status_word = power_on ? status_bit::power_on : 0;
        drive.set_status(back);
        drive.clear_frames();
        messages.clear();
        drive.set_silent(false);
        ASSERT_TRUE(wait_until([&] {
            return power_on ? told((std::string("Settings still to be restored: ") + restore_words_text
                                    + ". The power stage of the drive is on").c_str())
                            : questions() == 1;
        }));
        ASSERT_NO_FATAL_FAILURE(let_the_link_run());
        EXPECT_TRUE(drive_writes().empty()) << "the closed test wrote" << frames_text(drive_writes());
        EXPECT_EQ(questions(), power_on ? 0 : 1);
        if (power_on) {
            set_drive_status(0);
            ASSERT_TRUE(wait_until([&] { return questions() == 1; }));
            ASSERT_NO_FATAL_FAILURE(let_the_link_run());
            EXPECT_TRUE(drive_writes().empty()) << "the closed test wrote" << frames_text(drive_writes());
        }
        disconnect();
        messages.clear();
        drive.clear_frames();
        ASSERT_NO_FATAL_FAILURE(confirm_the_owed_restore());
        EXPECT_EQ(questions(), 1);
        disconnect();
    }
}

// A jog pressed as the line goes: the window shows it released, its input is
// owed its release, which goes first when the drive answers again, and its
// switching on never reaches the drive.
TEST_F(PosTestWindow, AJogLostWithTheLinkIsReleasedFirstAndNeverStartsWhenTheDriveAnswersAgain)
{
    set_list({{2, 0}});
    open_connected(opening_image());
    drive.set_silent(true);
    Form_pos_quote_test->SpeedButton_jog_piu->click();
    ASSERT_TRUE(Form_pos_quote_test->SpeedButton_jog_piu->isChecked());
    ASSERT_TRUE(wait_until(loss_taken, 10000));
    EXPECT_TRUE(wait_until([] { return !Form_pos_quote_test->SpeedButton_jog_piu->isChecked(); }));
    EXPECT_TRUE(Form_pos_quote_test->SpeedButton_test_on_off->isEnabled());
    drive.clear_frames();
    drive.set_silent(false);
    ASSERT_TRUE(wait_until([] { return link_flags.B.test(flag_b::image_taken); }, 10000));
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    EXPECT_TRUE(coils_switched_on().empty()) << "the drive jogged by itself";
    EXPECT_EQ(drive.coils(), 0);
    std::vector<int> released_first;
    for (const SimDrive::Frame& frame : drive.frames()) {
        if (frame.is_n(sub::version))
            continue;
        if (frame.bytes[1] != fn_write_coil)
            break;
        if (frame.bytes[4] == 0)
            released_first.push_back(frame.bytes[3]);
    }
    EXPECT_EQ(std::count(released_first.begin(), released_first.end(), TForm_pos_quote_test::coil_jog_plus), 1);
    // Told by the button the technician pressed, not by the main window's name of I.7: as not sent, or,
    // the one on the wire when the drive fell silent, as one it may have received. A restore an earlier
    // test left owed may be asked about too, before or after it.
    std::string all;
    for (const MessageRequest& m : messages)
        all += m.text.toStdString() + '\n';
    for (const char* input : {"Jog+ (I.5)", "Jog+ (I.7)", "Jog+ (I.8)"})
        EXPECT_NE(all.find(input), std::string::npos) << input << " not told in:\n" << all;
}

// Each step queues "I.5 off, target words, I.5 on"; whatever answers come,
// the inputs the test forced are off at the drive after it comes back, and
// the window shows them off, though none of its ticks ran while the drive
// was away.
TEST_F(PosTestWindow, TheInputsOfARunningTestAreReleasedWhenTheDriveIsPluggedBack)
{
    set_list({{2, 0}, {4, 0}});
    open_connected(opening_image());
    set_drive_status(status_bit::power_on);
    // The run starts with no loss, however slow the machine: a late answer
    // taken for a loss would stop it before the unplug this case is about.
    const std::uint32_t timeout = answer_timeout.load();
    const auto restore_timeout = qScopeGuard([&] { answer_timeout = timeout; });
    answer_timeout = std::uint32_t(scaled_ms(3000));
    Form_pos_quote_test->SpeedButton_power_on_off->click();
    Form_pos_quote_test->SpeedButton_test_on_off->click();
    ASSERT_TRUE(wait_until([&] { return (drive.coils() & 0x21) == 0x21; }));
    set_drive_status(status_bit::power_on | 0x10, 4); // a step: I.5 off and on again
    ASSERT_TRUE(wait_until([&] { return (drive.coils() & 0x20) != 0 && coils_switched_on().size() >= 3; }));
    answer_timeout = timeout;

    fs::remove(root / "dev" / "ttyV0");
    drive.unplug();
    ASSERT_TRUE(hold_thread_until([] { return !link_flags.A.test(flag_a::drive_answers); }));
    drive.replug();
    fs::create_symlink(drive.slave_path(), root / "dev" / "ttyV0");
    ASSERT_TRUE(hold_thread_until([] { return link_flags.A.test(flag_a::drive_answers); }, 8000));
    ASSERT_TRUE(wait_until([&] { return (drive.coils() & 0x21) == 0; }));
    // Shown at the window's next tick.
    EXPECT_TRUE(wait_until([] { return !Form_pos_quote_test->SpeedButton_power_on_off->isChecked(); }));
    EXPECT_TRUE(wait_until([] { return !Form_pos_quote_test->SpeedButton_test_on_off->isChecked(); }));
}

// The drive falls silent after 17 of the 21 restore frames: another drive
// receives none of them; its own drive, back, the whole restore once confirmed.
TEST_F(PosTestWindow, ARestoreCutOffIsOwedWholeAndGoesOnlyToItsDriveOnceConfirmed)
{
    open_connected(opening_image());
    ASSERT_TRUE(frames_arrived(15));
    drive.clear_frames();
    drive.fall_silent_after_writes(17);
    Form_pos_quote_test->close();
    ASSERT_NO_FATAL_FAILURE(wait_for_the_cut_write(17)); // the 18th went unanswered
    const SimDrive::Image cut_off = drive.image();

    _Dati_Drive other;
    std::memcpy(&other, cut_off.data(), sizeof other);
    other.rif_main_vel = 4321;
    drive.set_image(image_bytes(other));
    drive.clear_frames();
    drive.set_silent(false);
    // Only what the drive did not acknowledge is owed, asked for and written.
    const char* const unacknowledged = "Decel. cw (w39), Decel. ccw (w41), Target Cycle Options (w190), Type (w544)";
    ASSERT_TRUE(wait_until([&] { return questions() == 1; })) << all_told();
    EXPECT_TRUE(told(differs_question_start)) << all_told();
    EXPECT_TRUE(messages.back().text.endsWith(QString(" Write back the settings %1 on it now?").arg(unacknowledged)))
        << all_told();
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    EXPECT_TRUE(drive_writes().empty());
    EXPECT_EQ(drive.image(), image_bytes(other));

    disconnect();
    drive.set_image(cut_off);
    drive.clear_frames();
    messages.clear();
    answer_questions(QMessageBox::Yes);
    connect_and_wait_live();
    ASSERT_TRUE(frames_arrived(4));
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    const Frames writes = drive_writes();
    ASSERT_EQ(writes.size(), 4u) << frames_text(writes);
    EXPECT_EQ(register_of(writes[0]), 39);
    EXPECT_EQ(register_of(writes[1]), 41);
    EXPECT_EQ(register_of(writes[2]), 703);
    EXPECT_EQ(writes[3][1], 0x6E);
    EXPECT_EQ(drive.image(), image_bytes(opening_image()));
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(messages.back().text.endsWith(QString(" Write back the settings %1 now?").arg(unacknowledged)));
}

// An owed restore holds stopped-only words: nothing goes while the power
// stage is on, and the technician is told why; after it is off and he agrees,
// the 21 frames in order.
TEST_F(PosTestWindow, AnOwedRestoreWaitsForThePowerStageOffAndTheTechniciansWord)
{
    open_connected(opening_image());
    ASSERT_TRUE(frames_arrived(15));
    disconnect();
    Form_pos_quote_test->close();
    messages.clear();
    drive.clear_frames();
    SimDrive::Status powered;
    powered.status_word = status_bit::power_on;
    drive.set_status(powered);
    answer_questions(QMessageBox::No);
    connect_drive(); // the defaults stay disabled under power: no waiting for them
    ASSERT_TRUE(wait_until([&] {
        return told((std::string("Settings still to be restored: ") + restore_words_text
                     + ". The power stage of the drive is on: they are written once it is off and you have"
                       " confirmed.").c_str());
    }));
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    EXPECT_TRUE(drive_writes().empty());
    EXPECT_EQ(questions(), 0);

    // Off, and the technician says no: still nothing.
    set_drive_status(0);
    ASSERT_TRUE(wait_until([&] { return questions() == 1; }));
    const MessageRequest question = *std::find_if(messages.begin(), messages.end(), [](const MessageRequest& m) {
        return m.icon == QMessageBox::Question;
    });
    EXPECT_EQ(question.text.toStdString(), std::string("The drive 7.04 that answers matches the drive the position"
                                                       " test changed in every setting the test did not write."
                                                       " Write back the settings ")
                                               + restore_words_text + " now?");
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    EXPECT_TRUE(drive_writes().empty());

    // The next time its image is read he agrees.
    disconnect();
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(confirm_the_owed_restore());
}

// The owed-restore question is on screen when its ground goes: the link is
// lost, the technician disconnects, or another drive answers. The question closes, the message that
// replaces it says why, and the Yes the technician presses afterwards on
// what he still sees counts for nothing: no word reaches any drive.
TEST_F(PosTestWindow, AnOwedRestoreQuestionWhoseDriveGoesClosesAndItsYesWritesNothing)
{
    enum class Gone { lost, disconnected, other_drive, other_release };
    const struct {
        const char* what;
        Gone gone;
        const char* why;
    } cases[] = {
        {"the link lost, then the same drive back", Gone::lost, ". The drive does not answer"},
        {"the technician's Disconnect, then Connect", Gone::disconnected,
         ". The link is closed: they are written after the next Connect"},
        {"a drive of the same versions with another value answers (asked again, naming it)", Gone::other_drive,
         ". The drive does not answer"},
        {"a drive of another release answers", Gone::other_release,
         ". The connected drive is not the one they were read from: they are kept for that drive, and you are asked"
         " whether to write them back when it is connected again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        open_connected(opening_image());
        ASSERT_TRUE(frames_arrived(15));
        disconnect();
        Form_pos_quote_test->close();
        ASSERT_TRUE(restore_owed());
        const SimDrive::Image left_in_test = drive.image();
        _Dati_Drive other = opening_image();
        other.rif_main_vel = 4321;
        messages.clear();
        drive.clear_frames();
        int asked = 0;
        bool closed = false;
        set_modal_message_hook([&](const MessageRequest& request) {
            messages.push_back(request);
            if (request.icon != QMessageBox::Question || ++asked > 1)
                return int(QMessageBox::No);
            EXPECT_TRUE(message_open(request.topic));
            // While the technician reads it, the drive goes.
            if (c.gone == Gone::disconnected)
                form->BitBtn_disconnect->click();
            else
                drive.set_silent(true);
            closed = wait_until([&] { return !message_open(request.topic); });
            if (c.gone == Gone::other_drive)
                drive.set_image(image_bytes(other));
            if (c.gone == Gone::other_release)
                drive.set_version(7, 5);
            if (c.gone == Gone::disconnected) {
                form->BitBtn_connect->click();
            } else {
                EXPECT_TRUE(wait_until(loss_taken, 10000));
                drive.set_silent(false);
            }
            EXPECT_TRUE(wait_until([&] { return link_flags.B.test(flag_b::image_taken); }, 10000));
            return int(QMessageBox::Yes);
        });
        connect_and_wait_live();
        ASSERT_TRUE(wait_until([&] { return asked >= 1 && link_flags.B.test(flag_b::image_taken); }));
        EXPECT_TRUE(closed);
        EXPECT_TRUE(wait_until([&] {
            return told((std::string("Settings not restored: ") + restore_words_text + c.why).c_str());
        }));
        ASSERT_NO_FATAL_FAILURE(let_the_link_run());
        EXPECT_TRUE(drive_writes().empty());
        // Its own drive back is asked again, a drive of its versions too;
        // one of another release never is.
        const bool other_release = c.gone == Gone::other_release;
        if (!other_release)
            EXPECT_TRUE(wait_until([&] { return asked == 2; }));
        ASSERT_NO_FATAL_FAILURE(let_the_link_run());
        EXPECT_EQ(asked, other_release ? 1 : 2);
        if (c.gone == Gone::other_drive)
            EXPECT_TRUE(told(differs_question_start)) << all_told();
        EXPECT_TRUE(drive_writes().empty());
        EXPECT_EQ(drive.image(), c.gone == Gone::other_drive ? image_bytes(other) : left_in_test);
        // Its own drive, back once more, gets the restore when he agrees.
        disconnect();
        drive.set_version(7, 4);
        drive.set_image(left_in_test);
        drive.clear_frames();
        messages.clear();
        ASSERT_NO_FATAL_FAILURE(confirm_the_owed_restore());
    }
}


// The run's next entry is the test's own step, queued by the program, not an
// order of the technician's: cut by a loss, its start input is never told as
// not sent; the window tells once, after the return, that the test stopped,
// naming the test button as it shows it then, in the program's language.
struct RunCutCase {
    std::uint8_t language;
    const char* shown; // the test button's caption
    const char* told;
};

void PrintTo(const RunCutCase& c, std::ostream* os)
{
    *os << "language " << int(c.language);
}

class PosTestRunCut : public PosTestWindow, public ::testing::WithParamInterface<RunCutCase> {};

TEST_P(PosTestRunCut, ARunCutMidEntryIsToldOnceAsStoppedNamingTheButtonAsShownAndItsOwnStartNeverAsNotSent)
{
    const RunCutCase& c = GetParam();
    const auto times_told = [&] {
        return std::count_if(messages.begin(), messages.end(),
                             [&](const MessageRequest& m) { return m.text == QString::fromUtf8(c.told); });
    };
    set_ui_language(c.language);
    ASSERT_NO_FATAL_FAILURE(lose_link_mid_entry());
    drive.set_status({});
    drive.clear_frames();
    drive.set_silent(false);
    ASSERT_TRUE(wait_until([&] { return times_told() > 0; }, 10000))
        << (messages.empty() ? std::string() : messages.front().text.toStdString());
    EXPECT_EQ(Form_pos_quote_test->SpeedButton_test_on_off->text(), QString::fromUtf8(c.shown));
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    form->Timer_comTimer();
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    EXPECT_EQ(times_told(), 1);
    EXPECT_EQ(messages.size(), 1u) << "also told: " << messages.back().text.toStdString();
    EXPECT_EQ(messages.front().parent, Form_pos_quote_test);
    EXPECT_TRUE(coils_switched_on().empty()) << "the cut entry's start reached the drive";
}

INSTANTIATE_TEST_SUITE_P(
    FourLanguages, PosTestRunCut,
    ::testing::Values(
        RunCutCase{0, "Test Off",
                   "Il collegamento si è interrotto: il test di posizione si è fermato. Premere il pulsante \"Test"
                   " Off\" per riprenderlo."},
        RunCutCase{1, "Test Off",
                   "The link was lost: the position test stopped. Press the \"Test Off\" button to start it again."},
        RunCutCase{2, "Test Off",
                   "La liaison a été perdue : le test de position s'est arrêté. Appuyer sur le bouton « Test Off » pour"
                   " le relancer."},
        RunCutCase{3, "Test Kapa",
                   "Bağlantı koptu: pozisyon testi durdu. Yeniden başlatmak için \"Test Kapa\" düğmesine basın."}));

// The register words of the restore after the first `sent`, named as a message names them.
std::string restore_words_after(int sent)
{
    std::string words = restore_words_text;
    for (int i = 0; i < sent; ++i)
        words = words.substr(words.find(", ") + 2);
    return words;
}

// The power stage comes on while the restore is on its way, after its third
// word (w18 hands the inputs back to the machine): the rest of the restore
// waits aside, told once, and holds nothing else up: a capture, a gain and a
// page edit reach the drive, and the progress window does not hold the
// program. Once the power stage is off, the rest goes once, whole, in order.
TEST_F(PosTestWindow, ARestoreThePowerStageCatchesWaitsAsideWhileEverythingElseGoes)
{
    install_oscx_hooks();
    open_connected(opening_image());
    ASSERT_TRUE(frames_arrived(15));
    form->BitBtn_oscx->click();
    ASSERT_NE(Form_Oscx, nullptr);
    drive.clear_frames();
    drive.power_on_after_register_writes(3);
    {
        const Modal_Watch watch(3000);
        Form_pos_quote_test->close();
        EXPECT_FALSE(watch.held()) << "the progress window held the program while the restore waited";
    }
    const std::string waits = "Settings still to be restored: " + restore_words_after(3)
        + ". The power stage of the drive is on: they are written as soon as it is off.";
    ASSERT_TRUE(wait_until([&] { return told(waits.c_str()); }));
    ASSERT_EQ(drive_writes().size(), 3u) << frames_text(drive_writes());

    _Dati_Drive& live = drive_image[image_live];
    live.PID_speed_kp = 4321;
    ASSERT_TRUE(send_live_edit(nullptr, &live.PID_speed_kp, 2));
    live.limite_cor1 = 77;
    ASSERT_TRUE(send_live_edit(nullptr, &live.limite_cor1, 2));
    EXPECT_TRUE(frames_arrived(5)) << "the gain and the page edit wait behind the restore";
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    EXPECT_EQ(drive_writes().size(), 5u) << frames_text(drive_writes());
    ASSERT_TRUE(wait_until([] { return Form_Oscx->Menu_cmp_start->isEnabled(); }));
    Form_Oscx->Menu_cmp_start->trigger();
    EXPECT_TRUE(wait_until([&] { return count_of(sub::scope_setup) > 0 && count_of(sub::scope_poll) > 0; }))
        << "no capture while the restore waits";
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const MessageRequest& m) { return m.text.startsWith("Settings still"); }),
              1);

    set_drive_status(0);
    ASSERT_TRUE(frames_arrived(5 + 18)) << frames_text(drive_writes());
    Form_Oscx->Menu_cmp_stop->trigger();
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    Frames writes = drive_writes();
    writes.erase(writes.begin() + 3, writes.begin() + 5); // the gain and the page edit
    expect_restore(writes);
    _Dati_Drive expected = opening_image();
    expected.PID_speed_kp = 4321;
    expected.limite_cor1 = 77;
    EXPECT_EQ(drive.image(), image_bytes(expected));
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const MessageRequest& m) { return m.text.startsWith("Settings still"); }),
              1);
}

// The power stage comes on while the test configuration is on its way:
// nothing more of it goes, none of it is told as not sent, and Test On is
// refused saying why; once the power stage is off the rest goes, the
// configuration is whole, and the test runs.
TEST_F(PosTestWindow, AConfigurationThePowerStageCatchesGoesWholeBeforeTheTestRuns)
{
    set_list({{2, 0}, {4, 0}});
    for (const int sent : {1, 3}) {
        SCOPED_TRACE(sent);
        ASSERT_NO_FATAL_FAILURE(connect_afresh());
        drive.clear_frames();
        drive.power_on_after_register_writes(sent);
        {
            const Modal_Watch watch(3000);
            open_pos_quote_test();
            EXPECT_FALSE(watch.held()) << "the progress window held the program while the configuration waited";
        }
        ASSERT_NE(Form_pos_quote_test, nullptr);
        ASSERT_TRUE(wait_until([&] { return told(waits); }));
        ASSERT_NO_FATAL_FAILURE(let_the_link_run());
        EXPECT_EQ(drive_writes().size(), std::size_t(sent)) << frames_text(drive_writes());
        EXPECT_FALSE(told("Not sent")) << messages.front().text.toStdString();

        messages.clear();
        Form_pos_quote_test->SpeedButton_test_on_off->click();
        EXPECT_FALSE(Form_pos_quote_test->SpeedButton_test_on_off->isChecked());
        EXPECT_EQ(Form_pos_quote_test->SpeedButton_test_on_off->text(), QStringLiteral("Test Off"));
        EXPECT_TRUE(told(waits));
        ASSERT_NO_FATAL_FAILURE(let_the_link_run());
        EXPECT_EQ(drive_writes().size(), std::size_t(sent)) << frames_text(drive_writes());
        EXPECT_TRUE(coils_switched_on().empty());

        set_drive_status(0);
        ASSERT_TRUE(frames_arrived(15));
        ASSERT_NO_FATAL_FAILURE(let_the_link_run());
        const Frames config = drive_writes();
        ASSERT_EQ(config.size(), 15u) << frames_text(config);
        // By register (w190 is register 703), w544 by parameter write.
        const std::vector<int> order = {0, 18, 19, 3, 21, 48, 47, 30, 38, 40, 39, 41, 703, -1, 20};
        for (std::size_t i = 0; i < config.size(); ++i)
            EXPECT_EQ(config[i][1] == 6 ? int(register_of(config[i])) : -1, order[i]) << i;
        ASSERT_NO_FATAL_FAILURE(start_run());
        EXPECT_TRUE(Form_pos_quote_test->SpeedButton_test_on_off->isChecked());
        set_drive_status(0);
        Form_pos_quote_test->close();
        ASSERT_TRUE(frames_arrived(15 + 6 + 21));
    }
}

// A drive busy while its power stage comes on answers the status poll the
// configuration waits for half a second late, still showing the power stage
// off, and the repeat's answer as late: the first comes during the repeat's
// wait. It answers an earlier request, and no stopped-only word goes on it.
TEST_F(PosTestWindow, AStatusHeldWhileThePowerStageComesOnLetsNoStoppedOnlyWordGo)
{
    set_list({{2, 0}, {4, 0}});
    ASSERT_NO_FATAL_FAILURE(connect_afresh());
    drive.clear_frames();
    drive.hold_status_while_powering_on(1, 500ms);
    open_pos_quote_test();
    ASSERT_NE(Form_pos_quote_test, nullptr);
    ASSERT_TRUE(wait_until([&] { return told(waits); })) << frames_text(drive_writes());
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    EXPECT_EQ(drive_writes().size(), 1u) << frames_text(drive_writes());
}

// Closed with the power stage held on, the restore is owed; the technician
// edits a gain the power stage allows, then disconnects and connects: the
// program's own write is no sign of another drive, and the restore is asked
// for and goes to that drive.
TEST_F(PosTestWindow, AnOwedRestoreIsNotLostToTheTechniciansOwnEdit)
{
    open_connected(opening_image());
    ASSERT_TRUE(frames_arrived(15));
    set_drive_status(status_bit::power_on);
    Form_pos_quote_test->close();
    ASSERT_TRUE(wait_until([&] { return told("Settings still to be restored: "); }));
    drive_image[image_live].PID_speed_kp = 4321;
    ASSERT_TRUE(send_live_edit(nullptr, &drive_image[image_live].PID_speed_kp, 2));
    ASSERT_TRUE(wait_until([&] {
        _Dati_Drive held;
        const SimDrive::Image bytes = drive.image();
        std::memcpy(&held, bytes.data(), sizeof held);
        return held.PID_speed_kp == 4321;
    }));
    disconnect();
    messages.clear();
    drive.clear_frames();
    drive.set_status({});
    answer_questions(QMessageBox::Yes);
    connect_and_wait_live();
    ASSERT_TRUE(frames_arrived(21)) << (messages.empty() ? "" : messages.front().text.toStdString());
    expect_restore(drive_writes());
    EXPECT_EQ(questions(), 1);
    EXPECT_FALSE(told("Settings not restored"));
    _Dati_Drive expected = opening_image();
    expected.PID_speed_kp = 4321;
    EXPECT_EQ(drive.image(), image_bytes(expected));
}

// At a normal finish the close's releases switch the power stage off; the
// status that still showed it on was asked for before them and is answered
// after the close. The restore is judged on a status asked for after the
// releases: it goes at once, with no word of a restore still owed.
TEST_F(PosTestWindow, AFinishJudgesTheRestoreOnAStatusAskedForAfterItsReleases)
{
    open_connected(opening_image());
    ASSERT_TRUE(frames_arrived(15));
    Form_pos_quote_test->SpeedButton_power_on_off->click();
    set_drive_status(status_bit::power_on);
    const std::uint32_t timeout = answer_timeout.load();
    const auto restore_timeout = qScopeGuard([&] {
        drive.release_held_answer();
        answer_timeout = timeout;
    });
    answer_timeout = std::uint32_t(scaled_ms(20000));
    // The exchange under way may still wait as long as the old time-out
    // said: one that took a status after it waits as long as it says now.
    const std::uint32_t statuses = status_records_in.load();
    ASSERT_TRUE(wait_until([&] { return status_records_in.load() >= statuses + 2; }));
    drive.clear_frames();
    drive.hold_next_answer(sub::status);
    ASSERT_TRUE(wait_until([&] { return drive.holds_answer(); })) << "a status asked for, its answer held";
    // In the close's progress window: the releases take effect and the
    // answer from before them comes; the next status waits at the drive
    // while the main window's ticks judge what they have. The drive holds
    // one answer at a time: the next is caught only once the first has gone.
    bool aside_seen = false;
    bool first_released = false;
    QTimer step;
    step.setInterval(5);
    QObject::connect(&step, &QTimer::timeout, [&] {
        if (!first_released) {
            first_released = true;
            drive.set_status({});
            drive.hold_next_answer(sub::status);
            drive.release_held_answer();
        } else if (drive.holds_answer()) {
            step.stop();
            form->Timer_comTimer();
            form->Timer_comTimer();
            aside_seen = frames_going() < queue_count();
            drive.release_held_answer();
        }
    });
    step.start();
    Form_pos_quote_test->close();
    ASSERT_TRUE(frames_arrived(21));
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    expect_restore(drive_writes());
    EXPECT_FALSE(aside_seen) << "the restore was judged on the status asked for before its releases";
    EXPECT_FALSE(told("Settings still to be restored")) << messages.front().text.toStdString();
    EXPECT_EQ(drive.image(), image_bytes(opening_image()));
}

// Quitting with a restore owed asks first, naming the settings it leaves on
// the drive: No keeps the program open, Yes quits.
TEST_F(PosTestWindow, AQuitWithARestoreOwedAsksFirst)
{
    open_connected(opening_image());
    ASSERT_TRUE(frames_arrived(15));
    disconnect();
    Form_pos_quote_test->close();
    messages.clear();
    ASSERT_TRUE(wait_until([] { return app.timed_op_running == 0; })) << "the test's close is over";
    bool main_closed = false;
    QObject::connect(form.get(), &TForm_main::closed, [&] { main_closed = true; });
    const std::string question = std::string("The drive 7.04 still has the position test's settings: ")
        + config_changed_words_text + " were not restored. Quit anyway and leave them on the drive?";
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        answer_questions(answer);
        form->close();
        ASSERT_EQ(questions(), answer == QMessageBox::No ? 1 : 2);
        EXPECT_EQ(messages.back().text.toStdString(), question);
        EXPECT_EQ(main_closed, answer == QMessageBox::Yes);
    }
}


// A restore owed to drive A survives a test opened and closed on drive B (the
// same versions, another value): B is asked about and refused, and its own
// test, closed after a Disconnect, owes B its words beside A's. A, back, is
// asked A's question and given A's words; B, back, its own.
TEST_F(OwedRestore, ARestoreOwedToOneDriveSurvivesATestOnAnother)
{
    const SimDrive::Image drive_a = owe_restore_to_the_drive();
    _Dati_Drive drive_b = opening_image();
    drive_b.rif_main_vel = 4321;
    drive_b.k_pos = 55;
    drive.set_image(image_bytes(drive_b));
    answer_questions(QMessageBox::No);
    connect_and_wait_live();
    ASSERT_TRUE(wait_until([&] { return questions() == 1; })) << all_told();
    EXPECT_TRUE(the_question().text.startsWith(differs_question_start)) << all_told();
    EXPECT_EQ(the_question().default_button, QMessageBox::No);

    drive.clear_frames();
    open_pos_quote_test();
    ASSERT_NE(Form_pos_quote_test, nullptr);
    ASSERT_TRUE(frames_arrived(15));
    disconnect();
    Form_pos_quote_test->close();
    const SimDrive::Image b_in_test = drive.image();

    drive.set_image(drive_a);
    drive.clear_frames();
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(confirm_the_owed_restore());
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(the_question().text.startsWith("The drive 7.04 that answers matches")) << all_told();
    ASSERT_TRUE(restore_owed()) << "B's debt is kept";

    disconnect();
    drive.set_image(b_in_test);
    drive.clear_frames();
    messages.clear();
    connect_and_wait_live();
    ASSERT_TRUE(wait_until([&] { return questions() == 1; })) << all_told();
    EXPECT_TRUE(the_question().text.startsWith("The drive 7.04 that answers matches")) << all_told();
    ASSERT_TRUE(frames_arrived(21));
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    expect_restore(drive_writes());
    EXPECT_EQ(drive.image(), image_bytes(drive_b));
    EXPECT_TRUE(wait_until([] { return !restore_owed(); }));
}

// The parameter words in which two images differ, for a message.
std::vector<int> words_apart(const _Dati_Drive& a, const _Dati_Drive& b)
{
    std::vector<int> apart;
    for (int w = 0; w < image_param_word_count; ++w)
        if (image_word(a, w) != image_word(b, w))
            apart.push_back(w);
    return apart;
}

// The test closed on drive A with the power stage on: its restore waits aside
// when the link is lost, and drive B answers, of A's release or of another,
// with words of its own. The views hold what B sent; a test on B builds its
// configuration from B's words, and B's restore, caught aside by a loss in
// turn, is owed to B beside A's. A quit names both, each with the words the
// test changed there. A, back, is judged on
// what the program knew it held: the plain question, its words written. A
// quit then names B alone; B, back, gets its own words.
TEST_F(OwedRestore, ARestoreAsideAtALossNeverPutsOneDrivesWordsOnAnother)
{
    const struct {
        const char* what;
        std::uint8_t release;
    } cases[] = {{"B of A's release", 4}, {"B of another release", 5}};
    _Dati_Drive drive_b = opening_image();
    drive_b.type_control = 3;
    drive_b.drive_option_bits = 0x4000;
    drive_b.k_pos = 55;
    drive_b.vel_main_jog = 1500;
    drive_b.rif_main_vel = 4321;
    const auto close_with_the_power_on_and_lose_the_drive = [this] {
        set_drive_status(status_bit::power_on);
        messages.clear();
        Form_pos_quote_test->close();
        ASSERT_TRUE(wait_until([&] { return told("Settings still to be restored: "); })) << all_told();
        ASSERT_NO_FATAL_FAILURE(lose_drive());
    };
    const auto answer_again = [this](std::uint8_t release, const SimDrive::Image& image) {
        drive.set_version(7, release);
        drive.set_image(image);
        drive.set_status({});
        drive.set_silent(false);
        ASSERT_TRUE(wait_until([] { return link_flags.B.test(flag_b::image_taken); }));
    };
    const auto quit_question = [this] {
        messages.clear();
        answer_questions(QMessageBox::No);
        form->close();
        EXPECT_EQ(questions(), 1) << all_told();
        return questions() == 1 ? the_question().text : QString();
    };
    const QString drive_keeps = QString("The drive 7.0%1 still has the position test's settings: ")
        + config_changed_words_text + " were not restored.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (form->BitBtn_disconnect->isEnabled())
            disconnect();
        forget_test_params();
        messages.clear();
        drive.set_version(7, 4);
        drive.set_status({});
        answer_questions(QMessageBox::No);
        open_connected(opening_image());
        ASSERT_NO_FATAL_FAILURE(close_with_the_power_on_and_lose_the_drive());
        const SimDrive::Image a_in_test = drive.image();

        messages.clear();
        drive.clear_frames();
        ASSERT_NO_FATAL_FAILURE(answer_again(c.release, image_bytes(drive_b)));
        ASSERT_TRUE(wait_until([&] { return !messages.empty(); })) << "A's debt is judged";
        EXPECT_TRUE(words_apart(drive_image[image_live], drive_b).empty())
            << ::testing::PrintToString(words_apart(drive_image[image_live], drive_b));
        ASSERT_NO_FATAL_FAILURE(let_the_link_run());
        EXPECT_TRUE(drive_writes().empty()) << frames_text(drive_writes());

        open_pos_quote_test();
        ASSERT_NE(Form_pos_quote_test, nullptr);
        ASSERT_TRUE(frames_arrived(15)) << frames_text(drive_writes());
        const Frames config = drive_writes();
        const auto options = std::find_if(config.begin(), config.end(), [](const Bytes& f) { return register_of(f) == 19; });
        ASSERT_NE(options, config.end());
        EXPECT_EQ(((*options)[4] << 8) | (*options)[5], 0x4082) << "Drive Options from B's own";
        ASSERT_NO_FATAL_FAILURE(close_with_the_power_on_and_lose_the_drive());
        const SimDrive::Image b_in_test = drive.image();

        const QString both = quit_question();
        EXPECT_TRUE(both.contains(drive_keeps.arg(4))) << both.toStdString();
        EXPECT_TRUE(both.contains(drive_keeps.arg(c.release))) << both.toStdString();
        EXPECT_EQ(both.count("still has"), 2) << both.toStdString();

        messages.clear();
        drive.clear_frames();
        answer_questions(QMessageBox::Yes);
        ASSERT_NO_FATAL_FAILURE(answer_again(4, a_in_test));
        ASSERT_TRUE(wait_until([&] { return questions() == 1; })) << all_told();
        EXPECT_TRUE(the_question().text.startsWith("The drive 7.04 that answers matches")) << all_told();
        ASSERT_TRUE(frames_arrived(21));
        ASSERT_NO_FATAL_FAILURE(let_the_link_run());
        expect_restore(drive_writes());
        EXPECT_EQ(drive.image(), image_bytes(opening_image()));

        const QString b_alone = quit_question();
        EXPECT_EQ(b_alone.toStdString(),
                  (drive_keeps.arg(c.release) + " Quit anyway and leave them on the drive?").toStdString());

        ASSERT_NO_FATAL_FAILURE(lose_drive());
        messages.clear();
        answer_questions(QMessageBox::Yes);
        ASSERT_NO_FATAL_FAILURE(answer_again(c.release, b_in_test));
        ASSERT_TRUE(wait_until([&] { return questions() == 1; })) << all_told();
        EXPECT_TRUE(the_question().text.startsWith(QString("The drive 7.0%1 that answers matches").arg(c.release)))
            << all_told();
        ASSERT_TRUE(frames_arrived(21));
        ASSERT_NO_FATAL_FAILURE(let_the_link_run());
        EXPECT_EQ(drive.image(), image_bytes(drive_b));
        EXPECT_FALSE(restore_pending());
    }
    drive.set_version(7, 4);
}

// Refused at the return, the restore stays owed to the drive shown; a test
// opened on that drive again takes its debt over: its close gives the drive
// the values it had before the first test, and nothing is owed or asked any more.
TEST_F(OwedRestore, ATestOnTheOwedDriveTakesItsDebtOverAndGivesBackWhatCameBeforeTheFirst)
{
    owe_restore_to_the_drive();
    answer_questions(QMessageBox::No);
    connect_and_wait_live();
    ASSERT_TRUE(wait_until([&] { return questions() == 1; })) << all_told();
    ASSERT_TRUE(restore_owed());

    drive.clear_frames();
    open_pos_quote_test();
    ASSERT_NE(Form_pos_quote_test, nullptr);
    ASSERT_TRUE(frames_arrived(15));
    drive.clear_frames();
    Form_pos_quote_test->close();
    ASSERT_TRUE(frames_arrived(21));
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    expect_restore(drive_writes());
    EXPECT_EQ(drive.image(), image_bytes(opening_image()));
    EXPECT_FALSE(restore_owed());

    disconnect();
    messages.clear();
    drive.clear_frames();
    connect_and_wait_live();
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    EXPECT_EQ(questions(), 0) << all_told();
    EXPECT_TRUE(drive_writes().empty()) << frames_text(drive_writes());
}

// The drive back with a word changed at its keypad, one the test never wrote
// or one of the test's own, its restore owed or waiting aside when the link
// was lost: asked, each word named with its value here and when read, the
// test's said to be changed at the drive; the default answer is not to
// write. Yes writes the restore, No leaves the drive as it is.
TEST_F(OwedRestore, TheSameDriveWithAWordChangedAtItsKeypadIsAskedAboutNamingIt)
{
    const struct {
        const char* what;
        bool test_word;
        QMessageBox::StandardButton answer;
        bool aside;
    } cases[] = {
        {"a word the test never wrote, Yes", false, QMessageBox::Yes, false},
        {"a word the test never wrote, No", false, QMessageBox::No, false},
        {"the test's Pos-K, Yes", true, QMessageBox::Yes, false},
        {"the test's Pos-K, No", true, QMessageBox::No, false},
        {"the restore aside at a loss, the test's Pos-K, Yes", true, QMessageBox::Yes, true},
        {"the restore aside at a loss, the test's Pos-K, No", true, QMessageBox::No, true},
        {"the restore aside at a loss, a word the test never wrote, No", false, QMessageBox::No, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (form->BitBtn_disconnect->isEnabled())
            disconnect();
        forget_test_params();
        messages.clear();
        drive.set_status({});
        _Dati_Drive at_keypad;
        if (c.aside) {
            open_connected(opening_image());
            set_drive_status(status_bit::power_on);
            Form_pos_quote_test->close();
            ASSERT_TRUE(wait_until([&] { return told("Settings still to be restored: "); })) << all_told();
            ASSERT_NO_FATAL_FAILURE(lose_drive());
            messages.clear();
            at_keypad = image_of(drive.image());
        } else {
            at_keypad = image_of(owe_restore_to_the_drive());
        }
        const std::uint16_t here = at_keypad.k_pos;
        if (c.test_word)
            at_keypad.k_pos = 33;
        else
            at_keypad.rif_main_vel = 4321;
        drive.set_image(image_bytes(at_keypad));
        answer_questions(c.answer);
        if (c.aside) {
            drive.set_status({});
            drive.set_silent(false);
        } else {
            connect_and_wait_live();
        }
        ASSERT_TRUE(wait_until([&] { return questions() == 1; })) << all_told();
        const QString question = the_question().text;
        EXPECT_TRUE(question.startsWith(differs_question_start)) << question.toStdString();
        EXPECT_EQ(the_question().default_button, QMessageBox::No);
        if (c.test_word)
            EXPECT_TRUE(question.contains(QString("Pos-K (w47): %1 here, 33 when read (a test setting, changed at the"
                                                  " drive). It may be another drive.")
                                              .arg(here)))
                << question.toStdString();
        else
            EXPECT_TRUE(question.contains(QString(", 4321 when read. It may be another drive."))) << question.toStdString();
        EXPECT_TRUE(question.endsWith(QString(" Write back the settings %1 on it now?").arg(restore_words_text)));
        _Dati_Drive expected = opening_image();
        if (c.answer == QMessageBox::Yes) {
            ASSERT_TRUE(frames_arrived(21));
            ASSERT_NO_FATAL_FAILURE(let_the_link_run());
            expect_restore(drive_writes());
            if (!c.test_word)
                expected.rif_main_vel = 4321;
        } else {
            ASSERT_NO_FATAL_FAILURE(let_the_link_run());
            EXPECT_TRUE(drive_writes().empty()) << frames_text(drive_writes());
            expected = at_keypad;
        }
        EXPECT_EQ(drive.image(), image_bytes(expected));
    }
}

// The restore owed, its drive back with the power stage on: the technician
// edits the Speed Limit, then disconnects and connects. His own write is what
// the program knew the drive held: the plain question, the restore written,
// his edit kept.
TEST_F(OwedRestore, TheTechniciansOwnEditBeforeAReconnectIsNeverTakenForAChangeAtTheDrive)
{
    ASSERT_NO_FATAL_FAILURE(reconnect_owed_with_the_power_stage_on());
    // No main tick between the edit and the Disconnect.
    form->Timer_com->stop();
    drive_image[image_live].rif_main_vel = 3000;
    ASSERT_TRUE(send_live_edit(nullptr, &drive_image[image_live].rif_main_vel, 2));
    ASSERT_TRUE(wait_until([&] { return image_of(drive.image()).rif_main_vel == 3000; }));
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    disconnect();
    form->Timer_com->start();
    messages.clear();
    drive.clear_frames();
    connect_drive();
    ASSERT_TRUE(wait_until([] { return link_flags.B.test(flag_b::image_taken); }));
    set_drive_status(0);
    ASSERT_TRUE(wait_until([&] { return questions() == 1; })) << all_told();
    EXPECT_TRUE(the_question().text.startsWith("The drive 7.04 that answers matches")) << all_told();
    ASSERT_TRUE(frames_arrived(21));
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    expect_restore(drive_writes());
    _Dati_Drive expected = opening_image();
    expected.rif_main_vel = 3000;
    EXPECT_EQ(drive.image(), image_bytes(expected));
}

// The run's next entry (another speed, other ramps, another jerk) taken by
// the drive in part: two of its words, then it falls silent at the third, and
// the window is closed before the link gives the drive up. What the close took
// back never reached the drive, and the one on the wire may have: the same
// drive back, the question calls it the drive the test changed, names no word
// as changed at it, and its Yes gives the drive what it had before the test.
TEST_F(OwedRestore, ATestClosedWithATargetRowHalfWrittenCallsItsDriveBackTheSame)
{
    set_dat.test_count = 2;
    set_dat.test_list[0] = {4, 0, 1000, 1000, 1000, 5000};
    set_dat.test_list[1] = {2, 0, 1500, 2500, 3500, 20000};
    const std::uint32_t timeout = answer_timeout.load();
    const auto restore_timeout = qScopeGuard([&] { answer_timeout = timeout; });
    answer_questions(QMessageBox::No);
    // The close comes while the link still waits for the third word's answer.
    // An attempt in which a busy machine let the link give the drive up first
    // proves nothing and is made again.
    for (int attempts = 0;; ++attempts) {
        ASSERT_LT(attempts, 5) << "the link gave the drive up before the close in every attempt";
        forget_test_params();
        connect_afresh();
        drive.clear_frames();
        open_pos_quote_test();
        ASSERT_NE(Form_pos_quote_test, nullptr);
        ASSERT_TRUE(frames_arrived(15)) << frames_text(drive_writes());
        ASSERT_NO_FATAL_FAILURE(start_run());
        answer_timeout = std::uint32_t(scaled_ms(3000));
        drive.fall_silent_after_writes(2);
        drive.clear_frames();
        set_drive_status(status_bit::power_on | 0x10, 4);
        ASSERT_TRUE(frames_arrived(3)) << frames_text(drive_writes());
        answer_timeout = timeout;
        const bool drive_still_answers = link_flags.A.test(flag_a::drive_answers);
        Form_pos_quote_test->close();
        ASSERT_TRUE(wait_until([] { return !link_flags.A.test(flag_a::drive_answers); }));
        ASSERT_EQ(Form_pos_quote_test, nullptr);
        if (drive_still_answers)
            break;
        drive.set_silent(false);
    }
    messages.clear();
    drive.clear_frames();
    answer_questions(QMessageBox::Yes);
    drive.set_status({});
    drive.set_silent(false);
    ASSERT_TRUE(wait_until([&] { return questions() == 1; })) << all_told();
    EXPECT_TRUE(the_question().text.startsWith("The drive 7.04 that answers matches")) << all_told();
    ASSERT_TRUE(frames_arrived(21)) << frames_text(drive_writes());
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    expect_restore(drive_writes());
    EXPECT_EQ(drive.image(), image_bytes(opening_image()));
    EXPECT_FALSE(restore_pending());
}

// The main window closed while the restore's own question or its progress
// window shows: the close is neither lost nor made over it. Once the question
// has closed (No), the quit asks, naming what stays on the drive, and Yes
// quits; once the progress window has closed, the close waits for the
// restore's last frames and quits with the drive holding all of it, asking
// nothing.
class OwedRestoreClose : public OwedRestore, public ::testing::WithParamInterface<bool> {};

TEST_P(OwedRestoreClose, ACloseWhileTheRestoresQuestionOrProgressShowsIsAskedAndQuits)
{
    const bool in_progress = GetParam();
    // A slow answer is no lost one.
    const std::uint32_t timeout = answer_timeout.load();
    const auto restore_timeout = qScopeGuard([&] { answer_timeout = timeout; });
    {
        owe_restore_to_the_drive();
        bool main_closed = false;
        const auto closed = QObject::connect(form.get(), &TForm_main::closed, [&] { main_closed = true; });
        bool close_sent = false;
        bool asked_over_it = false;
        set_modal_message_hook([&](const MessageRequest& request) {
            messages.push_back(request);
            if (request.text.startsWith("The drive 7.04 that answers matches") && !close_sent) {
                close_sent = true;
                // The technician closes the main window with the question, or
                // (Yes) its progress window, on screen.
                QTimer::singleShot(0, form.get(), [&] {
                    form->close();
                    asked_over_it = questions() > 1 || main_closed;
                    if (!in_progress)
                        EXPECT_TRUE(answer_held_message(QMessageBox::No));
                });
                // A drive slow enough that the restore outlasts a close's
                // wait for the releases: a close that does not wait for the
                // restore itself cuts it.
                if (in_progress) {
                    drive.set_answer_delay(std::chrono::milliseconds(120));
                    answer_timeout = std::uint32_t(scaled_ms(2000));
                }
                return in_progress ? int(QMessageBox::Yes) : message_held;
            }
            return int(request.icon == QMessageBox::Question ? QMessageBox::Yes : QMessageBox::Ok);
        });
        connect_drive();
        ASSERT_TRUE(wait_until([&] { return close_sent; })) << all_told();
        EXPECT_FALSE(asked_over_it) << all_told();
        ASSERT_TRUE(wait_until([&] { return main_closed; })) << all_told();
        QObject::disconnect(closed);
        const auto quits = std::count_if(messages.begin(), messages.end(), [](const MessageRequest& m) {
            return m.text.startsWith("The drive 7.04 still has the position test's settings: ");
        });
        // Over the progress, the close waits for the restore: it quits
        // with the whole restore at the drive, or (the wait ran out on a
        // busy machine) asks about what is still owed; never quits with
        // the restore cut and nothing said.
        if (!in_progress)
            EXPECT_EQ(quits, 1) << all_told();
        else if (quits == 0)
            EXPECT_EQ(drive.image(), image_bytes(opening_image()));
        else
            EXPECT_EQ(quits, 1) << all_told();
    }
}

INSTANTIATE_TEST_SUITE_P(ItsWindow, OwedRestoreClose, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ItsProgress" : "ItsQuestion";
                         });

// Asked and refused, the technician then writes the drive whole himself (Load
// Default, a data file): nothing is owed any more, and at the next Connect
// nothing is asked and nothing goes over what he sent.
TEST_F(OwedRestore, WhatTheTechnicianSendsAfterARefusalIsNeverWrittenOver)
{
    for (const bool defaults : {true, false}) {
        SCOPED_TRACE(defaults ? "Load Default" : "a data file sent");
        if (form->BitBtn_disconnect->isEnabled())
            disconnect();
        forget_test_params();
        messages.clear();
        drive.set_image(owe_restore_to_the_drive());
        answer_questions(QMessageBox::No);
        connect_and_wait_live();
        ASSERT_TRUE(wait_until([&] { return questions() == 1; })) << all_told();
        ASSERT_TRUE(wait_until([this] { return form->BitBtn_carica_default->isEnabled(); }));
        send_whole_image([&] {
            if (defaults) {
                form->BitBtn_carica_default->click();
            } else {
                _Dati_Drive file = drive_image[image_live];
                file.PID_speed_kp = 4321;
                send_file_image_to_drive(form.get(), file);
            }
        });
        const SimDrive::Image sent = drive.image();
        ASSERT_NO_FATAL_FAILURE(let_the_link_run());
        EXPECT_TRUE(wait_until([] { return !restore_owed(); }));

        disconnect();
        drive.clear_frames();
        messages.clear();
        answer_questions(QMessageBox::Yes);
        connect_and_wait_live();
        ASSERT_NO_FATAL_FAILURE(let_the_link_run());
        EXPECT_EQ(questions(), 0) << all_told();
        EXPECT_TRUE(drive_writes().empty()) << frames_text(drive_writes());
        EXPECT_EQ(drive.image(), sent);
    }
}

// The technician edits one word of the owed restore (the jog speed) while the
// restore waits for the power stage: that word is his now; the question
// names the others, and only those are written.
TEST_F(OwedRestore, AnEditOfARestoreWordLeavesItOutOfTheQuestionAndTheWrite)
{
    ASSERT_NO_FATAL_FAILURE(reconnect_owed_with_the_power_stage_on());
    // The owed restore's watch comes first: the main tick waits until the
    // edit has reached the drive and the power stage is off.
    form->Timer_com->stop();
    drive_image[image_live].vel_main_jog = 1234;
    ASSERT_TRUE(send_live_edit(nullptr, &drive_image[image_live].vel_main_jog, 2));
    ASSERT_TRUE(frames_arrived(1));
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    set_drive_status(0);
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    EXPECT_EQ(questions(), 0) << "asked before the edit left the debt: " << all_told();
    form->Timer_com->start();
    ASSERT_TRUE(wait_until([&] { return questions() == 1; })) << all_told();
    std::string without_jog = restore_words_text;
    without_jog.erase(without_jog.find(" Jog Speed (w30),"), std::strlen(" Jog Speed (w30),"));
    EXPECT_TRUE(the_question().text.endsWith(QString(" Write back the settings %1 now?").arg(without_jog.c_str())))
        << the_question().text.toStdString();
    ASSERT_TRUE(frames_arrived(1 + 20));
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    ASSERT_NO_FATAL_FAILURE(expect_restore_but_the_jog_speed_edit());
}

// The test closed with the power stage on: its restore waits aside. The
// technician's Jog Speed edit reaches the drive meanwhile and leaves the
// restore, which writes every other word, once, when the power stage goes off.
TEST_F(OwedRestore, AnEditOfAWordOfTheRestoreAsideLeavesItOutOfTheWrite)
{
    open_connected(opening_image());
    set_drive_status(status_bit::power_on);
    Form_pos_quote_test->close();
    ASSERT_TRUE(wait_until([&] { return told("Settings still to be restored: "); })) << all_told();
    messages.clear();
    drive.clear_frames();
    drive_image[image_live].vel_main_jog = 1234;
    ASSERT_TRUE(send_live_edit(nullptr, &drive_image[image_live].vel_main_jog, 2));
    ASSERT_TRUE(wait_until([&] { return image_of(drive.image()).vel_main_jog == 1234; }))
        << "the edit waits behind the restore";
    set_drive_status(0);
    ASSERT_TRUE(frames_arrived(1 + 20)) << frames_text(drive_writes());
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    ASSERT_NO_FATAL_FAILURE(expect_restore_but_the_jog_speed_edit());
    EXPECT_EQ(questions(), 0) << all_told();
}

// Refused at the return, the restore stays owed to the drive shown. The
// technician picks another Position Profile on its page while the drive is
// busy: the write waits in the queue over the main window's ticks, then a
// fresh status shows the power stage on and it never reaches the drive. The
// page takes back what the drive holds, and the word is still owed: the next
// return names it and writes it.
TEST_F(OwedRestoreWithPages, AnEditThePowerStageDropsShowsTheDrivesValueAndStaysOwed)
{
    const _Dati_Drive in_test = image_of(owe_restore_to_the_drive());
    answer_questions(QMessageBox::No);
    connect_and_wait_live();
    ASSERT_TRUE(wait_until([&] { return questions() == 1; })) << all_told();
    show_page(13);
    auto* profile = form->ScrollBox_Menu->findChild<QComboBox*>(QStringLiteral("ComboBox_type_profilo"));
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(wait_until([profile] { return profile->isEnabled(); }));
    const int shown = profile->currentIndex();
    drive.set_busy(true);
    ASSERT_TRUE(wait_until([] { return (stato_drive.load().status & status_bit::busy) != 0; }));
    profile->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(profile, shown == 0 ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_NE(profile->currentIndex(), shown);
    ASSERT_NE(drive_image[image_live].type_profilo, in_test.type_profilo);
    // Main ticks while the edit waits behind the busy drive.
    form->Timer_comTimer();
    ASSERT_NO_FATAL_FAILURE(let_the_link_run());

    messages.clear();
    SimDrive::Status powered;
    powered.status_word = status_bit::power_on | status_bit::busy;
    drive.set_status(powered);
    ASSERT_TRUE(wait_until([&] {
        return std::any_of(messages.begin(), messages.end(), [](const MessageRequest& m) {
            return m.text.contains(QLatin1String("power stage is on"));
        });
    })) << all_told();
    EXPECT_EQ(drive_image[image_live].type_profilo, in_test.type_profilo);
    EXPECT_TRUE(wait_until([&] { return profile->currentIndex() == shown; })) << profile->currentIndex();
    EXPECT_EQ(drive.image(), image_bytes(in_test));
    EXPECT_TRUE(restore_owed());

    drive.set_status({});
    disconnect();
    messages.clear();
    drive.clear_frames();
    ASSERT_NO_FATAL_FAILURE(confirm_the_owed_restore());
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(the_question().text.endsWith(QString(" Write back the settings %1 now?").arg(restore_words_text)))
        << the_question().text.toStdString();
}

// The drive back with a 32-bit value changed at its keypad, both its words:
// the question names the value once, with its two words and its whole value
// here and when read.
TEST_F(OwedRestoreWithPages, AThirtyTwoBitValueChangedAtTheDriveIsNamedOnceWhole)
{
    _Dati_Drive at_keypad = image_of(owe_restore_to_the_drive());
    const std::uint32_t here = at_keypad.fase_start;
    at_keypad.fase_start = here + 0x30001;
    drive.set_image(image_bytes(at_keypad));
    answer_questions(QMessageBox::No);
    connect_and_wait_live();
    ASSERT_TRUE(wait_until([&] { return questions() == 1; })) << all_told();
    const QString question = the_question().text;
    EXPECT_TRUE(question.contains(QString("settings differ from what the program knew of it: Start engage phase (w199,"
                                          " w200): %1 here, %2 when read. It may be another drive.")
                                      .arg(here)
                                      .arg(here + 0x30001)))
        << question.toStdString();
}

// The main window closed while the test's restore waits aside for the power
// stage, and the drive keeps it on: the close waits for the restore only so
// long, then goes on; nothing of the restore reaches the drive.
TEST_F(PosTestWindow, AQuitWhoseWaitForTheRestoreRunsOutGoesOn)
{
    open_connected(opening_image());
    set_drive_status(status_bit::power_on);
    drive.clear_frames();
    bool main_closed = false;
    QObject::connect(form.get(), &TForm_main::closed, [&] { main_closed = true; });
    answer_questions(QMessageBox::Yes);
    form->close();
    ASSERT_EQ(questions(), 1) << all_told();
    EXPECT_TRUE(wait_until([&] { return main_closed; })) << all_told();
    EXPECT_TRUE(drive_writes().empty()) << frames_text(drive_writes());
}

// The main window closed while what the test would leave on the drive cannot
// go back now: its configuration waits aside for the power stage, or its
// restore does after the test closed (after a run or none). One question,
// naming what stays: the words the drive holds with the test's values (never
// a target word of a test that ran no entry); its default is to stay; No
// keeps the program, and the test window, open.
TEST_F(PosTestWindow, OneCloseOfTheMainWindowAsksOnceWhatStaysOnTheDriveAndStaysByDefault)
{
    enum class Left { config_waits, restore_aside, restore_aside_after_a_run };
    const struct {
        const char* what;
        Left left;
    } cases[] = {{"the configuration waits", Left::config_waits},
                 {"the restore waits aside", Left::restore_aside},
                 {"the restore waits aside after a run", Left::restore_aside_after_a_run}};
    const std::vector<int> restore_order = {0,  3,  18, 20, 19, 21, 48, 47, 46, 58, 59,
                                            60, 61, 62, 30, 38, 40, 39, 41, 190, 544};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (form->BitBtn_disconnect->isEnabled())
            disconnect();
        forget_test_params();
        messages.clear();
        drive.set_status({});
        drive.set_image(image_bytes(opening_image()));
        set_list({{4, 0}, {2, 0}});
        connect_and_wait_live();
        drive.clear_frames();
        if (c.left == Left::config_waits) {
            drive.power_on_after_register_writes(3);
            open_pos_quote_test();
            ASSERT_NE(Form_pos_quote_test, nullptr);
            ASSERT_TRUE(wait_until([] { return test_config_waits(); }));
            // The window's own notice comes from its tick: it is not the question.
            ASSERT_TRUE(wait_until([&] { return told("The power stage of the drive came on before the test"); }))
                << all_told();
        } else {
            open_pos_quote_test();
            ASSERT_TRUE(frames_arrived(15));
            if (c.left == Left::restore_aside_after_a_run)
                ASSERT_NO_FATAL_FAILURE(start_run());
            else
                drive.power_on_after_register_writes(3);
            Form_pos_quote_test->close();
            ASSERT_TRUE(wait_until([&] { return told("Settings still to be restored: "); }));
            ASSERT_TRUE(wait_until([] { return app.timed_op_running == 0; }));
        }
        messages.clear();
        bool main_closed = false;
        const auto closed = QObject::connect(form.get(), &TForm_main::closed, [&] { main_closed = true; });
        answer_questions(QMessageBox::No);
        form->close();
        ASSERT_NO_FATAL_FAILURE(let_the_link_run());
        form->Timer_comTimer();
        QObject::disconnect(closed);
        ASSERT_EQ(messages.size(), 1u) << all_told();
        EXPECT_EQ(messages[0].icon, QMessageBox::Question);
        EXPECT_EQ(messages[0].default_button, QMessageBox::No);
        // The words that reached the drive, and only those: of the restore's,
        // those the drive holds otherwise than before the test.
        std::vector<int> changed;
        const _Dati_Drive before = opening_image();
        _Dati_Drive holds;
        std::memcpy(&holds, drive.image().data(), sizeof holds);
        for (int w : restore_order)
            if (image_word(holds, w) != image_word(before, w))
                changed.push_back(w);
        const std::string reached = named_words(changed).join(", ").toStdString();
        EXPECT_EQ(messages[0].text.toStdString(), "The drive 7.04 still has the position test's settings: "
                                                      + reached + " were not restored. Quit anyway and leave them on"
                                                      " the drive?");
        const bool targets_named = messages[0].text.contains("Jerk (w46)") || messages[0].text.contains("Selection Pos. 1");
        EXPECT_EQ(targets_named, c.left == Left::restore_aside_after_a_run) << messages[0].text.toStdString();
        EXPECT_FALSE(main_closed);
        EXPECT_EQ(Form_pos_quote_test != nullptr, c.left == Left::config_waits);
        if (Form_pos_quote_test != nullptr)
            Form_pos_quote_test->close();
        set_drive_status(0);
        ASSERT_NO_FATAL_FAILURE(let_the_link_run());
    }
}

} // namespace
