// What the technician must learn at a link loss is told once, where it can
// be read, about the drive it concerns, through the real windows against the
// simulated drive: a send window's cut counts as told only when the window
// stayed open long enough for a person to read it, otherwise the main window
// tells it after the return; a cut told once the drive is back says what the
// program can tell of the drive answering, in the window left open and in the
// main window alike; a capture running at the loss gets one set-up at the
// return.
#include "main_window_drive_fixture.h"
#include "held_loss.h"
#include "transfer_fixture.h"

#include "app/form_load_motor_br.h"
#include "app/form_send_drive.h"
#include "app/form_send_motor.h"
#include "app/password_dialog.h"
#include "app/reading_time.h"
#include "app/send_commands.h"
#include "app/send_transfer.h"
#include "link/frame_n.h"
#include "link/frames.h"
#include "link/dialogs/form_com_off.h"
#include "link/dialogs/form_com_parz.h"
#include "link/records/scope_state.h"
#include "scope/form_oscx.h"
#include "widgets/ui_language.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <chrono>
#include <cstring>
#include <functional>

namespace {

// The message boxes on screen.
std::vector<QMessageBox*> boxes()
{
    std::vector<QMessageBox*> shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible())
            shown.push_back(box);
    return shown;
}

QMessageBox* first_box()
{
    const std::vector<QMessageBox*> shown = boxes();
    return shown.empty() ? nullptr : shown.front();
}

using namespace main_window_drive;

constexpr std::uint32_t tell_at = 1000; // the reading clock when the window tells
constexpr int same_turn = -1;           // closed in the event-loop turn of the tell

// 29 words: about 9 s at 200 words a minute.
const std::string cut_told =
    "Transfer interrupted: the link was lost. The drive acknowledged 2 of 5 blocks and now holds a mix of old and new"
    " values until the data are sent again.";
const std::string cut_told_sent_to =
    "Transfer interrupted: the link was lost. The drive the data were sent to acknowledged 2 of 5 blocks and now"
    " holds a mix of old and new values until the data are sent to it again.";
// What the program could tell of the drive that answered at the return, as of that moment.
const std::string matches = " When the link came back, the drive that answered matched the one the data were sent to.";
const std::string differs = " When the link came back, the drive that answered differed from the one the data were sent"
                            " to: it was another drive, or values had been changed at the drive.";
const std::string other = " When the link came back, another drive answered.";

// A word of the third block, the one the link cuts, as the drive holds it
// and as a data file sends it.
constexpr int cut_word = 300;
constexpr std::uint16_t cut_word_sent = 0x5A17;

std::uint16_t word_of(const _Dati_Drive& d, int w)
{
    std::uint16_t value = 0;
    std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(&d) + image_header_size + 2 * w, 2);
    return value;
}

void set_word(_Dati_Drive& d, int w, std::uint16_t value)
{
    std::memcpy(reinterpret_cast<std::uint8_t*>(&d) + image_header_size + 2 * w, &value, 2);
}

// The drive found at the return: its release, what changed at it during the
// silence, and its data version.
struct Back {
    std::uint8_t release = 4;
    std::function<void(_Dati_Drive&)> change;
    std::uint8_t version = 7;
};
const Back same_drive;
const Back other_release{5, {}};
const Back not_sent_word_changed{4, [](_Dati_Drive& d) { ++d.vel_brake_on; }}; // w498, in the fifth block
const Back acknowledged_word_changed{4, [](_Dati_Drive& d) { ++d.PID_speed_kp; }}; // w5, in the first block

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
        set_word(file, cut_word, cut_word_sent);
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

    // The drive answers again as `back` has it, and every view has taken its image.
    void drive_back(const Back& back = same_drive)
    {
        ASSERT_NO_FATAL_FAILURE(loss_declared());
        if (back.change) {
            SimDrive::Image bytes = drive.image();
            _Dati_Drive at_drive{};
            std::memcpy(&at_drive, bytes.data(), bytes.size());
            back.change(at_drive);
            drive.set_image(image_bytes(at_drive));
        }
        drive.set_version(back.version, back.release);
        drive.clear_frames();
        drive.set_silent(false);
        if (back.version != 7) {
            ASSERT_TRUE(wait_until([] { return link_flags.A.test(flag_a::drive_answers); }));
            return;
        }
        ASSERT_TRUE(wait_until([] { return link_flags.B.test(flag_b::image_taken); }));
    }

    // The main window has had its ticks: what it owes is told, and one told twice would show.
    void main_window_ticks()
    {
        let_the_link_run();
        form->Timer_comTimer();
        let_the_link_run();
        form->Timer_comTimer();
    }

    // Each case starts from the drive the program knows, connected afresh.
    void connect_afresh()
    {
        messages.clear();
        drive.set_version(7, 4);
        drive.set_image(image_bytes(sane_image()));
        form->BitBtn_disconnect->click();
        ASSERT_TRUE(wait_until([this] { return form->BitBtn_connect->isEnabled(); }));
        connect_and_wait_live();
        reading_now = tell_at;
    }

    std::uint32_t reading_now = tell_at;
};

