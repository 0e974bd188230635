// The limits, braking resistor, data monitor, analog outputs, motor brake and
// emergency pages, edited with the user's actions on the live drive and on the
// file image, from the factory defaults.
#include "page_test_support.h"

#include "app/page_tree.h"
#include "link/records/image_defaults.h"
#include "widgets/link_view_state.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

// Indexes into page_records, the table through which the tests open, refresh and destroy the
// pages.
constexpr int data_monitor = 0;
constexpr int emergency = 7;
constexpr int analog_outputs = 23;
constexpr int limits = 32;
constexpr int motor_brake = 36;
constexpr int braking_resistor = 40;
// TearDown destroys the pages listed here, so a page that a test opens has to be in the list.
constexpr int setup_pages[] = {data_monitor, emergency, analog_outputs, limits, motor_brake, braking_resistor};

using Word = uint16_t _Dati_Drive::*;

// What the user does to a control.
enum class Act { enter, choose, radio, tick };

// One user action and what it has to leave behind. The word member is a pointer to member, so the
// same row can be checked against the live image and against the file image.
struct Edit {
    int record;
    Act act;
    const char* control; // memo, combo box, radio group or check box
    const char* text;    // typed text or chosen item
    Word word;
    // The whole word after the edit, not just the changed bits: ticking the motor brake turns
    // 0x2010 into 0x6010, and choosing the torque limit for output 2 turns 0x202A into 0xA02A.
    uint16_t stored;
    // Expected for an edit on the live drive; an edit of the file image queues nothing.
    Frame frame;
};

// Each edit from the factory defaults (w19 = 0x2010, w20 = 0x202A), slave 1.
const Edit edits[] = {
    {limits, Act::enter, "Memo_limite_vel", "3000", &_Dati_Drive::limite_vel, 3000,
     {0x01, 0x6E, 0x0A, 0x04, 0x00, 0x09, 0x00, 0x02, 0x0B, 0xB8, 0x00, 0x00, 0x23, 0x09}},
    {limits, Act::choose, "ComboBox_set_output_2", "Torque limit", &_Dati_Drive::io_option_bits, 0xA02A,
     {0x01, 0x6E, 0x0A, 0x04, 0x00, 0x14, 0x00, 0x02, 0xA0, 0x2A, 0x00, 0x00, 0x6F, 0xC1}},
    {braking_resistor, Act::enter, "Memo_resistenza_fren", "10", &_Dati_Drive::resistenza_fren, 10,
     {0x01, 0x6E, 0x0A, 0x04, 0x02, 0x0B, 0x00, 0x02, 0x00, 0x0A, 0x00, 0x00, 0x23, 0x13}},
    {data_monitor, Act::radio, "RadioGroup_monitor_dati", "Voltage", &_Dati_Drive::monitor_dati, 3,
     {0x01, 0x6E, 0x0A, 0x04, 0x00, 0x04, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x8D, 0xC8}},
    // Bits 8-9 (output 1), bit 15 (output 2's function) and the input bits stay.
    {analog_outputs, Act::radio, "RadioGroup_out_analog_2", "Measured Current", &_Dati_Drive::io_option_bits, 0x2C2A,
     {0x01, 0x6E, 0x0A, 0x04, 0x00, 0x14, 0x00, 0x02, 0x2C, 0x2A, 0x00, 0x00, 0x45, 0x51}},
    {motor_brake, Act::tick, "CheckBox_enable_motor_brake", "", &_Dati_Drive::drive_option_bits, 0x6010,
     {0x01, 0x6E, 0x0A, 0x04, 0x00, 0x13, 0x00, 0x02, 0x60, 0x10, 0x00, 0x00, 0x05, 0x0C}},
    {emergency, Act::choose, "ComboBox_vel_emerg_modo", "Speed Ramp", &_Dati_Drive::vel_emerg_modo, 2,
     {0x01, 0x6E, 0x0A, 0x04, 0x01, 0xF3, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x9B, 0x0B}},
};

// The tests show a page, act on it as the user would, compare image and queue, and destroy it.
// Pages of both sets open in the same area, so one page is destroyed before the next is shown.
class DriveSetupPages : public PageTest
{
protected:
    // Copied at construction, before a test changes the global status, and put back in TearDown.
    _Stato_Drive saved_shown = stato_shown;

