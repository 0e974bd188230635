#include "pages/drive/frm_pid_pos_alarm.h"

#include "pages/texts/pid_pos_alarm_texts.h"

namespace {

const Text4 regulator_title = {"Regolatore Posizione", "Position Regulator", "Régulateur de Position",
                               "Pozisyon Regülatorü"};
using namespace pid_pos_alarm_texts;

// The gain can be changed while the drive runs; the following-error alarm
// only with the power stage off.
const PageItem pid_pos_alarm_items[] = {
    group("GroupBox_PID_position", regulator_title),
    field(&_Dati_Drive::PID_kp_pos, "PID_kp_pos", 0, 0, 4000, Access::always, position_kp),
    end_group(),
    group("GroupBox_alarm_position", alarm_title),
    combo(type_error_pos, "type_error_pos", Access::stopped_only, error_type, error_type_items),
    field(&_Dati_Drive::max_pos_error, "max_pos_error", 1, 1, 1790, Access::stopped_only, error_max, " [°]"),
    end_group(),
};

} // namespace

ParamPage Frame_pid_pos_alarm("Frame_pid_pos_alarm", {329, 321}, pid_pos_alarm_items);

void frm_pid_pos_alarm_refresh(uint8_t set)
{
    Frame_pid_pos_alarm.refresh(set);
}