// A window closed before its tell could be read takes it away unseen: the
// main window tells it once after the return, about the drive found then.
// One that stayed open long enough for a person to read it has told it, and
// the main window says nothing.
TEST_F(ReturnTells, ASendWindowsCutIsToldOnceByTheWindowIfItStayedToBeReadElseByTheMainWindow)
{
    const struct {
        const char* what;
        bool defaults;
        int open_ms; // from the tell to the Close, on the reading clock
        bool window_told;
    } cases[] = {
        {"Load Default, closed in the turn of the tell", true, same_turn, false},
        {"Load Default, closed 0.6 s after its tell", true, 600, false},
        {"Load Default, closed 1.9 s after its tell", true, 1900, false},
        {"Load Default, closed 5 s after its tell of 29 words", true, 5000, false},
        {"Load Default, closed a minute after its tell", true, 60000, true},
        {"a data file, closed 0.6 s after its tell", false, 600, false},
        {"a data file, closed a minute after its tell", false, 60000, true},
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
                  std::string(c.defaults ? "Load Data Default: " : "Load File Data: ") + cut_told + matches);
    }
}

// A window left open at the return says, once the drive is back, what the
// program can tell of the drive that answers, in the words the main window
// uses when the window closed before: it matches the drive the data went to;
// it differs (a word changed at it during the silence: another drive, or a
// technician at its keypad); it is another (other versions). The window that
// told it leaves the main window nothing to tell.
TEST_F(ReturnTells, ACutToldAtTheReturnSaysWhatTheProgramCanTellOfTheDriveAnswering)
{
    enum class Teller { main_after_close_before_loss, main_after_close_at_tell, window };
    const struct {
        const char* what;
        Teller teller;
        const Back& back;
        std::string told;
        bool defaults = true; // else a data file: the blocks the drive took differ from what it held
    } cases[] = {
        {"open, the same drive back", Teller::window, same_drive, cut_told + matches},
        {"open, another drive back", Teller::window, other_release, cut_told_sent_to + other},
        {"open, a word of a block not yet sent changed at the drive", Teller::window, not_sent_word_changed,
         cut_told_sent_to + differs},
        {"open, a word of an acknowledged block changed at the drive", Teller::window, acknowledged_word_changed,
         cut_told_sent_to + differs},
        {"a data file, open, another drive back", Teller::window, other_release, cut_told_sent_to + other, false},
        {"a data file, open, a word changed at the drive", Teller::window, acknowledged_word_changed,
         cut_told_sent_to + differs, false},
        {"closed before the loss, the same drive back", Teller::main_after_close_before_loss, same_drive,
         cut_told + matches},
        {"closed before the loss, another drive back", Teller::main_after_close_before_loss, other_release,
         cut_told_sent_to + other},
        {"closed before the loss, a word changed at the drive", Teller::main_after_close_before_loss,
         not_sent_word_changed, cut_told_sent_to + differs},
        {"closed at its tell, a word changed at the drive", Teller::main_after_close_at_tell,
         acknowledged_word_changed, cut_told_sent_to + differs},
        {"a data file, closed before the loss, the same drive back", Teller::main_after_close_before_loss, same_drive,
         cut_told + matches, false},
    };
    set_ui_language(1);
    connect_drive();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(connect_afresh());
        std::string told_at_the_loss;
        on_send_window<TForm_send_drive>([&](TForm_send_drive& window) {
            if (c.teller == Teller::main_after_close_at_tell)
                close_at_the_tell(window);
            send_and_lose_the_third_block(window);
            switch (c.teller) {
            case Teller::main_after_close_before_loss:
                // The third block has gone out; its tries after it may have too by
                // the time this thread wakes.
                EXPECT_TRUE(drive.wait_for([](const std::vector<SimDrive::Frame>& frames) {
                    return std::count_if(frames.begin(), frames.end(),
                                         [](const auto& f) { return f.is_n(sub::block); })
                        >= 3;
                }, std::chrono::milliseconds(patient_ms())));
                window.BitBtn_closeClick();
                break;
            case Teller::main_after_close_at_tell:
                EXPECT_TRUE(wait_until([&] { return !window.isVisible(); }));
                break;
            case Teller::window:
                EXPECT_TRUE(wait_until([&] { return tells_cut(window); }));
                told_at_the_loss = window.state_line().toStdString();
                drive_back(c.back);
                EXPECT_TRUE(wait_until([&] { return window.state_line().size() > int(cut_told.size()); }));
                reading_now += 60000;
                window.BitBtn_closeClick();
                break;
            }
        });
        start_send(c.defaults);
        if (c.teller != Teller::window)
            ASSERT_NO_FATAL_FAILURE(drive_back(c.back));
        main_window_ticks();
        if (c.teller == Teller::window) {
            // Before the return nothing is known of the drive that will answer.
            EXPECT_EQ(told_at_the_loss, cut_told);
            EXPECT_EQ(send_state.toStdString(), c.told);
            EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.front().text.toStdString(),
                  std::string(c.defaults ? "Load Data Default: " : "Load File Data: ") + c.told);
    }
}