    void SetUp() override
    {
        PageTest::SetUp();
        factory_defaults();
        open_gates();
    }
    // Both images at the factory defaults, the emergency mode showing no field.
    static void factory_defaults()
    {
        for (uint8_t set = 0; set < 2; ++set) {
            init_all_defaults(drive_image[set], drive_image[image_live]);
            drive_image[set].vel_emerg_modo = 0;
        }
    }
    void TearDown() override
    {
        // destroy is also called for pages that were not opened or are already gone, so it has to
        // accept both.
        for (int record : setup_pages)
            for (uint8_t set = 0; set < 2; ++set)
                page_records[record].ops->destroy(set);
        // One test switches the selection to the file image; the next test must find the live one
        // again.
        image_sel = image_live;
        stato_shown = saved_shown;
        PageTest::TearDown();
    }

    void show(int record, uint8_t set) { page_records[record].ops->create(set, area); }

    // A choice made in the list: the user's pick of the item with `text`.
    void choose(const char* name, const char* text)
    {
        auto* combo = control<QComboBox>(name);
        ASSERT_NE(combo, nullptr) << name;
        const int index = combo->findText(QString::fromUtf8(text));
        ASSERT_GE(index, 0) << text;
        // setCurrentIndex does not emit activated, which Qt keeps for the user's own choice, so
        // the signal is sent by hand. The index is set first, so that a handler reading the
        // current item finds the new one.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // Finds a button by its caption in the language shown at the time. Null stands for a missing
    // group as well as for a missing caption.
    QRadioButton* radio_item(const char* group, const char* text) const
    {
        auto* box = control<QGroupBox>(group);
        if (box == nullptr)
            return nullptr;
        for (QRadioButton* button : box->findChildren<QRadioButton*>())
            if (button->text() == QString::fromUtf8(text))
                return button;
        return nullptr;
    }

    // A failed assertion in here returns from this function alone; the calling test goes on to its
    // own checks.
    void perform(const Edit& edit)
    {
        switch (edit.act) {
        case Act::enter: {
            auto* memo = control<QLineEdit>(edit.control);
            ASSERT_NE(memo, nullptr) << edit.control;
            type_into(memo, QString::fromUtf8(edit.text));
            QTest::keyClick(memo, Qt::Key_Return);
            break;
        }
        case Act::choose:
            choose(edit.control, edit.text);
            break;
        case Act::radio: {
            QRadioButton* button = radio_item(edit.control, edit.text);
            ASSERT_NE(button, nullptr) << edit.text;
            // A radio button reacts to clicks on its mark and caption, not on the empty rest of a
            // wide widget, so the click goes to the mark at the left edge, at half height.
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
            break;
        }
        case Act::tick: {
            auto* box = control<QAbstractButton>(edit.control);
            ASSERT_NE(box, nullptr) << edit.control;
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            break;
        }
        }
    }

    // isVisible is true when the widget and its parents are shown. A control that does not exist
    // counts as not shown.
    bool shown(const char* name) const
    {
        auto* widget = control<QWidget>(name);
        return widget != nullptr && widget->isVisible();
    }
};

TEST_F(DriveSetupPages, EachEditOnTheLiveDriveQueuesExactlyItsWord)
{
    _Stato_Drive status{};
    status.status = 0x0006;
    stato_drive.store(status);
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.control);
        // Two of the edits change different bits of io_option_bits. Without fresh defaults the
        // 0x8000 of the first would stay, and the second would store 0xAC2A instead of 0x2C2A.
        factory_defaults();
        show(edit.record, image_live);
        EXPECT_EQ(queue_count(), 0) << "opening sends nothing";
        perform(edit);
        EXPECT_EQ(drive_image[image_live].*edit.word, edit.stored);
        EXPECT_EQ(queued(), std::vector<Frame>{edit.frame});
        page_records[edit.record].ops->destroy(image_live);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    // The output-2 function forced the main window's next redraw of the outputs.
    EXPECT_EQ(stato_shown.status & ~status_bit::outputs, uint16_t(~0x0006) & ~status_bit::outputs);
}

