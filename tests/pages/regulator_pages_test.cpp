// The three regulator pages on the page pattern, edited with key presses on
// the live drive and on the file image.
#include "page_test_support.h"

#include "app/page_tree.h"
#include "pages/drive/frm_pid_cor.h"
#include "pages/drive/frm_pid_pos_alarm.h"
#include "pages/drive/frm_pid_vel.h"
#include "widgets/spin_arrows.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

namespace {

// Works the three regulator pages as a user would and checks what an edit leaves behind: the word
// in drive_image, the text in the field, the warnings and the frames queued. The numbers index
// page_records, whose ops create, relabel, measure and destroy a page for one set. Typically a
// test opens the gates, shows a page for the live or the file set, presses keys and compares.
// queued() also empties the queue, so a second call sees just the frames added since the first.
constexpr int speed_regulator = 27;
constexpr int current_regulator = 28;
constexpr int position_regulator = 29;

// The two images start with different speed gains, 100 live and 200 in the file, so a page that
// reads or writes the wrong image gives itself away by the number.
class RegulatorPages : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        drive_image[image_live].PID_speed_kp = 100;
        drive_image[image_file].PID_speed_kp = 200;
    }
    void TearDown() override
    {
        // Both sets of every page are destroyed whether or not the test opened them, so destroy
        // has to accept a page that was never created. This runs before the base class takes its
        // own state down.
        for (int record : {speed_regulator, current_regulator, position_regulator})
            for (uint8_t set = 0; set < 2; ++set)
                page_records[record].ops->destroy(set);
        PageTest::TearDown();
    }

    // The set picks the image the page edits. It is independent of image_sel, which a test changes
    // itself when it needs the two to differ.
    void show(int record, uint8_t set) { page_records[record].ops->create(set, area); }
};

TEST_F(RegulatorPages, EnterOnTheLivePageStoresAndQueuesExactlyTheWrite)
{
    open_gates();
    show(speed_regulator, image_live);
    auto* kp = control<QLineEdit>("Memo_PID_speed_kp");
    ASSERT_NE(kp, nullptr);
    EXPECT_EQ(kp->text(), QStringLiteral("100"));
    type_into(kp, QStringLiteral("2500"));
    QTest::keyClick(kp, Qt::Key_Return);

    EXPECT_EQ(drive_image[image_live].PID_speed_kp, 2500);
    // The frame is spelled out byte by byte, so the check does not lean on the word_write helper:
    // 0x00 0x05 is word 5 and 0x09 0xC4 is 2500. The vector holds one frame, so a second write
    // would fail too.
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x05, 0x00, 0x02, 0x09, 0xC4, 0x00,
                                                  0x00, 0x2F, 0x69})});
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(RegulatorPages, AValueOutOfRangeKeepsTheOldOneAndResendsIt)
{
    open_gates();
    show(speed_regulator, image_live);
    auto* kp = control<QLineEdit>("Memo_PID_speed_kp");
    // 5000 is above the limit of 3000. Enter refuses it but still queues word 5 with the old 100,
    // so the drive is told the value that remains in force.
    type_into(kp, QStringLiteral("5000"));
    QTest::keyClick(kp, Qt::Key_Return);

    EXPECT_EQ(drive_image[image_live].PID_speed_kp, 100);
    EXPECT_EQ(kp->text(), QStringLiteral("5000")) << "the typed text stays for correction";
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Speed Kp must be between : [1  and  3000] !")});
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(5, 100)});

    // Leaving the field: the leaving message, the stored value shown and sent again.
    leave_field();
    EXPECT_EQ(kp->text(), QStringLiteral("100"));
    EXPECT_EQ(warnings.size(), 2);
    EXPECT_EQ(warnings.last(), QStringLiteral("Value must be between : [1  and  3000] !"));
    // Enter's frame was taken out by the earlier queued() call, so this one comes from leaving the
    // field alone.
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(5, 100)});
}

