// The digital inputs page and the Modbus inputs page: the rows each input
// configuration and bus type shows, the exact frames they send, and the main
// window's input display they invalidate.
#include "io_page_test.h"

#include "app/main_hooks.h"
#include "support/layout_checks.h"
#include "widgets/page_access.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <map>
#include <optional>

namespace {

using namespace io_pages;

Frame bytes(std::initializer_list<uint8_t> list)
{
    return Frame(list);
}

class InputPages : public IoPageTest
{
protected:
    // For k = 3 this looks up "ComboBox_input_3_src". The temporary string lives until the lookup
    // has returned.
    QComboBox* source_list(int k) const
    {
        return control<QComboBox>(("ComboBox_input_" + std::to_string(k) + "_src").c_str());
    }
    // The text a control shows: a label's, a check box's or a group box's.
    QString text_of(const char* name) const
    {
        QWidget* widget = control<QWidget>(name);
        if (auto* label = qobject_cast<QLabel*>(widget))
            return label->text();
        if (auto* box = qobject_cast<QCheckBox*>(widget))
            return box->text();
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            return group->title();
        return QStringLiteral("<none>");
    }
};

// Builds the page once for each configuration and checks which controls show and what they read.
// The bus is a part of the choice: types 2 and 3 bring rows of their own although type_control is
// 0 in both cases.
TEST_F(InputPages, RowsByControlTypeAndBus)
{
    struct Row {
        const char* control;
        bool shown;
        const char* text; // null: not checked
    };
    struct Case {
        const char* what;
        uint16_t type_control;
        uint16_t bus;
        std::vector<Row> rows;
    };
    // An input that offers an option has its text on the check box and leaves the panel behind it
    // empty, as input 4 does under torque. An input without one has its text on the panel, as
    // input 9 does.
    const Case cases[] = {
        {"torque", 1, 0,
         {{"CheckBox_input_4", true, "Reset Alarm"},
          {"CheckBox_input_7", true, "Reverse Reference"},
          {"Panel_input_4", true, ""},
          {"Panel_input_8", true, "Not Used"},
          {"Panel_input_9", true, "Torque Limit 2"},
          {"CheckBox_input_1", false, nullptr},
          {"CheckBox_input_3", false, nullptr},
          {"CheckBox_input_0", false, nullptr},
          {"ComboBox_modo_first_power_on", true, nullptr},
          {"GroupBox_input_digitali", true, "Input - Torque"}}},
        {"CANopen", 0, 2,
         {{"CheckBox_input_0", true, "Enable Input Power"},
          {"Panel_input_on_off_0", true, nullptr},
          {"ComboBox_modo_first_power_on", false, nullptr},
          {"ComboBox_fine_corsa_CW_volt", true, nullptr},
          {"ComboBox_fine_corsa_CCW_volt", true, nullptr},
          {"ComboBox_fine_corsa_Home_volt", true, nullptr},
          {"CheckBox_input_1", false, nullptr},
          {"CheckBox_input_3", false, nullptr},
          {"Panel_input_1", true, "Type limit switch CW"},
          {"Panel_input_3", true, "Generic Input"},
          {"Panel_input_6", true, "Type switch home"},
          {"Panel_input_9", true, "Not Used"},
          {"GroupBox_input_digitali", true, "Input - CanOpen"}}},
        {"Profibus", 0, 3,
         {{"Panel_input_0", true, "Generic Input"},
          {"CheckBox_input_0", false, nullptr},
          {"ComboBox_modo_first_power_on", false, nullptr},
          {"ComboBox_fine_corsa_Home_volt", true, nullptr},
          {"GroupBox_input_digitali", true, "Input - ProfiBus"}}},
    };
    for (const Case& c : cases) {
        for (uint8_t set : {image_live, image_file}) {
            drive_image[set].type_control = c.type_control;
            drive_image[set].bus_control_type = c.bus;
        }
        // Set before the page is built and kept in the image through the loop, because the check
        // after the loop needs it for the power input.
        drive_image[image_live].io_option_bits |= 1u << 14;
        show(record_inputs, image_live);
        for (const Row& row : c.rows) {
            ASSERT_NE(control<QWidget>(row.control), nullptr) << row.control;
            EXPECT_EQ(control<QWidget>(row.control)->isVisible(), row.shown) << c.what << ": " << row.control;
            if (row.text != nullptr) {
                EXPECT_EQ(text_of(row.control), QString::fromUtf8(row.text)) << c.what << ": " << row.control;
            }
        }
        // The next case needs a page built from its own configuration.
        page_records[record_inputs].ops->destroy(image_live);
    }
    // The CANopen power input follows w20 bit 14.
    drive_image[image_live].bus_control_type = 2;
    show(record_inputs, image_live);
    EXPECT_TRUE(control<QCheckBox>("CheckBox_input_0")->isChecked());
}

// The configurations and buses of the digital inputs page: which inputs
// offer an option, and what the function panels read.
struct InputSetup {
    const char* what;
    uint16_t type_control;
    uint16_t rif_main_vel;
    uint16_t bus;
    int options; // inputs with a check box
};
// rif_main_vel varies only where type_control and the bus are both 0. The counts agree with the
// rows test above: torque offers inputs 4 and 7, CANopen input 0, Profibus none.
const InputSetup input_setups[] = {
    {"analog speed", 0, 0, 0, 5}, {"inside speed", 0, 1, 0, 4}, {"jog", 0, 2, 0, 4},
    {"motor potentiometer", 0, 3, 0, 2}, {"torque", 1, 0, 0, 2}, {"position", 2, 0, 0, 4},
    {"CANopen", 0, 0, 2, 1}, {"Profibus", 0, 0, 3, 0},
};

// Goes through 4 languages, 8 configurations and 2 pages, so 64 pages with ten panels each. The
// reference positions live outside the loops, which is what makes a panel that moves between two
// languages or configurations fail.
TEST_F(InputPages, OptionsStandInsideTheirFunctionPanelsWhichHoldEveryTextAndNeverMove)
{
    std::map<int, QRect> first_panel; // by page: the function panel of I.0, on the page
    std::optional<int> state;         // the On/Off labels' left edge, on the page
    for (uint8_t language = 0; language < 4; ++language) {
        // Set before the page is shown, so that it is built with the texts of this language.
        set_ui_language(language);
        for (const InputSetup& c : input_setups) {
            drive_image[image_live].type_control = c.type_control;
            drive_image[image_live].rif_main_vel = c.rif_main_vel;
            drive_image[image_live].bus_control_type = c.bus;
            for (const int record : {record_inputs, record_modbus_inputs}) {
                show(record, image_live);
                // Positions and widths are read only after the layout has come to rest.
                layout_check::settle();
                QWidget* page = area->widget();
                const std::string at = QStringLiteral("page %1, %2, language %3")
                                           .arg(record).arg(QLatin1String(c.what)).arg(language).toStdString();
                int options = 0;
                for (int n = 0; n < 10; ++n) {
                    auto* panel = control<QLabel>(("Panel_input_" + std::to_string(n)).c_str());
                    ASSERT_NE(panel, nullptr) << n;
                    const QRect on_page = layout_check::rect_in(panel, page);
                    // Every panel is as wide as the widest text of any configuration: none moves or changes.
                    const QRect& first = first_panel.try_emplace(record, on_page).first->second;
                    EXPECT_EQ(on_page.x(), first.x()) << at << ", I." << n;
                    EXPECT_EQ(on_page.width(), first.width()) << at << ", I." << n;
                    // Its text keeps a field's margin from the right edge too.
                    const int text = panel->fontMetrics().horizontalAdvance(panel->text());
                    // Both sides need the indent: a text 150 wide with an indent of 5 takes 160.
                    EXPECT_LE(text + 2 * panel->indent(), panel->contentsRect().width())
                        << at << ", I." << n << " \"" << panel->text().toStdString() << "\"";
                    auto* box = control<QCheckBox>(("CheckBox_input_" + std::to_string(n)).c_str());
                    // An input without a visible check box has no option, so the checks below do
                    // not apply to it.
                    if (box == nullptr || !box->isVisible())
                        continue;
                    ++options;
                    auto* onoff = control<QLabel>(("Panel_input_on_off_" + std::to_string(n)).c_str());
                    ASSERT_NE(onoff, nullptr) << n;
                    EXPECT_TRUE(onoff->isVisible()) << at << ", I." << n;
                    // The check box and its state lie whole inside the function panel, which reads nothing else.
                    const QRect inside = panel->contentsRect().translated(on_page.topLeft());
                    for (const QWidget* part : {static_cast<QWidget*>(box), static_cast<QWidget*>(onoff)}) {
                        const QRect at_part = layout_check::rect_in(part, page);
                        EXPECT_TRUE(inside.contains(at_part))
                            << at << ": " << layout_check::describe(part).toStdString() << " at x " << at_part.x()
                            << ".." << at_part.right() << ", the panel's inside at " << inside.x() << ".."
                            << inside.right();
                    }
                    EXPECT_TRUE(panel->text().isEmpty()) << at << ", I." << n;
                    // The states of all inputs share one edge.
                    const int x = layout_check::rect_in(onoff, page).x();
                    if (!state)
                        state = x;
                    EXPECT_EQ(x, *state) << at << ", I." << n;
                }
                // The Modbus page shows sources instead of options, so not one check box may be
                // visible there.
                EXPECT_EQ(options, record == record_inputs ? c.options : 0) << at;
                page_records[record].ops->destroy(image_live);
            }
        }
    }
}

// The captions depend on what an input is used for, so ticking an option has to invalidate them. A
// limit switch's contact type does not alter the use, so choosing it must leave them valid.
TEST_F(InputPages, TickingAnInputSendsW20AndInvalidatesTheMainWindowsCaptions)
{
    open_gates();
    show(record_inputs, image_live);
    input_config_shown = 0;
    auto* emergency = control<QCheckBox>("CheckBox_input_3");
    ASSERT_TRUE(emergency->isVisible());
    EXPECT_EQ(emergency->text(), QStringLiteral("Emergency Stop"));
    emergency->click();
    // 0x203A for word 20 (0x0014): the tick adds 0x0010 to the default low byte 0x2A, which the
    // Modbus sources test below sends unchanged.
    EXPECT_EQ(queued(), std::vector<Frame>{bytes({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x14, 0x00, 0x02, 0x20, 0x3A, 0x00,
                                                  0x00, 0x47, 0xC4})});
    EXPECT_EQ(input_config_shown, input_config_none);

    // A contact list changes its bit only and leaves the main window alone.
    input_config_shown = 0;
    choose("ComboBox_fine_corsa_CW_volt", 1);
    // 0x203A already contains 0x0002, so the expected word is 0x203A once more, and a frame is
    // expected all the same.
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(20, 0x203A | 0x0002)});
    EXPECT_EQ(input_config_shown, 0);
}