TEST_F(DriveSetupPages, TheFileSetChangesTheFileImageOnly)
{
    // A marker value: on the file image the output-2 edit must leave the shown status alone, which
    // the last check confirms.
    stato_shown.status = 0x1234;
    image_sel = image_file;
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.control);
        factory_defaults();
        // Read after the defaults are restored, as the reference for the live image staying the
        // same.
        const uint16_t live = drive_image[image_live].*edit.word;
        show(edit.record, image_file);
        perform(edit);
        EXPECT_EQ(drive_image[image_file].*edit.word, edit.stored);
        EXPECT_EQ(drive_image[image_live].*edit.word, live);
        page_records[edit.record].ops->destroy(image_file);
    }
    EXPECT_EQ(queue_count(), 0);
    EXPECT_EQ(stato_shown.status, 0x1234);
}

TEST_F(DriveSetupPages, TheEmergencyModeShowsOnlyItsOwnField)
{
    show(emergency, image_live);
    // In the order of the modes that show them: mode 1 the torque limit, mode 2 the deceleration
    // and mode 3 the time.
    const char* fields[] = {"Memo_vel_emerg_lim_torque", "Memo_vel_emerg_decel", "Memo_vel_emerg_time"};
    for (const char* name : fields)
        EXPECT_FALSE(shown(name)) << "Max Torque Limit shows no field: " << name;

    choose("ComboBox_vel_emerg_modo", "Speed Ramp");
    EXPECT_FALSE(shown(fields[0]));
    EXPECT_TRUE(shown(fields[1]));
    EXPECT_FALSE(shown(fields[2]));
    EXPECT_EQ(control<QLabel>("Panel_vel_emerg_decel")->text(), QStringLiteral("Deceleration [rpm/s]"));

    // A mode without an item (from a file or the drive) leaves the fields as they were.
    drive_image[image_live].vel_emerg_modo = 7;
    page_records[emergency].ops->refresh(image_live);
    EXPECT_FALSE(shown(fields[0]));
    EXPECT_TRUE(shown(fields[1]));
    EXPECT_FALSE(shown(fields[2]));
    EXPECT_EQ(control<QComboBox>("ComboBox_vel_emerg_modo")->currentIndex(), -1);

    drive_image[image_live].vel_emerg_modo = 3;
    page_records[emergency].ops->refresh(image_live);
    EXPECT_TRUE(shown(fields[2]));
    EXPECT_FALSE(shown(fields[1]));
}

