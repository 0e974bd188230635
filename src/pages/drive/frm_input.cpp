/*
 * Lists the drive's digital inputs as table rows and shows in each the parts that fit the present
 * field bus and input configuration. function_panel and switch_caption supply the texts, while
 * refreshed shows or hides the check boxes and contact lists. Texts and visibility are worked out
 * separately from the same two values of the frame's drive image, the bus type and the
 * configuration index, so a changed rule in one needs the matching change in the other.
 */
#include "pages/drive/frm_input.h"

#include "app/monitor_panels.h"
#include "pages/drive/input_rows.h"
#include "pages/texts/input_texts.h"
#include "widgets/page_access.h"

#include <QByteArray>

namespace {

using namespace input_texts;
// The rows carry no separate values, so position alone links a text to the stored choice; swapping
// two entries would relabel existing settings.
const Text4 power_on_items[] = {
    {"Fronte Salita", "Rising Edge", "Bords Avant", "Yükselen Kenar"},
    {"Stato Ingresso", "Level Input", "État Entrée", "Giriş Seviyesi"},
};
const Text4 contact_items[] = {
    {"Contat. 0 V", "Contact 0 V", "Contact 0 V", "Bağlantı 0 V"},
    {"Contat. 24 V", "Contact 24 V", "Contatc 24 V", "Bağlantı 24 V"},
};
const Text4 not_used = {"Non Usato", "Not Used", "Pas Utilisé", "Kullanılmayan"};
const Text4 filter_group = {"Filtro ingressi", "Filter inputs", "Filtre entrées", "Filtre girişler"};
// The function panel or check box on the same line already names the input, so the lists bring no
// label of their own.
const Text4 no_caption = {"", "", "", ""};

constexpr int bus_canopen = 2;
constexpr int bus_profibus = 3;
// Bit 6 stands for I.6, the home input, in a configuration's availability mask.
constexpr uint32_t home_contact_offered = 1u << 6;

// The inputs whose function a check box switches.
struct Switchable {
    // The number n of I.n, as input_is_optional takes it; it must agree with the digit in both
    // widget names, because nothing compares them.
    int input;
    const char* box;
    const char* onoff;
};
// I.0 is left out because refreshed ties its switch to CANopen instead of the configuration; I.5,
// I.6 and I.9 have no check box.
const Switchable switchable[] = {
    {1, "CheckBox_input_1", "Panel_input_on_off_1"}, {2, "CheckBox_input_2", "Panel_input_on_off_2"},
    {3, "CheckBox_input_3", "Panel_input_on_off_3"}, {4, "CheckBox_input_4", "Panel_input_on_off_4"},
    {7, "CheckBox_input_7", "Panel_input_on_off_7"}, {8, "CheckBox_input_8", "Panel_input_on_off_8"},
};

uint16_t bus_of(uint8_t set)
{
    // The set indexes the image array unchecked, so callers must pass a valid one.
    return drive_image[set].bus_control_type;
}

// Under a field bus the inputs are the bus's: fixed texts, I.0 generic only under Profibus.
QString bus_function(int n, uint16_t bus, uint8_t language)
{
    switch (n) {
    case 0:
        // Under CANopen the panel of I.0 stays empty, because refreshed shows its check box there.
        return bus == bus_profibus ? text_in(generic_input, language) : QString();
    case 1:
        return text_in(type_limit_cw, language);
    case 2:
        return text_in(type_limit_ccw, language);
    case 6:
        return text_in(type_home, language);
    case 9:
        return text_in(not_used, language);
    default:
        return text_in(generic_input, language);
    }
}

// The function panel: empty where the input's check box names the function.
template <int n>
QString function_panel(uint8_t set, uint8_t language)
{
    // The bus is tested before the configuration and overrides it: under Profibus I.1 shows
    // type_limit_cw even where the configuration makes that input optional.
    const uint16_t bus = bus_of(set);
    if (bus == bus_canopen || bus == bus_profibus)
        return bus_function(n, bus, language);
    if (input_is_optional(input_mode_index(drive_image[set]), n))
        return {};
    return input_function_text(n, set, language);
}

// Every text a function panel may show: the configurations' and the buses'.
QStringList every_panel_text(uint8_t language)
{
    QStringList all = every_input_function(language);
    // Only I.0 differs between the two buses, and under CANopen it is empty, so asking for
    // Profibus collects every bus text. Repeated texts stay in the list.
    for (int n = 0; n < input_count; ++n)
        all << bus_function(n, bus_profibus, language);
    return all;
}

// Check boxes name their function as in the analog speed configuration; I.8's
// speed/position switch exists first in the position configurations.
template <int n>
QString switch_caption(uint8_t, uint8_t language)
{
    constexpr int config = n == 8 ? 5 : 0;
    // A language number above 3 falls back to column 1 instead of reading past the table.
    return QString::fromUtf8(input_function_names[config][language < 4 ? language : 1][n]);
}

// The options decide how the drive reads its inputs: power stage off.
const PageItem input_items[] = {
    group("GroupBox_input_digitali", input_group_title),
    side_by_side(),
    input_function_row(0, function_panel<0>).showing(every_panel_text),
    check(input_0_enable, "CheckBox_input_0", "Panel_input_on_off_0", Access::stopped_only, enable_input_power)
        .in_panel_before(),
    combo(modo_first_power_on, "modo_first_power_on", Access::stopped_only, no_caption, power_on_items),
    end_group(),
    side_by_side(),
    input_function_row(1, function_panel<1>).showing(every_panel_text),
    check(input_1_enable, "CheckBox_input_1", "Panel_input_on_off_1", Access::stopped_only, switch_caption<1>)
        .in_panel_before(),
    combo(fine_corsa_CW_volt, "fine_corsa_CW_volt", Access::stopped_only, no_caption, contact_items),
    end_group(),
    side_by_side(),
    input_function_row(2, function_panel<2>).showing(every_panel_text),
    check(input_2_enable, "CheckBox_input_2", "Panel_input_on_off_2", Access::stopped_only, switch_caption<2>)
        .in_panel_before(),
    combo(fine_corsa_CCW_volt, "fine_corsa_CCW_volt", Access::stopped_only, no_caption, contact_items),
    end_group(),
    side_by_side(),
    input_function_row(3, function_panel<3>).showing(every_panel_text),
    check(input_3_enable, "CheckBox_input_3", "Panel_input_on_off_3", Access::stopped_only, switch_caption<3>)
        .in_panel_before(),
    end_group(),
    side_by_side(),
    input_function_row(4, function_panel<4>).showing(every_panel_text),
    check(input_4_enable, "CheckBox_input_4", "Panel_input_on_off_4", Access::stopped_only, switch_caption<4>)
        .in_panel_before(),
    end_group(),
    input_function_row(5, function_panel<5>).showing(every_panel_text),
    side_by_side(),
    input_function_row(6, function_panel<6>).showing(every_panel_text),
    combo(fine_corsa_Home_volt, "fine_corsa_Home_volt", Access::stopped_only, no_caption, contact_items),
    end_group(),
    side_by_side(),
    input_function_row(7, function_panel<7>).showing(every_panel_text),
    check(input_7_enable, "CheckBox_input_7", "Panel_input_on_off_7", Access::stopped_only, switch_caption<7>)
        .in_panel_before(),
    end_group(),
    side_by_side(),
    input_function_row(8, function_panel<8>).showing(every_panel_text),
    check(input_8_enable, "CheckBox_input_8", "Panel_input_on_off_8", Access::stopped_only, switch_caption<8>)
        .in_panel_before(),
    end_group(),
    input_function_row(9, function_panel<9>).showing(every_panel_text),
    end_group(),
    group("GroupBox_input_time_flt", filter_group),
    field(&_Dati_Drive::input_time_flt, "input_time_flt", 1, 0, 60000, Access::always, filter_time, " [ms]"),
    end_group(),
};

void show_named(PageFrame& frame, const char* name, bool shown)
{
    // A name the frame does not contain is skipped silently, so a misspelt one shows up only as a
    // widget whose visibility never changes.
    if (auto* widget = frame.findChild<QWidget*>(QLatin1String(name)))
        widget->setVisible(shown);
}

// A switch with its On/Off label, or a contact list with its caption.
void show_switch(PageFrame& frame, const char* box, const char* onoff, bool shown)
{
    show_named(frame, box, shown);
    show_named(frame, onoff, shown);
}
void show_list(PageFrame& frame, const char* name, bool shown)
{
    // The joined name is a temporary that lives until the call ends, which is enough because
    // show_named keeps no pointer to it.
    show_named(frame, (QByteArray("ComboBox_") + name).constData(), shown);
    show_named(frame, (QByteArray("Panel_") + name).constData(), shown);
}

} // namespace