// The chunk on the wire when the link went may have reached the drive or
// not: a word of it matches when the drive holds what it held or what was
// sent, and any other value is a difference. A word the technician wrote,
// still held for its drive, is no difference: the program wrote it itself.
TEST_F(ReturnTells, AWordOfTheCutChunkMatchesOnlyWhatTheDriveHeldOrWhatWasSent)
{
    const auto cut_word_to = [](std::uint16_t value) {
        return Back{4, [value](_Dati_Drive& d) { set_word(d, cut_word, value); }};
    };
    const Back held = cut_word_to(word_of(sane_image(), cut_word));
    const Back sent = cut_word_to(cut_word_sent);
    const Back third = cut_word_to(0x4242);
    enum class Teller { window, main };
    const struct {
        const char* what;
        const Back& back;
        Teller teller;
        std::string told;
        bool written_meanwhile = false; // the technician writes a word of the fifth block as the link goes
    } cases[] = {
        {"the cut word as the drive held it", held, Teller::window, cut_told + matches},
        {"the cut word as it was sent", sent, Teller::window, cut_told + matches},
        {"the cut word changed to a third value", third, Teller::window, cut_told_sent_to + differs},
        {"the cut word changed to a third value, told by the main window", third, Teller::main,
         cut_told_sent_to + differs},
        {"a word written by the technician, still held for its drive", same_drive, Teller::window,
         cut_told + matches, true},
    };
    ASSERT_NE(word_of(sane_image(), cut_word), cut_word_sent);
    set_ui_language(1);
    connect_drive();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(connect_afresh());
        HeldLoss held_loss;
        on_send_window<TForm_send_drive>([&](TForm_send_drive& window) {
            send_and_lose_the_third_block(window);
            if (c.written_meanwhile) {
                // Before the link holds what is queued for the drive that went.
                ASSERT_TRUE(wait_until([&] { return held_loss.held(); }));
                ++drive_image[image_live].vel_brake_on;
                ASSERT_TRUE(send_param(&drive_image[image_live].vel_brake_on, 2));
            }
            held_loss.release();
            if (c.teller == Teller::main) {
                window.BitBtn_closeClick();
                return;
            }
            EXPECT_TRUE(wait_until([&] { return tells_cut(window); }));
            drive_back(c.back);
            EXPECT_TRUE(wait_until([&] { return window.state_line().size() > int(cut_told.size()); }));
            reading_now += a_minute_ms;
            window.BitBtn_closeClick();
        });
        start_send(false);
        if (c.teller == Teller::main)
            ASSERT_NO_FATAL_FAILURE(drive_back(c.back));
        main_window_ticks();
        const auto cut_messages = std::count_if(messages.begin(), messages.end(), [](const MessageRequest& m) {
            return m.text.startsWith(QStringLiteral("Load File Data: "));
        });
        if (c.teller == Teller::window) {
            EXPECT_EQ(send_state.toStdString(), c.told);
            EXPECT_EQ(cut_messages, 0);
            continue;
        }
        ASSERT_EQ(cut_messages, 1);
        EXPECT_EQ(messages.front().text.toStdString(), "Load File Data: " + c.told);
    }
}

