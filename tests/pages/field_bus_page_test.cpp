// The field bus page: the drive's own Modbus settings as text, the bus type
// that brings its tab to the front and invalidates the main window's input
// display, choices that send only a change, and the fields' limits. Then the
// file set of all five alarm, input and bus pages.
#include "io_page_test.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

namespace {

using namespace io_pages;

using FieldBusPage = IoPageTest;

// Each case writes its codes into the live image before the page is shown, so the labels are read
// from a page built on those values.
TEST_F(FieldBusPage, ModbusSettingsAsText)
{
    struct Case {
        uint16_t baud;
        uint16_t parity;
        const char* baud_text;
        const char* parity_text;
    };
    // The last row holds codes that have no text: 6 and 3 must leave both labels empty.
    const Case cases[] = {
        {0, 0, "9.6 Kb", "No-parity"},
        {3, 2, "38.4 Kb", "Odd"},
        {5, 1, "128 Kb", "Even"},
        {6, 3, "", ""},
    };
    for (const Case& c : cases) {
        drive_image[image_live].modbus_baud = c.baud;
        drive_image[image_live].modbus_parity = c.parity;
        drive_image[image_live].modbus_address = 17;
        show(record_field_bus, image_live);
        EXPECT_EQ(control<QLabel>("Panel_dato_modbus_baud_rate")->text(), QString::fromUtf8(c.baud_text)) << c.baud;
        EXPECT_EQ(control<QLabel>("Panel_dato_modbus_parity")->text(), QString::fromUtf8(c.parity_text)) << c.parity;
        EXPECT_EQ(control<QLabel>("Panel_dato_modbus_address")->text(), QStringLiteral("17"));
        page_records[record_field_bus].ops->destroy(image_live);
    }
}

TEST_F(FieldBusPage, CanOpenFromOffSendsTheTypeFrontsItsTabAndRedrawsTheInputs)
{
    open_gates();
    show(record_field_bus, image_live);
    auto* tabs = control<QTabWidget>("PageControl_filed_bus");
    EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("TabSheet_ModBus"));
    // A known start value, set once the page stands, so that the check below sees what the choice
    // itself writes.
    input_config_shown = 0;
    _Stato_Drive status = stato_drive.load();
    status.inputs = 0x0021;
    stato_drive.store(status);

    choose("ComboBox_bus_control_type", 2);
    // The frame carries the chosen item as the value 0x0002 for word 0x0220, which is 544.
    EXPECT_EQ(queued(), std::vector<Frame>({Frame({0x01, 0x6E, 0x0A, 0x04, 0x02, 0x20, 0x00, 0x02, 0x00, 0x02, 0x00,
                                                   0x00, 0x39, 0xD3})}));
    EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("TabSheet_CanOpen"));
    EXPECT_EQ(input_config_shown, input_config_none);
    // 0xFFDE is 0x0021 with all 16 bits inverted. No bit agrees with the drive's status, so a
    // comparison of the two finds every input changed.
    EXPECT_EQ(inputs_shown, 0xFFDE);
}

TEST_F(FieldBusPage, ReChoosingTheStoredTypeOrBaudSendsNothing)
{
    open_gates();
    drive_image[image_live].bus_control_type = 2;
    drive_image[image_live].canopen_baud_rate = 4;
    show(record_field_bus, image_live);
    input_config_shown = 0;
    // The user looks at another tab; the stored type brings its own back.
    auto* tabs = control<QTabWidget>("PageControl_filed_bus");
    // Without this move the CanOpen tab would already be in front, and the check after the choice
    // would pass even if the choice did nothing.
    tabs->setCurrentWidget(control<QWidget>("TabSheet_Profibus"));
    choose("ComboBox_bus_control_type", 2);
    EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("TabSheet_CanOpen"));
    choose("ComboBox_canopen_baud_rate", 4);
    EXPECT_EQ(queue_count(), 0);
    EXPECT_EQ(input_config_shown, 0) << "the main window's inputs stay as they are";

    // A different baud does send, which shows that the silence above came from the unchanged
    // values and not from a closed gate.
    choose("ComboBox_canopen_baud_rate", 6);
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(541, 6)});
}

// The rows straddle each limit by one: node id 127 is taken and 128 refused, timeout 10 is taken
// and 9 refused. A refusal must warn and leave the image alone; an accepted value must do neither.
TEST_F(FieldBusPage, NodeIdAndTimeoutLimits)
{
    struct Case {
        const char* memo;
        const char* typed;
        bool taken;
    };
    const Case cases[] = {
        {"Memo_canbus_node_id", "128", false},
        {"Memo_canbus_node_id", "127", true},
        {"Memo_canbus_timeout", "9", false},
        {"Memo_canbus_timeout", "10", true},
    };
    drive_image[image_live].bus_control_type = 2;
    open_gates();
    show(record_field_bus, image_live);
    for (const Case& c : cases) {
        // Warnings pile up over the loop, so one left from a refused row would make the next
        // accepted row fail.
        warnings.clear();
        const _Dati_Drive before = drive_image[image_live];
        enter(c.memo, QString::fromLatin1(c.typed));
        leave_field();
        EXPECT_EQ(warnings.isEmpty(), c.taken) << c.memo << " " << c.typed;
        // The whole image is compared, so a refused value may not touch any other field either. An
        // accepted row needs an image that does not hold the typed value yet, or nothing would
        // differ.
        EXPECT_EQ(std::memcmp(&before, &drive_image[image_live], sizeof before) != 0, c.taken) << c.memo;
        queued();
    }
}

// ---- the file set of every page ----

TEST_F(FieldBusPage, FileSetEditsChangeImageOneOnlyAndQueueNothing)
{
    struct Case {
        int record;
        const char* control;
        int item; // list item, or -1 for a check box
    };
    const Case cases[] = {
        {record_alarm_modes, "ComboBox_modo_mancanza_fase", 3},
        {record_inputs, "CheckBox_input_3", -1},
        {record_modbus_inputs, "ComboBox_input_8_src", 3},
        {record_field_bus, "ComboBox_bus_control_type", 2},
    };
    open_gates();
    image_sel = image_file;
    // One copy of the live set serves the whole loop, since no case may change it. The file set is
    // copied again for each case, because the cases before have already edited it.
    const _Dati_Drive live = drive_image[image_live];
    for (const Case& c : cases) {
        const _Dati_Drive file = drive_image[image_file];
        show(c.record, image_file);
        input_config_shown = 0;
        if (c.item < 0)
            control<QCheckBox>(c.control)->click();
        else
            choose(c.control, c.item);
        EXPECT_NE(std::memcmp(&file, &drive_image[image_file], sizeof file), 0) << c.control;
        EXPECT_EQ(std::memcmp(&live, &drive_image[image_live], sizeof live), 0) << c.control;
        // The gates are open here, so an empty queue means that the edit was kept from the drive
        // because it belongs to the file set.
        EXPECT_EQ(queue_count(), 0) << c.control;
        // The same bus type choice on the live set does invalidate the display, as the CANopen
        // test above shows.
        EXPECT_EQ(input_config_shown, 0) << c.control;
        page_records[c.record].ops->destroy(image_file);
    }
}

} // namespace