TEST_F(RegulatorPages, SelectAllThenTypingReplacesTheWholeValue)
{
    open_gates();
    show(speed_regulator, image_live);
    auto* kp = control<QLineEdit>("Memo_PID_speed_kp");
    // The value is changed behind the page's back, so the refresh is needed to bring 196 into the
    // field before the keys arrive.
    drive_image[image_live].PID_speed_kp = 196;
    frm_pid_vel_refresh(image_live);
    kp->setFocus(Qt::MouseFocusReason);
    // The caret goes to the end with nothing selected. Only Ctrl+A can then make the typed 2500
    // replace 196; without a selection the digits would be added to the old ones.
    kp->end(false);
    QTest::keyClick(kp, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(kp, QStringLiteral("2500"));
    QTest::keyClick(kp, Qt::Key_Return);

    EXPECT_EQ(drive_image[image_live].PID_speed_kp, 2500);
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x05, 0x00, 0x02, 0x09, 0xC4, 0x00,
                                                  0x00, 0x2F, 0x69})});
    EXPECT_TRUE(warnings.isEmpty());
}

// Pasted or cut text is judged like typed text: anything but a number in
// range gets the range message and the stored value stays.
TEST_F(RegulatorPages, PastedAndCutTextGoesThroughTheRangeCheck)
{
    const QString enter_message = QStringLiteral("Speed Kp must be between : [1  and  3000] !");
    const QString exit_message = QStringLiteral("Value must be between : [1  and  3000] !");
    struct Case {
        const char* clipboard;
        bool cut_first; // Ctrl+A, Ctrl+X before the paste
        // The field's text after the paste and before Enter. For "0000" the old 100 is still
        // there, which gives "1000000".
        const char* text_at_enter;
        // The word after Enter. Every case starts at 100, so 100 here also marks a refused entry,
        // and an accepted case must use another number.
        uint16_t stored;
    };
    const Case cases[] = {
        {"12a", true, "12a", 100},          // a letter the keys would filter
        {"123456789", true, "123456789", 100}, // longer than the field: never cut unseen
        {"0000", false, "1000000", 100},     // pasted at the end, past the length cap
        {"20", true, "20", 20},              // a number in range is taken
    };
    open_gates();
    show(speed_regulator, image_live);
    auto* kp = control<QLineEdit>("Memo_PID_speed_kp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        // Each case starts afresh: stored value and field back to 100, no warnings, and the queue
        // emptied by calling queued() for its side effect.
        drive_image[image_live].PID_speed_kp = 100;
        frm_pid_vel_refresh(image_live);
        warnings.clear();
        queued();
        kp->setFocus(Qt::MouseFocusReason);
        kp->end(false);
        if (c.cut_first) {
            QTest::keyClick(kp, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(kp, Qt::Key_X, Qt::ControlModifier);
            EXPECT_EQ(kp->text(), QString());
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("100"));
        }
        // The clipboard is filled after the cut, because Ctrl+X has just put the old "100" there.
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
        QTest::keyClick(kp, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(kp->text(), QString::fromLatin1(c.text_at_enter));
        QTest::keyClick(kp, Qt::Key_Return);
        EXPECT_EQ(drive_image[image_live].PID_speed_kp, c.stored);
        const bool refused = c.stored == 100;
        EXPECT_EQ(warnings, refused ? QStringList{enter_message} : QStringList{});
        leave_field();
        EXPECT_EQ(kp->text(), QString::number(c.stored));
        // A refused entry warns twice, once at Enter and once on leaving, with different wording.
        // An accepted one leaves silently with the new number shown.
        const QStringList expected = refused ? QStringList{enter_message, exit_message} : QStringList{};
        EXPECT_EQ(warnings, expected);
    }

    // The letters stay filtered when typed, and Shift+Insert pastes too.
    kp->setFocus(Qt::MouseFocusReason);
    // The selection makes the typed keys replace the 20 left by the last case. The x is dropped,
    // giving 45, and the 6 then goes in at the caret, giving 456.
    QTest::keyClick(kp, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(kp, QStringLiteral("4x5"));
    EXPECT_EQ(kp->text(), QStringLiteral("45"));
    QGuiApplication::clipboard()->setText(QStringLiteral("6"));
    QTest::keyClick(kp, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(kp->text(), QStringLiteral("456"));
}

TEST_F(RegulatorPages, ArrowStepsAndOtherKeysOnTheLivePage)
{
    open_gates();
    show(speed_regulator, image_live);
    auto* kd = control<QLineEdit>("Memo_PID_speed_kd");
    drive_image[image_live].PID_speed_kd = 7;
    frm_pid_vel_refresh(image_live);
    EXPECT_EQ(queued(), std::vector<Frame>{}) << "a refresh sends nothing";
    // The arrow acts at once: 7 becomes 8 and word 7 is queued without Enter.
    QTest::mouseClick(control<SpinArrows>("UpDown_PID_speed_kd")->up_button(), Qt::LeftButton);
    kd->setFocus(Qt::MouseFocusReason);
    // A digit alters just the text. The image stays at 8 and no frame follows until the entry is
    // confirmed.
    QTest::keyClick(kd, Qt::Key_5);
    EXPECT_EQ(drive_image[image_live].PID_speed_kd, 8);
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(7, 8)}) << "one write per step, none for a digit";
}

TEST_F(RegulatorPages, TheFilePageEditsTheFileImageAndQueuesNothing)
{
    open_gates();
    image_sel = image_file;
    show(speed_regulator, image_file);
    auto* kp = control<QLineEdit>("Memo_PID_speed_kp");
    EXPECT_EQ(kp->text(), QStringLiteral("200"));
    EXPECT_TRUE(kp->isEnabled());
    type_into(kp, QStringLiteral("42"));
    QTest::keyClick(kp, Qt::Key_Return);
    leave_field();

    EXPECT_EQ(drive_image[image_file].PID_speed_kp, 42);
    // The live image must still hold its starting 100, which proves the edit went to one image and
    // not to both.
    EXPECT_EQ(drive_image[image_live].PID_speed_kp, 100);
    EXPECT_EQ(queue_count(), 0);
}

// Here image_sel is left alone, so it is the page's own set that has to keep the edits off the
// link, for the combo box as well as for the number field.
TEST_F(RegulatorPages, TheFileSetQueuesNothingEvenWhileTheLiveImageIsSelected)
{
    open_gates();
    show(position_regulator, image_file);
    auto* type = control<QComboBox>("ComboBox_type_error_pos");
    type->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(type, Qt::Key_Down);
    auto* kp = control<QLineEdit>("Memo_PID_kp_pos");
    type_into(kp, QStringLiteral("321"));
    QTest::keyClick(kp, Qt::Key_Return);

    EXPECT_EQ(drive_image[image_file].PID_kp_pos, 321);
    EXPECT_EQ(read_bits(drive_image[image_file], type_error_pos), 1u);
    EXPECT_EQ(queue_count(), 0);
}

// Filling the fields, changing labels and applying access all touch widgets from code. None of
// that may be taken for an edit by the user, or merely opening a page would write to the drive.
TEST_F(RegulatorPages, OpeningAPageOrChangingTheLanguageQueuesNothing)
{
    open_gates();
    for (int record : {speed_regulator, current_regulator, position_regulator}) {
        show(record, image_live);
        page_records[record].ops->set_language(image_live);
        page_records[record].ops->set_access(access_connected);
    }
    set_ui_language(3);
    page_records[position_regulator].ops->set_language(image_live);
    EXPECT_EQ(queue_count(), 0);
}

TEST_F(RegulatorPages, WithThePowerStageOnTheStoppedOnlyFieldsAreDisabled)
{
    open_gates();
    set_power_stage(true);
    show(position_regulator, image_live);
    // These fields may be changed only while the power stage is off; the gains in the second list
    // stay open while it is on.
    const char* stopped_only[] = {"ComboBox_type_error_pos", "Memo_max_pos_error", "UpDown_max_pos_error"};
    const char* always[] = {"Memo_PID_kp_pos", "UpDown_PID_kp_pos"};
    for (const char* name : stopped_only)
        EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
    for (const char* name : always)
        EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
    // The label beside a locked field takes the disabled colour as well, so the state is checked
    // on both.
    EXPECT_EQ(control<QLabel>("Panel_max_pos_error")->palette().color(QPalette::WindowText), access_colour(false));

    // The power stage goes off: the main window applies the new state.
    Frame_pid_pos_alarm.set_access(access_connected);
    for (const char* name : stopped_only)
        EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;

    // Offline nothing is editable.
    Frame_pid_pos_alarm.set_access(0);
    EXPECT_FALSE(control<QWidget>("Memo_PID_kp_pos")->isEnabled());
}

// Access for a live page comes from the state of the drive. If it came from image_sel, the limit
// would become editable here with the power stage on.
TEST_F(RegulatorPages, TheLivePageFollowsTheDriveWhileTheFileImageIsSelected)
{
    open_gates();
    set_power_stage(true);
    image_sel = image_file; // the drive data window is open
    show(position_regulator, image_live);
    EXPECT_FALSE(control<QWidget>("Memo_max_pos_error")->isEnabled());
}

TEST_F(RegulatorPages, ChoosingAlarmChangesOnlyItsBitAndSendsTheWord)
{
    open_gates();
    // The bits around the choice are set on purpose. Picking Alarm sets bit 0, so 0x0A42 becomes
    // 0x0A43, and the whole word 22 is sent with its other bits unchanged.
    drive_image[image_live].alarm_mode_bits = 0x0A42;
    show(position_regulator, image_live);
    auto* type = control<QComboBox>("ComboBox_type_error_pos");
    EXPECT_EQ(type->currentText(), QStringLiteral("Warning"));
    EXPECT_EQ(queue_count(), 0);
    type->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(type, Qt::Key_Down);

    EXPECT_EQ(type->currentText(), QStringLiteral("Alarm"));
    EXPECT_EQ(drive_image[image_live].alarm_mode_bits, 0x0A43);
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(22, 0x0A43)});
}