// The cut read in the window before the return, its line rewritten at the
// return: what was read is not read again, the verdict takes its own words'
// time (17 words, 5.1 s; the changed words and the verdict of a drive that
// differs, 37 words, 11.1 s). Closed before that, the main window tells the
// cut once; after it, nothing more. A cut not yet read at the rewrite is
// read first (29 words, 8.7 s), then the verdict.
TEST_F(ReturnTells, ARewrittenLineIsReadForWhatIsNew)
{
    const struct {
        const char* what;
        std::uint32_t before_ms; // from the cut's tell to the return
        std::uint32_t after_ms;  // from the return to the Close
        const Back& back;
        bool main_tells;
    } cases[] = {
        {"the cut read, closed 5 s after the verdict", 11300, 5000, same_drive, true},
        {"the cut read, closed 5.2 s after the verdict", 11300, 5200, same_drive, false},
        {"the cut read, closed 11 s after the verdict of a changed word", 11300, 11000, not_sent_word_changed, true},
        {"the cut read, closed 11.2 s after the verdict of a changed word", 11300, 11200, not_sent_word_changed,
         false},
        {"the cut half read, closed 13.7 s after its tell", 5000, 8700, same_drive, true},
        {"the cut half read, closed 13.9 s after its tell", 5000, 8900, same_drive, false},
    };
    set_ui_language(1);
    connect_drive();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(connect_afresh());
        std::string shown;
        on_send_window<TForm_send_drive>([&](TForm_send_drive& window) {
            send_and_lose_the_third_block(window);
            EXPECT_TRUE(wait_until([&] { return tells_cut(window); }));
            reading_now += c.before_ms;
            drive_back(c.back);
            EXPECT_TRUE(wait_until([&] { return window.state_line().size() > int(cut_told.size()); }));
            shown = window.state_line().toStdString();
            reading_now += c.after_ms;
            QTest::mouseClick(window.BitBtn_close, Qt::LeftButton);
        });
        start_send(true);
        main_window_ticks();
        if (!c.main_tells) {
            EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.front().text.toStdString(), "Load Data Default: " + shown);
    }
}