InputPage::InputPage()
    : ParamPage("Frame_input", {520, 640}, input_items)
{
}

void InputPage::refreshed(PageFrame& frame)
{
    const uint16_t bus = bus_of(frame.set());
    // For a bus number above 3 no widget is touched, so the visibility stays as it was before this
    // call.
    if (bus > bus_profibus)
        return;
    const bool by_bus = bus == bus_canopen || bus == bus_profibus;
    show_switch(frame, "CheckBox_input_0", "Panel_input_on_off_0", bus == bus_canopen);
    show_list(frame, "modo_first_power_on", !by_bus);
    const uint16_t config = input_mode_index(drive_image[frame.set()]);
    // A switch needs both conditions: no bus in charge and an input the configuration makes
    // optional. Under CANopen or Profibus all six are hidden.
    for (const Switchable& s : switchable)
        show_switch(frame, s.box, s.onoff, !by_bus && input_is_optional(config, s.input));
    // The bus works the other way round here: it gives the limit and home inputs fixed functions,
    // so their contact types are shown whatever the configuration says.
    show_list(frame, "fine_corsa_CW_volt", by_bus || input_is_optional(config, 1));
    show_list(frame, "fine_corsa_CCW_volt", by_bus || input_is_optional(config, 2));
    // I.6 has no switch, so without a bus the mask decides: 0x40 has bit 6 set and shows the list,
    // 0x3F hides it.
    show_list(frame, "fine_corsa_Home_volt", by_bus || (input_avail_mask[config] & home_contact_offered) != 0);
}

void InputPage::changed(PageFrame& frame, const PageItem& item)
{
    // A function switched on or off changes the main window's input captions.
    if (frame.set() == live_set && item.kind == ItemKind::check)
        redraw_input_captions();
}

void InputPage::access_applied(PageFrame& frame, const Access3& flags)
{
    // The panels take the stopped-only colour, matching the access class of the check boxes and
    // lists beside them.
    paint_function_panels(frame, flags.stopped_only_colour);
}

// Defined after input_items, so that the table is initialised before the constructor receives it.
InputPage Frame_input;
