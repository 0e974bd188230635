/*
 * Describes the field bus page as one item table and turns the stored Modbus indices into text.
 * The bus type combo at the end of the table and the tab control share the word bus_control_type,
 * so choosing a type also selects the tab: 0 and 1 show Modbus, 2 CanOpen, 3 Profibus. The Modbus
 * rows only display text, while the CanOpen and Profibus rows can be edited. A new bus type in the
 * live set also passes through changed(), which refreshes the main window's inputs.
 */
#include "pages/drive/frm_field_bus.h"

#include "app/monitor_panels.h"
#include "link/records/link_records.h"
#include "pages/texts/field_bus_texts.h"
#include "widgets/number_text.h"
#include "widgets/page_access.h"

#include <array>

namespace {

using namespace field_bus_texts;
const Text4 field_bus = {"Bus di campo", "Field bus", "Bus de terrain", "Veri yolu alanı"};
const Text4 bus_type = {"Tipo", "Type", "Type", "Tip"};
const Text4 modbus_tab = {"Modbus", "Modbus", "Modbus", "Modbus"};
const Text4 canopen_tab = {"CanOpen", "CanOpen", "CanOpen", "CanOpen"};
const Text4 profibus_tab = {"Profibus", "Profibus", "Profibus", "Profibus"};
const Text4 baudrate = {"Baudrate", "Baudrate", "Baudrate", "Baudrate"};
const Text4 canopen_baudrate = {"Baudrate [Kbits]", "Baudrate [Kbits]", "Baudrate [Kbits]", "Baudrate [Kbits]"};
const Text4 timeout_alarm = {"Allarme Timeout", "Timeout Alarm", "Alarme Timeout", "Alarm Zaman aşımı"};
const Text4 canopen_baud_items[] = {
    {" 10", " 10", " 10", " 10"},       {" 20", " 20", " 20", " 20"},       {" 50", " 50", " 50", " 50"},
    {" 100", " 100", " 100", " 100"},   {" 125", " 125", " 125", " 125"},   {" 250", " 250", " 250", " 250"},
    {" 500", " 500", " 500", " 500"},   {" 800", " 800", " 800", " 800"},   {" 1000", " 1000", " 1000", " 1000"},
};

// The drive's Modbus baud rates in hundreds of baud.
constexpr std::array<int, 6> modbus_bauds = {96, 144, 192, 384, 576, 1280};

// The language is ignored because a number reads the same in all of them; the parameter keeps the
// signature shared by the text functions of the value rows.
QString address_text(uint8_t set, uint8_t)
{
    return QString::number(drive_image[set].modbus_address);
}

// Every editable setting changes the bus the drive listens on: power stage off.
const PageItem field_bus_items[] = {
    group("GroupBox_bus_campo", field_bus),
    tabs("PageControl_filed_bus").follow(whole_word(&_Dati_Drive::bus_control_type)),
    tab("TabSheet_ModBus", modbus_tab, {0, 1}),
    value("Panel_dato_modbus_address", address, address_text),
    value("Panel_dato_modbus_baud_rate", baudrate, modbus_baud_text),
    value("Panel_dato_modbus_parity", parity_bit, modbus_parity_text),
    end_tab(),
    tab("TabSheet_CanOpen", canopen_tab, {2}),
    field(&_Dati_Drive::canbus_node_id, "canbus_node_id", 0, 1, 127, Access::stopped_only, node_id),
    combo(whole_word(&_Dati_Drive::canopen_baud_rate), "canopen_baud_rate", Access::stopped_only, canopen_baudrate,
          canopen_baud_items)
        .if_changed(),
    group("GroupBox_can_alarm_timeout", timeout_alarm),
    field(&_Dati_Drive::canbus_timeout, "canbus_timeout", 0, 10, 4000, Access::stopped_only, timeout, " [ms]"),
    check(can_timeout_enable, "CheckBox_can_timeout_enable", "Panel_can_timeout_enable_on_off", Access::stopped_only,
          timeout_enable),
    end_group(),
    end_tab(),
    tab("TabSheet_Profibus", profibus_tab, {3}),
    field(&_Dati_Drive::profibus_address, "profibus_address", 0, 1, 125, Access::stopped_only, address),
    end_tab(),
    end_tabs(),
    combo(whole_word(&_Dati_Drive::bus_control_type), "bus_control_type", Access::stopped_only, bus_type, bus_items)
        .if_changed(),
    end_group(),
};

} // namespace

// The image holds an index into modbus_bauds, not a rate; an index of 6 or more gives an empty
// text instead of a read past the table.
QString modbus_baud_text(uint8_t set, uint8_t)
{
    const uint16_t index = drive_image[set].modbus_baud;
    if (index >= modbus_bauds.size())
        return {};
    // "0.#": a tenth only where there is one.
    const int tenths = modbus_bauds[index];
    // 1280 divides evenly by 10 and is written as 128 without decimals; 96 leaves a remainder of
    // 6, so it keeps one decimal and stands for 9.6.
    return (tenths % 10 == 0 ? format_raw(tenths / 10, 0) : format_raw(tenths, 1)) + QStringLiteral(" Kb");
}

// An index beyond parity_items gives an empty text, so a damaged image cannot read past the array.
QString modbus_parity_text(uint8_t set, uint8_t language)
{
    const uint16_t index = drive_image[set].modbus_parity;
    return index < std::size(parity_items) ? text_in(parity_items[index], language) : QString();
}

FieldBusPage::FieldBusPage()
    : ParamPage("Frame_field_bus", {360, 420}, field_bus_items)
{
}

// A bus type edited in any other set leaves the main window's inputs alone, since they show the
// live drive.
void FieldBusPage::changed(PageFrame& frame, const PageItem& item)
{
    // The bus type decides the input configuration: the main window rebuilds
    // its input captions and redraws every input at its next tick.
    if (frame.set() != live_set || !item.named("bus_control_type"))
        return;
    // Inverting the current inputs makes the remembered state differ in every bit, so each input
    // counts as changed: 0x0005 becomes 0xFFFA. The cast is needed because ~ works on a promoted
    // int.
    inputs_shown = static_cast<uint16_t>(~stato_drive.load().inputs);
    redraw_input_captions();
}

FieldBusPage Frame_field_bus;