// A drive of another data version answers at the return: there is no image
// to read, and the cut meets the same tell whichever version it is, read or
// unread. A send window still open says what is known of that drive before
// the main window closes it for the partial-compatibility or incompatible-
// drive window; the main window tells what was not read, once, in a box on
// top of that window with the keyboard on it (Return answers it), naming the
// drive the data were sent to as holding the mix. Left unread while the
// drive the data went to answers again under the partial window, the box
// stays open over the main window, and what it says is still true. The drive
// the data went to, connected again later, hears nothing more.
// Real boxes: the one on screen is judged.
TEST_F(ReturnTells, ACutReadOrUnreadMeetsTheSameTellOnTopWhicheverOtherDataVersionAnswers)
{
    enum class Seen { closed_before_the_loss, glanced_at, read_window_open };
    const Back partial{4, {}, 6};
    const Back incompatible{4, {}, 8};
    const struct {
        const char* what;
        Seen seen;
        const Back& back;
        const char* window;
        bool left_unread = false; // the drive the data went to answers again under the partial window
    } cases[] = {
        {"closed 0.6 s after its tell, a version-6 drive", Seen::glanced_at, partial, "TForm_com_parz"},
        {"closed 0.6 s after its tell, a version-6 drive, the tell left unread as the first drive answers again",
         Seen::glanced_at, partial, "TForm_com_parz", true},
        {"closed 0.6 s after its tell, a version-8 drive", Seen::glanced_at, incompatible, "TForm_com_off"},
        {"closed before the loss, a version-6 drive", Seen::closed_before_the_loss, partial, "TForm_com_parz"},
        {"closed before the loss, a version-8 drive", Seen::closed_before_the_loss, incompatible, "TForm_com_off"},
        {"read, the window open, a version-6 drive", Seen::read_window_open, partial, "TForm_com_parz"},
        {"read, the window open, a version-8 drive", Seen::read_window_open, incompatible, "TForm_com_off"},
    };
    const std::string told = "Load Data Default: " + cut_told_sent_to + other;
    set_ui_language(1);
    connect_drive();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(connect_afresh());
        set_modal_message_hook({});
        struct {
            std::vector<std::string> texts;
            bool on_top = false, keyboard = false, answered = false;
        } tell;
        set_dialog_hook([&](QDialog& dialog) {
            if (auto* window = qobject_cast<TForm_send_drive*>(&dialog)) {
                window->show();
                send_and_lose_the_third_block(*window);
                if (c.seen == Seen::closed_before_the_loss) {
                    QTest::mouseClick(window->BitBtn_close, Qt::LeftButton);
                } else if (c.seen == Seen::glanced_at) {
                    EXPECT_TRUE(wait_until([&] { return tells_cut(*window); }));
                    reading_now += 600;
                    QTest::mouseClick(window->BitBtn_close, Qt::LeftButton);
                } else {
                    EXPECT_TRUE(wait_until([&] { return tells_cut(*window); }));
                    reading_now += a_minute_ms;
                    drive_back(c.back);
                    // The main window closes it for the window of the drive that answers.
                    EXPECT_TRUE(wait_until([&] { return !window->isVisible(); }));
                }
                send_state = window->state_line();
                return 1;
            }
            // The window of a drive of another data version, modal as the program shows it.
            EXPECT_STREQ(dialog.metaObject()->className(), c.window);
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            EXPECT_TRUE(wait_until([&] { return !boxes().empty(); }));
            for (QMessageBox* box : boxes()) {
                tell.texts.push_back(box->text().toStdString());
                tell.on_top = box->parentWidget() == &dialog && QApplication::activeModalWidget() == box;
                tell.keyboard = wait_until([box] { return QApplication::activeWindow() == box; });
                const QPointer<QMessageBox> answered = box;
                if (c.left_unread) {
                    drive.set_silent(true);
                    EXPECT_TRUE(wait_until(loss_taken));
                    drive.set_version(7, 4);
                    drive.set_silent(false);
                    EXPECT_TRUE(wait_until([&] { return !dialog.isVisible(); })) << "closed: the versions are equal";
                    EXPECT_TRUE(wait_until([] { return link_flags.B.test(flag_b::image_taken); }));
                    EXPECT_FALSE(answered.isNull()) << "gone unread with the partial window";
                    if (answered.isNull())
                        break;
                    EXPECT_TRUE(answered->isVisible());
                    EXPECT_EQ(answered->parentWidget(), form.get());
                    EXPECT_EQ(answered->text().toStdString(), told);
                }
                QTest::keyClick(box, Qt::Key_Return);
                tell.answered = wait_until([&] { return answered.isNull() || !answered->isVisible(); });
            }
            main_window_ticks();
            for (QMessageBox* box : boxes())
                tell.texts.push_back("told twice: " + box->text().toStdString());
            return 0;
        });
        reading_now = tell_at;
        start_send(true);
        if (c.seen != Seen::read_window_open)
            ASSERT_NO_FATAL_FAILURE(drive_back(c.back));
        ASSERT_TRUE(wait_until([&] { return !tell.texts.empty(); }));
        ASSERT_TRUE(wait_until([] { return Form_com_parz == nullptr && Form_com_off == nullptr; }));
        EXPECT_EQ(tell.texts, std::vector<std::string>{told});
        EXPECT_TRUE(tell.on_top) << "the tell is the top window's";
        EXPECT_TRUE(tell.keyboard) << "the keyboard is on the tell";
        EXPECT_TRUE(tell.answered) << "Return answers it";
        if (c.seen == Seen::read_window_open)
            EXPECT_EQ(send_state.toStdString(), cut_told_sent_to + other) << "the window's verdict before it closed";
        // The drive the data went to, connected again: nothing more is told.
        set_modal_message_hook([this](const MessageRequest& request) {
            messages.push_back(request);
            return int(QMessageBox::Ok);
        });
        ASSERT_NO_FATAL_FAILURE(connect_afresh());
        main_window_ticks();
        EXPECT_TRUE(boxes().empty());
        EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    }
    set_dialog_hook([](QDialog&) { return 0; });
}

