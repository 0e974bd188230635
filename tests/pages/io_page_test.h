#pragma once
// The alarm, input and field-bus pages on the page tests' fixture: both
// images at their factory defaults, the pages' frames and the main window's
// input display state put back after each test.
#include "page_test_support.h"

#include "app/access_code.h"
#include "app/monitor_panels.h"
#include "app/page_tree.h"
#include "link/records/image_defaults.h"

#include <QComboBox>

namespace io_pages {

constexpr int record_inputs = 24;
constexpr int record_modbus_inputs = 25;
constexpr int record_alarm_history = 30;
constexpr int record_alarm_modes = 31;
constexpr int record_field_bus = 35;
constexpr int records[] = {record_inputs, record_modbus_inputs, record_alarm_history, record_alarm_modes,
                           record_field_bus};

class IoPageTest : public PageTest
{
protected:
    uint8_t saved_config_shown = input_config_shown;
    uint16_t saved_inputs_shown = inputs_shown;

    void SetUp() override
    {
        PageTest::SetUp();
        for (uint8_t set : {image_live, image_file})
            init_all_defaults(drive_image[set]);
    }
    void TearDown() override
    {
        for (int record : records)
            for (uint8_t set : {image_live, image_file})
                page_records[record].ops->destroy(set);
        access_code.clear();
        input_config_shown = saved_config_shown;
        inputs_shown = saved_inputs_shown;
        PageTest::TearDown();
    }

    void show(int record, uint8_t set) { page_records[record].ops->create(set, area); }
    // The user picks item `index` from the list (also the item already shown).
    void choose(const char* combo, int index) { emit control<QComboBox>(combo)->activated(index); }
    // The user types a value into a field and presses Enter.
    void enter(const char* memo, const QString& text)
    {
        auto* field = control<QLineEdit>(memo);
        type_into(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

} // namespace io_pages
