/*
 * Lays out the positioner settings on two tabs, one for the profile and the control values, one
 * for the handling of targets. Nearly all of it is the item table, which ties each control to a
 * word or a bit group of the drive image and says whether it may change with the power stage on.
 * The page class adds one reaction: choosing the continuous trapezoid profile brings up a warning
 * in the language of the program. The warning does not alter or refuse the choice.
 */
#include "pages/control/frm_pos_var.h"

#include "app/page_frame.h"
#include "pages/texts/pos_var_texts.h"
#include "widgets/message_box.h"

namespace {

using namespace pos_var_texts;
const Text4 position_tab = {"Par. Posizione", "Position Par.", "Par. Position", "Pozisyon Par."};
const Text4 targets_tab = {"Par. Quote", "Positions Set.", "Conf. Positions", "Pozisyon Ayarı"};
// The order is the meaning: the combo works on the whole word type_profilo, and choosing compares
// item index and stored word with the same constant. A new profile must keep the continuous one at
// index 2 or move that constant with it.
const Text4 profile_items[] = {
    {"Profilo \"S\"", "Profile \"S\"", "Profil \"S\"", "Profil \"S\""},
    profile_trapezoid_item,
    profile_continuous_item,
};
const Text4 targets_setting = {"Impostazione Quote", "Positions Setting", "Configurer positions", "Pozisyon Ayarı"};

// The continuous trapezoid profile: two lines, the second begins with a blank.
const Text4 continuous_line_1 = {"Attenzione: modalità trapezio continuo", "Attention: Profile Trap.-Continuos",
                                 "Attention: Profil Trap.-Continu", "Dikkat: Trap.-Sürekli mutlak"};
const Text4 continuous_line_2 = {" funziona solo con quote assolute!", " works only with absolute position!",
                                 " fonctionne uniquement avec position absolue!", " pozisyon ile çalisir Profili!"};
// Serves as combo index and as value of type_profilo alike, so it must match the place of the
// continuous item in profile_items.
constexpr int continuous_trapezoid = 2;

// The choices and the target-end switch only with the power stage off; the
// stop ramp and the values whenever connected.
const PageItem pos_var_items[] = {
    tabs("PageControl_modo_position", Front::first),
    tab("TabSheet_par_pos", position_tab),
    group("GroupBox_parametri_pos", position_parameters),
    combo(whole_word(&_Dati_Drive::type_profilo), "type_profilo", Access::stopped_only, profile, profile_items),
    combo(type_pos_switch_speed, "type_pos_switch_speed", Access::stopped_only, switch_speed, switch_speed_items),
    field(&_Dati_Drive::jerk_pos, "jerk_pos", 0, 2, 60000, Access::always, jerk, " [rpm/s²]"),
    field(&_Dati_Drive::k_pos, "k_pos", 0, 1, 100, Access::always, k_pos),
    end_group(),
    end_tab(),
    tab("TabSheet_par_quote", targets_tab),
    group("GroupBox_quote_setting", targets_setting),
    combo(mode_end_quota, "mode_end_quota", Access::stopped_only, end_position, end_items),
    combo(whole_word(&_Dati_Drive::mode_restart_quota), "mode_restart_quota", Access::stopped_only, recovery,
          recovery_items),
    check(pos_stop_rampa, "CheckBox_pos_stop_rampa", "Panel_pos_stop_rampa_on_off", Access::always, stop_ramp),
    field(&_Dati_Drive::time_antcip_endqt, "time_antcip_endqt", 2, 0, 6000, Access::always, advance, " [s]"),
    check(pos_modo_end_qt, "CheckBox_pos_modo_end_qt", "Panel_pos_modo_end_qt_on_off", Access::stopped_only,
          end_enable),
    group("GroupBox_rec_pos_auto", auto_recovery),
    field(&_Dati_Drive::qtinitchk_giri, "qtinitchk_giri", 0, 0, 32767, Access::always, max_turns),
    field(&_Dati_Drive::qtinitchk_offset, "qtinitchk_offset", 0, 0, 32767, Access::always, max_offset),
    end_group(),
    end_group(),
    group("GroupBox_quota_speed", target_speed),
    combo(pos_speed_mode, "speed_mode", Access::stopped_only, speed_mode, speed_mode_items),
    field(&_Dati_Drive::pos_FS_speed, "pos_FS_speed", 0, 1, 10000, Access::always, full_scale, " [rpm]"),
    end_group(),
    group("GroupBox_segnale_quota_reached", reached_signal),
    combo(modo_quota_reached, "modo_quota_reached", Access::stopped_only, reached_mode, reached_items),
    field(&_Dati_Drive::max_pos_error, "max_pos_error", 1, 1, 1790, Access::always, max_error, " [°]"),
    field(&_Dati_Drive::delta_quota_reached, "delta_quota_reached", 1, 1, 3600, Access::always, reached_window,
          " [°]"),
    end_group(),
    end_tab(),
    end_tabs(),
};

} // namespace

PositionerVariablesPage Frame_pos_var;

PositionerVariablesPage::PositionerVariablesPage()
    : ParamPage("Frame_pos_var", {420, 477}, pos_var_items)
{
}

// Compares the chosen index with the value still in the image, so the warning comes on a change to
// the continuous profile and not when that profile is picked again. It therefore has to run before
// the new choice is stored. With no return value it has no means to stop the choice.
void PositionerVariablesPage::choosing(PageFrame& frame, const PageItem& item, int index)
{
    // The warning informs; the choice stands.
    if (item.named("type_profilo") && index == continuous_trapezoid
        && drive_image[frame.set()].type_profilo != continuous_trapezoid)
        show_warning(&frame, text_now(continuous_line_1) + QLatin1Char('\n') + text_now(continuous_line_2));
}