// The cut told at a return of the same drive and left unread; the link goes
// again and a drive of another data version answers: the window the main
// window opens for it comes under the open tell's box, which keeps the
// keyboard, so Return answers the tell and never presses the window's
// default button (Disconnect with a version-8 drive). The same when the tell
// opened over the access-code dialog, which the return closes. Real boxes:
// the one on screen is judged.
TEST_F(ReturnTells, AnUnreadTellStaysOnTopWithTheKeyboardWhenASecondLossBringsAnotherDataVersion)
{
    const Back partial{4, {}, 6};
    const Back incompatible{4, {}, 8};
    const struct {
        const char* what;
        const Back& back;
        const char* window;
        bool over_password = false;
    } cases[] = {
        {"a version-6 drive", partial, "TForm_com_parz"},
        {"a version-8 drive", incompatible, "TForm_com_off"},
        {"a version-8 drive, the tell over the access-code dialog", incompatible, "TForm_com_off", true},
        {"a version-6 drive, the tell over the access-code dialog", partial, "TForm_com_parz", true},
    };
    set_ui_language(1);
    connect_drive();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(connect_afresh());
        set_modal_message_hook({});
        struct {
            std::string window;
            bool on_top = false, keyboard = false, answered = false, window_stayed = false, link_stayed = false;
            bool tell_over_password = false; // at the first return
        } seen;
        // The first return tells the cut; the tell stays unread across a second loss.
        const auto return_then_lose_again = [&] {
            drive_back(same_drive);
            EXPECT_TRUE(wait_until([&] { return first_box() != nullptr; }));
            if (QMessageBox* box = first_box())
                seen.tell_over_password = qobject_cast<TForm_Password*>(box->parentWidget()) != nullptr;
            drive.set_silent(true);
            EXPECT_TRUE(wait_until(loss_taken));
            drive.set_version(c.back.version, c.back.release);
            drive.set_silent(false);
        };
        set_dialog_hook([&](QDialog& dialog) {
            if (auto* window = qobject_cast<TForm_send_drive*>(&dialog)) {
                window->show();
                send_and_lose_the_third_block(*window);
                QTest::mouseClick(window->BitBtn_close, Qt::LeftButton); // before the loss: the main window tells
                return 1;
            }
            if (qobject_cast<TForm_Password*>(&dialog) != nullptr) {
                dialog.setWindowModality(Qt::ApplicationModal);
                dialog.show();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
                return_then_lose_again();
                EXPECT_TRUE(wait_until([&] { return !dialog.isVisible(); })) << "closed by the return";
                return 0;
            }
            // The window of a drive of another data version, modal as the program shows it.
            seen.window = dialog.metaObject()->className();
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            QPointer<QMessageBox> box = first_box();
            EXPECT_NE(box, nullptr) << "the tell is still open";
            if (box.isNull())
                return 0;
            seen.on_top = wait_until([&] {
                return box->parentWidget() == &dialog && QApplication::activeModalWidget() == box;
            });
            seen.keyboard = wait_until([&] { return QApplication::activeWindow() == box; });
            // Return, where the keyboard is.
            QWidget* keys = QApplication::focusWidget();
            QTest::keyClick(keys != nullptr ? keys : QApplication::activeWindow(), Qt::Key_Return);
            seen.answered = wait_until([&] { return box.isNull() || !box->isVisible(); });
            let_the_link_run();
            seen.window_stayed = dialog.isVisible();
            seen.link_stayed = !form->BitBtn_connect->isEnabled();
            return 0;
        });
        reading_now = tell_at;
        start_send(true);
        if (c.over_password)
            form->Menu_PasswordClick();
        else
            return_then_lose_again();
        EXPECT_TRUE(wait_until([&] { return !seen.window.empty(); }));
        EXPECT_EQ(seen.window, c.window);
        if (c.over_password)
            EXPECT_TRUE(seen.tell_over_password) << "the tell opened over the dialog";
        EXPECT_TRUE(seen.on_top) << "the tell is the top window";
        EXPECT_TRUE(seen.keyboard) << "the keyboard is on the tell";
        EXPECT_TRUE(seen.answered) << "Return answers the tell";
        EXPECT_TRUE(seen.window_stayed) << "Return pressed the window's button";
        EXPECT_TRUE(seen.link_stayed) << "the link was dropped";
        set_modal_message_hook([this](const MessageRequest& request) {
            messages.push_back(request);
            return int(QMessageBox::Ok);
        });
        set_dialog_hook([](QDialog&) { return 0; });
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible())
                box->done(QMessageBox::Ok);
    }
}