TEST_F(InputPages, FilterTimeInTenthsOfAMillisecond)
{
    open_gates();
    show(record_inputs, image_live);
    queued();
    enter("Memo_input_time_flt", QStringLiteral("12.5"));
    // The field is typed in milliseconds and stored in tenths: 12.5 becomes 125, sent as 0x007D to
    // word 494 (0x01EE).
    EXPECT_EQ(drive_image[image_live].input_time_flt, 125);
    EXPECT_EQ(queued(), std::vector<Frame>{bytes({0x01, 0x6E, 0x0A, 0x04, 0x01, 0xEE, 0x00, 0x02, 0x00, 0x7D, 0x00,
                                                  0x00, 0x67, 0xD2})});
    EXPECT_TRUE(warnings.isEmpty());

    // 6000.1 would be 60001 in tenths, which still fits into 16 bits, so it is the field's own
    // limit that refuses it. The 125 from the entry before must survive.
    enter("Memo_input_time_flt", QStringLiteral("6000.1"));
    EXPECT_EQ(drive_image[image_live].input_time_flt, 125);
    EXPECT_EQ(warnings.size(), 1);
}

TEST_F(InputPages, ModbusSourcesChangeOnlyTheirTwoBits)
{
    struct Case {
        const char* list;
        Frame sent;
    };
    // Item 3 fills a two-bit field at 0x3000 in both cases, but in different words: input 8 has it
    // in word 20, input 9 in word 19. The rest of each word, 0x002A and 0x0010, must come out
    // unchanged.
    const Case cases[] = {
        {"ComboBox_input_8_src",
         bytes({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x14, 0x00, 0x02, 0x30, 0x2A, 0x00, 0x00, 0x42, 0xC1})},
        {"ComboBox_input_9_src",
         bytes({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x13, 0x00, 0x02, 0x30, 0x10, 0x00, 0x00, 0x14, 0x0C})},
    };
    open_gates();
    show(record_modbus_inputs, image_live);
    for (const Case& c : cases) {
        choose(c.list, 3);
        EXPECT_EQ(queued(), std::vector<Frame>{c.sent}) << c.list;
    }
    EXPECT_EQ(control<QLabel>("Panel_input_3")->text(), QStringLiteral("Emergency Stop"));
}