TEST_F(RegulatorPages, TheFollowingErrorLimitHasOneDecimal)
{
    struct Case {
        const char* typed;
        // The raw word counts tenths: "12.34" is cut to 12.3 and stored as 123, while "179.1"
        // would be 1791, one above the limit, and leaves the 50.
        uint16_t stored;
        const char* shown;
    };
    const Case cases[] = {
        {"179.1", 50, "5.0"}, // above 1790 raw: refused
        {"0.1", 1, "0.1"},
        {"179", 1790, "179.0"},
        {"12.34", 123, "12.3"}, // extra digits cut, not rounded
    };
    open_gates();
    for (const Case& c : cases) {
        drive_image[image_live].max_pos_error = 50;
        show(position_regulator, image_live);
        // The page is still open from the case before, so the refresh brings the reset 50 into the
        // field.
        Frame_pid_pos_alarm.refresh(image_live);
        auto* memo = control<QLineEdit>("Memo_max_pos_error");
        type_into(memo, QString::fromLatin1(c.typed));
        leave_field();
        EXPECT_EQ(drive_image[image_live].max_pos_error, c.stored) << c.typed;
        EXPECT_EQ(memo->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    EXPECT_EQ(control<QLabel>("Panel_max_pos_error")->text(), QString::fromUtf8("Max error tracking [°]"));
}

TEST_F(RegulatorPages, TheCurrentGainsAreTheMotorRecordsLastWords)
{
    open_gates();
    // This gain lives in the motor record inside the image, not beside the speed gains, and goes
    // out as word 186.
    drive_image[image_live].motor.PID_corr_kd = 9;
    show(current_regulator, image_live);
    auto* kd = control<QLineEdit>("Memo_PID_corr_kd");
    EXPECT_EQ(kd->text(), QStringLiteral("9"));
    type_into(kd, QStringLiteral("1000"));
    QTest::keyClick(kd, Qt::Key_Return);
    EXPECT_EQ(drive_image[image_live].motor.PID_corr_kd, 1000);
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(186, 1000)});
}

TEST_F(RegulatorPages, SizesAndTexts)
{
    struct Case {
        int record;
        uint32_t height, width;
        const char* group;
        const char* title;
    };
    const Case cases[] = {
        {speed_regulator, 321, 314, "GroupBox_PID_vel", "Speed Regulator"},
        {current_regulator, 321, 314, "GroupBox_BR_PID_corrente", "Current PID"},
        {position_regulator, 321, 329, "GroupBox_alarm_position", "Position Alarm"},
    };
    for (const Case& c : cases) {
        // No case expects a size of 1. Before the page exists get_size must return false and leave
        // the height as it was, which the check for 1 shows.
        uint32_t height = 1, width = 1;
        EXPECT_FALSE(page_records[c.record].ops->get_size(image_live, height, width));
        EXPECT_EQ(height, 1u);
        show(c.record, image_live);
        ASSERT_TRUE(page_records[c.record].ops->get_size(image_live, height, width));
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(control<QGroupBox>(c.group)->title(), QString::fromUtf8(c.title));
        page_records[c.record].ops->destroy(image_live);
    }
}

} // namespace