// The send windows' text box shows its whole text at the window's size,
// without a scroll, in every language: the cut as told at the loss, and the
// line rewritten at the return with each verdict; the drive data and the
// motor data alike.
TEST_F(ReturnTells, TheStateBoxShowsItsWholeTextAtTheWindowsSizeInEveryLanguage)
{
    const struct {
        const char* what;
        const Back& back;
    } verdicts[] = {
        {"the same drive", same_drive},
        {"a word changed at the drive", not_sent_word_changed},
        {"another release", other_release},
    };
    const auto expect_whole = [](const Send_Window& window, QSize size) {
        const QTextEdit* box = window.RichEdit_dialog;
        EXPECT_EQ(window.size(), size);
        EXPECT_LE(box->document()->size().height(), box->viewport()->height());
        EXPECT_EQ(box->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0);
        EXPECT_GE(box->font().pointSizeF(), 7.0) << "too small to read";
    };
    // The cut told at the loss, then the verdict at the return.
    const auto cut_and_return = [&](Send_Window& window, const Back& back, QSize size) {
        EXPECT_TRUE(wait_until([&] { return window.state_line().size() > 40; }, patient_ms()));
        const auto cut_size = window.state_line().size();
        expect_whole(window, size);
        drive_back(back);
        EXPECT_TRUE(wait_until([&] { return window.state_line().size() > cut_size; }));
        expect_whole(window, size);
        reading_now += a_minute_ms;
        window.BitBtn_closeClick();
    };
    connect_drive();
    for (const std::uint8_t language : {0, 1, 2, 3}) {
        for (const auto& verdict : verdicts) {
            SCOPED_TRACE(std::to_string(language) + ", " + verdict.what);
            ASSERT_NO_FATAL_FAILURE(connect_afresh());
            set_ui_language(language);
            on_send_window<TForm_send_drive>([&](TForm_send_drive& window) {
                send_and_lose_the_third_block(window);
                cut_and_return(window, verdict.back, QSize(331, 257));
            });
            start_send(true);
            main_window_ticks();

            ASSERT_NO_FATAL_FAILURE(connect_afresh());
            motor_edit = drive_image[image_live].motor;
            ++motor_edit.BR_vel_nom;
            motor_snapshot = motor_edit;
            TForm_load_motor_BR motor_window;
            motor_window.show();
            ASSERT_TRUE(wait_until([&] { return motor_window.BitBtn_invia->isEnabled(); }));
            on_send_window<TForm_send_motor>([&](TForm_send_motor& window) {
                cut_link_at(sub::motor_record, 0);
                press_when_enabled(window.BitBtn_continua);
                cut_and_return(window, verdict.back, QSize(329, 257));
            });
            QTest::mouseClick(motor_window.BitBtn_invia, Qt::LeftButton);
            motor_window.done(2);
            main_window_ticks();
        }
    }
}