// Each refused value lies one step outside the range and each accepted one on its limit: for the
// range 1 to 255, 256 is refused and 255 taken. After a refusal the image and the field hold the
// old value, one warning names the range and the old value is queued again.
TEST_F(DriveSetupPages, LeavingAFieldOutOfRangeKeepsTheOldValueAndSendsItAgain)
{
    struct Case {
        int record;
        uint16_t mode; // the emergency mode that shows the field
        const char* name;
        Word word;
        // Number of the word as word_write takes it for the expected frame.
        uint16_t frame_word;
        int64_t min, max;
        const char* refused;
        const char* accepted; // "" when only the refusal is shown
    };
    const Case cases[] = {
        {limits, 0, "vel0_set_win", &_Dati_Drive::vel0_set_win, 503, 1, 1500, "0", "1"},
        {limits, 0, "vel0_dtime", &_Dati_Drive::vel0_dtime, 504, 10, 10000, "9", "10"},
        {braking_resistor, 0, "resistenza_fren", &_Dati_Drive::resistenza_fren, 523, 10, 10000, "9", ""},
        {braking_resistor, 0, "power_nom_res_fren", &_Dati_Drive::power_nom_res_fren, 524, 30, 10000, "29", ""},
        {braking_resistor, 0, "time_overload_res_fren", &_Dati_Drive::time_overload_res_fren, 525, 1, 255, "256",
         "255"},
        {motor_brake, 0, "time_brake_on", &_Dati_Drive::time_brake_on, 495, 10, 2000, "9", ""},
        {motor_brake, 0, "time_brake_on", &_Dati_Drive::time_brake_on, 495, 10, 2000, "2001", ""},
        {emergency, 3, "vel_emerg_time", &_Dati_Drive::vel_emerg_time, 502, 50, 10000, "49", ""},
        {emergency, 1, "vel_emerg_lim_torque", &_Dati_Drive::vel_emerg_lim_torque, 500, 1, 300, "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.refused);
        // Set before the page is shown, because the mode decides which emergency field is visible.
        drive_image[image_live].vel_emerg_modo = c.mode;
        // The old value is read from the image instead of being a fixed number, so values accepted
        // by earlier cases do not matter.
        const uint16_t old = drive_image[image_live].*c.word;
        show(c.record, image_live);
        const QByteArray memo_name = QByteArray("Memo_") + c.name;
        auto* memo = control<QLineEdit>(memo_name.constData());
        ASSERT_NE(memo, nullptr);
        ASSERT_TRUE(memo->isVisible());

        // Warnings add up over the cases, and the comparison below expects exactly one.
        warnings.clear();
        type_into(memo, QString::fromLatin1(c.refused));
        leave_field();
        EXPECT_EQ(drive_image[image_live].*c.word, old);
        EXPECT_EQ(memo->text(), QString::number(old));
        EXPECT_EQ(warnings, QStringList{QStringLiteral("Value must be between : [%1  and  %2] !").arg(c.min).arg(c.max)});
        EXPECT_EQ(queued(), std::vector<Frame>{word_write(c.frame_word, old)});

        if (*c.accepted != '\0') {
            type_into(memo, QString::fromLatin1(c.accepted));
            leave_field();
            const uint16_t accepted = static_cast<uint16_t>(QByteArray(c.accepted).toUInt());
            EXPECT_EQ(drive_image[image_live].*c.word, accepted);
            EXPECT_EQ(queued(), std::vector<Frame>{word_write(c.frame_word, accepted)});
        }
        page_records[c.record].ops->destroy(image_live);
    }
}

TEST_F(DriveSetupPages, WithThePowerStageOnOnlyTheSwitchesOfOutputsBrakeAndModeAreLocked)
{
    struct Case {
        int record;
        std::vector<const char*> editable;
        std::vector<const char*> locked;
        // The captions are checked by colour. A radio group or check box carries its own caption,
        // so it is listed here under the same name as the control.
        std::vector<const char*> locked_captions;
    };
    // Mode 2 shows the deceleration field, which is the one listed as editable for the emergency
    // page.
    drive_image[image_live].vel_emerg_modo = 2;
    const Case cases[] = {
        {limits,
         {"Memo_limite_vel", "UpDown_limite_vel", "Memo_limite_cor1", "Memo_limite_cor2", "Memo_vel0_set_win",
          "Memo_vel0_dtime"},
         {"ComboBox_set_output_2"},
         {"Panel_set_output_2"}},
        {data_monitor, {"RadioGroup_monitor_dati"}, {}, {}},
        {analog_outputs, {}, {"RadioGroup_out_analog_1", "RadioGroup_out_analog_2"},
         {"RadioGroup_out_analog_1", "RadioGroup_out_analog_2"}},
        {motor_brake,
         {"Memo_time_brake_on", "Memo_time_brake_off", "Memo_brake_decel", "Memo_vel_brake_on", "UpDown_vel_brake_on"},
         {"CheckBox_enable_motor_brake"},
         {"CheckBox_enable_motor_brake"}},
        {emergency, {"Memo_vel_emerg_decel", "UpDown_vel_emerg_decel"}, {"ComboBox_vel_emerg_modo"},
         {"Panel_vel_emerg_modo"}},
        {braking_resistor, {"Memo_resistenza_fren", "Memo_power_nom_res_fren", "Memo_time_overload_res_fren"}, {},
         {}},
    };
    // Switched on before the pages are created, so this checks the state a page opens in.
    set_power_stage(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        show(c.record, image_live);
        for (const char* name : c.editable) {
            ASSERT_NE(control<QWidget>(name), nullptr) << name;
            EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
        }
        for (const char* name : c.locked) {
            ASSERT_NE(control<QWidget>(name), nullptr) << name;
            EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
        }
        for (const char* name : c.locked_captions)
            EXPECT_EQ(control<QWidget>(name)->palette().color(QPalette::WindowText), access_colour(false)) << name;
        page_records[c.record].ops->destroy(image_live);
    }
}

TEST_F(DriveSetupPages, OpeningEveryPageAndChangingTheLanguageQueuesNothing)
{
    drive_image[image_live].monitor_dati = 12; // from a file: no item
    for (int record : setup_pages) {
        show(record, image_live);
        // Ends with 1, the language of the English captions, so the next page is opened in it.
        for (uint8_t language : {0, 2, 3, 1}) {
            set_ui_language(language);
            page_records[record].ops->set_language(image_live);
        }
        page_records[record].ops->refresh(image_live);
        page_records[record].ops->set_access(access_connected);
        if (record == data_monitor) {
            auto* group = control<QGroupBox>("RadioGroup_monitor_dati");
            // A value without an item must leave the whole group unmarked, and the 12 itself has
            // to stay in the image, as the last check shows.
            for (QRadioButton* button : group->findChildren<QRadioButton*>())
                EXPECT_FALSE(button->isChecked()) << button->text().toStdString();
        }
        page_records[record].ops->destroy(image_live);
    }
    EXPECT_EQ(queue_count(), 0);
    EXPECT_EQ(drive_image[image_live].monitor_dati, 12);
}

TEST_F(DriveSetupPages, SizesTextsAndColumns)
{
    struct Case {
        int record;
        // Height comes before width, the same order in which get_size takes them.
        uint32_t height, width;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {data_monitor, 313, 349, "GroupBox_monitor_dati", "Data Monitor"},
        {emergency, 321, 314, "Panel_vel_emerg_modo", "Mode"},
        {analog_outputs, 313, 313, "GroupBox_out_analog2", "Analog Out 2"},
        {limits, 321, 313, "Panel_limite_cor2", "Current Limit 2 [%]"},
        {motor_brake, 321, 314, "Panel_vel_brake_on", "Speed brake enable [rpm/s]"},
        {braking_resistor, 313, 314, "Panel_resistenza_fren", "Braking Resistor [Ohm]"},
    };
    for (const Case& c : cases) {
        show(c.record, image_live);
        uint32_t height = 0, width = 0;
        ASSERT_TRUE(page_records[c.record].ops->get_size(image_live, height, width));
        EXPECT_EQ(height, c.height) << c.record;
        EXPECT_EQ(width, c.width) << c.record;
        auto* caption = control<QWidget>(c.caption);
        ASSERT_NE(caption, nullptr) << c.caption;
        // The second branch casts without a check, so the table may name group boxes and labels
        // but no other kind of widget.
        const QString text = qobject_cast<QGroupBox*>(caption) ? static_cast<QGroupBox*>(caption)->title()
                                                                : static_cast<QLabel*>(caption)->text();
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        page_records[c.record].ops->destroy(image_live);
    }

    // Set before the page is created, so the page is built in this language. The motor brake page
    // below is built in it too and is then switched while open.
    set_ui_language(2);
    show(braking_resistor, image_live);
    EXPECT_EQ(control<QGroupBox>("GroupBox_resistenza_fren")->title(), QString::fromUtf8("Résisatnce Freinage"));
    page_records[braking_resistor].ops->destroy(image_live);
    show(motor_brake, image_live);
    set_ui_language(1);
    page_records[motor_brake].ops->set_language(image_live);
    EXPECT_EQ(control<QAbstractButton>("CheckBox_enable_motor_brake")->text(), QStringLiteral("Enable motor brake "));
    page_records[motor_brake].ops->destroy(image_live);

    // The ten monitor items stand in two columns of five.
    show(data_monitor, image_live);
    auto* grid = qobject_cast<QGridLayout*>(control<QGroupBox>("RadioGroup_monitor_dati")->layout());
    ASSERT_NE(grid, nullptr);
    struct Place {
        const char* item;
        int row, column;
    };
    // Positions count from 0, so with five rows the last place of a column is row 4. The sample
    // covers both ends of the first column and two places of the second.
    const Place places[] = {{"Power On/Off", 0, 0}, {"Axis Ratio", 4, 0}, {"Revolution Offset", 1, 1},
                            {"Voltage Type", 4, 1}};
    for (const Place& p : places) {
        QRadioButton* button = radio_item("RadioGroup_monitor_dati", p.item);
        ASSERT_NE(button, nullptr) << p.item;
        // getItemPosition leaves these as they are when the index is not valid, so a button
        // outside the grid keeps -1 and fails both checks.
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(button), &row, &column, &rows, &columns);
        EXPECT_EQ(row, p.row) << p.item;
        EXPECT_EQ(column, p.column) << p.item;
    }
}

} // namespace
