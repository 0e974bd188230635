/*
 * Lays out the homing settings as a table: a switch for the function, a combo for the type, and
 * two sheets that depend on that combo. The combo and the sheet control name the same bits, so
 * value 0 brings up the limit-switch sheet and value 1 the sheet without one. The same text items
 * serve as combo entries and as sheet titles, which keeps the two in step.
 */
#include "pages/control/frm_home_position.h"

#include "pages/texts/home_position_texts.h"

namespace {

using namespace home_position_texts;
const Text4 switches_on = {"Fine Corsa Abilitati", "Limit Switch Enabled", "Fin Course Activés",
                           "Anahtar Limit Enable"};
const Text4 switches_off = {"Fine Corsa Disabilitati", "Limit Switch Disabled", "Fin Course Désactivés",
                            "Anahtar Limit Pasif"};
const Text4 turns = {"Giri", "Revolut.", "Tours", "Devir"};

// The switches and choices only with the power stage off; the values whenever connected.
const PageItem home_items[] = {
    group("GroupBox_home_position", title),
    check(home_position_enable, "CheckBox_home_position_enable", "Panel_home_position_enable_on_off",
          Access::stopped_only, enable),
    combo(tipo_home_position, "tipo_home_position", Access::stopped_only, type, type_items),
    sheets("PageControl_home_postion", tipo_home_position),
    tab("TabSheet_with_fc", type_items[0], {0}),
    group("GroupBox_limit_switch_enabled", switches_on),
    combo(type_limit_switch, "type_limit_switch", Access::stopped_only, type, switch_items),
    check(hp_tacca_zero_enable, "CheckBox_hp_tacca_zero_enable", "Panel_hp_tacca_zero_enable_on_off",
          Access::stopped_only, index_pulse),
    field(&_Dati_Drive::num_giri_fc, "num_giri_fc", 0, 0, 32767, Access::always, turns),
    field(&_Dati_Drive::offset_fc, "offset_fc", 0, 0, 32767, Access::always, offset),
    field(&_Dati_Drive::speed_fc, "speed_fc", 0, 10, 9999, Access::always, search_speed, " [rpm]"),
    field(&_Dati_Drive::hp_speed_exit, "hp_speed_exit", 0, 1, 9999, Access::always, exit_speed, " [rpm]"),
    end_group(),
    end_tab(),
    tab("TabSheet_without_fc", type_items[1], {1}),
    group("GroupBox_limit_switch_disabled", switches_off),
    combo(whole_word(&_Dati_Drive::set_home_pos_without_fc), "set_home_pos_without_fc", Access::stopped_only, type,
          direction_items),
    field(&_Dati_Drive::offset_without_fc, "offset_without_fc", 0, -32767, 32767, Access::always, offset),
    field(&_Dati_Drive::speed_without_fc, "speed_without_fc", 0, 10, 9999, Access::always, speed, " [rpm]"),
    end_group(),
    end_tab(),
    end_tabs(),
    end_group(),
};

} // namespace

// The page takes the table in its constructor, so it stands below it: globals of one source file
// are built in the order of their definition.
ParamPage Frame_home_position("Frame_home_position", {313, 359}, home_items);