// The motor record cut by a loss, its window closed before the tell could be
// read: the main window names the motor data, not a drive data file, in the
// program's language, and says what is true of a record of one frame: the
// drive took it whole or not at all.
TEST_F(ReturnTells, AMotorSendCutIsToldAsTheMotorData)
{
    const struct {
        std::uint8_t language;
        int open_ms; // from the tell to the Close; none: closed before the loss
        std::string told;
    } cases[] = {
        {1, 600,
         "Motor Data: Transfer interrupted: the link was lost. The drive acknowledged 0 of 1 block; the record is taken"
         " whole or not at all: the drive holds all the old values or all the new ones. When the link came back, the"
         " drive that answered matched the one the data were sent to."},
        {0, same_turn,
         "Dati Motore: Trasferimento interrotto: collegamento perso. Il drive ha confermato 0 di 1 blocco; il record"
         " viene preso intero o per niente: il drive contiene tutti i valori vecchi o tutti i nuovi. Al ritorno del"
         " collegamento, il drive che ha risposto corrispondeva a quello a cui sono stati inviati i dati."},
        {3, 1900,
         "Motor Verisi: Aktarım kesildi: bağlantı koptu. Sürücünün onayladığı: 1 bloktan 0. Kayıt ya tamamen alınır"
         " ya hiç alınmaz: sürücüde ya tüm eski değerler ya da tüm yeni değerler vardır. Bağlantı geri geldiğinde"
         " yanıt veren sürücü, verilerin gönderildiği sürücüyle eşleşiyordu."},
        {2, 600,
         "Données Moteur : Transfert interrompu : liaison perdue. Le drive a confirmé 0 sur 1 bloc ; l'enregistrement"
         " est pris entier ou pas du tout : le drive contient toutes les anciennes valeurs ou toutes les nouvelles."
         " Quand la liaison est revenue, le drive qui a répondu correspondait à celui auquel les données ont été"
         " envoyées."},
    };
    connect_drive();
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.language));
        ASSERT_NO_FATAL_FAILURE(connect_afresh());
        set_ui_language(c.language);
        motor_edit = drive_image[image_live].motor;
        ++motor_edit.BR_vel_nom;
        motor_snapshot = motor_edit;
        TForm_load_motor_BR window;
        window.show();
        ASSERT_TRUE(wait_until([&] { return window.BitBtn_invia->isEnabled(); }));
        QString shown;
        on_send_window<TForm_send_motor>([&](TForm_send_motor& send) {
            if (c.open_ms == same_turn)
                QObject::connect(send.RichEdit_dialog, &QTextEdit::textChanged, &send, [&send] {
                    if (send.isVisible() && send.state_line().size() > 40)
                        QTest::mouseClick(send.BitBtn_close, Qt::LeftButton);
                });
            cut_link_at(sub::motor_record, 0);
            press_when_enabled(send.BitBtn_continua);
            EXPECT_TRUE(wait_until([&] { return send.state_line().size() > 40; }));
            shown = send.state_line();
            reading_now += std::uint32_t(std::max(c.open_ms, 0));
            send.BitBtn_closeClick();
        });
        QTest::mouseClick(window.BitBtn_invia, Qt::LeftButton);
        window.done(2);
        // What the window showed is what the main window tells, after the name.
        EXPECT_TRUE(QString::fromStdString(c.told).contains(QStringLiteral(": ") + shown)) << shown.toStdString();
        ASSERT_NO_FATAL_FAILURE(drive_back());
        main_window_ticks();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.front().text.toStdString(), c.told);
    }
}

// The main window takes the new image at the return, and the scope window
// sees the drive back in the same turn of the event loop: the capture that
// ran at the loss starts again with one set-up, the scope window's.
TEST_F(ReturnTells, ACaptureRunningAtALossGetsOneSetUpAtTheReturn)
{
    install_oscx_hooks();
    connect_and_wait_live();
    // A buffer for the whole stream: a loaded machine's slow polls around the
    // return must not end the capture by an overflow, which is not this case.
    drive.set_scope_setup(60000, 0, 1);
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