// First checks that all ten lists can be used under CANopen, then switches the power on and
// expects them all locked, so the second half proves a change and not a standing state.
TEST_F(InputPages, ModbusSourcesFollowTheConfigurationAndThePowerStage)
{
    open_gates();
    drive_image[image_live].bus_control_type = 2;
    show(record_modbus_inputs, image_live);
    EXPECT_EQ(control<QGroupBox>("GroupBox_input_modbus")->title(), QStringLiteral("Input - CanOpen"));
    EXPECT_EQ(control<QLabel>("Panel_input_3")->text(), QStringLiteral("Generic Input"));
    EXPECT_EQ(control<QLabel>("Panel_input_6")->text(), QStringLiteral("Home Switch"));
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(source_list(k)->isEnabled());

    set_power_stage(true);
    // The page is told of the new access itself; a connected link does not keep the lists open
    // once the power is on.
    page_records[record_modbus_inputs].ops->set_access(access_connected | access_power_on);
    for (int k = 0; k < 10; ++k)
        EXPECT_FALSE(source_list(k)->isEnabled()) << "I." << k;
    EXPECT_EQ(control<QLabel>("Panel_input_3")->palette().color(QPalette::WindowText), access_colour(false));
}

TEST_F(InputPages, TheMainWindowsHookReloadsBothLivePages)
{
    // A second parent, so that both pages can stand at the same time and one call of the hook has
    // to reach both.
    QWidget other;
    show(record_inputs, image_live);
    page_records[record_modbus_inputs].ops->create(image_live, &other);
    // Changed only after the pages were built, so they show the new bus type only if the hook
    // makes them read the image again.
    drive_image[image_live].bus_control_type = 2;
    ASSERT_TRUE(main_hooks.refresh_input_pages);
    main_hooks.refresh_input_pages();
    EXPECT_EQ(control<QGroupBox>("GroupBox_input_digitali")->title(), QStringLiteral("Input - CanOpen"));
    EXPECT_TRUE(control<QCheckBox>("CheckBox_input_0")->isVisible());
    EXPECT_EQ(other.findChild<QGroupBox*>(QStringLiteral("GroupBox_input_modbus"))->title(),
              QStringLiteral("Input - CanOpen"));
    // This page sits in the local widget, so it is destroyed while that parent still exists.
    page_records[record_modbus_inputs].ops->destroy(image_live);
}

} // namespace
