#include "pages/drive/frm_pid_pos_alarm.h"

namespace {

const Text4 regulator_title = {"Regolatore Posizione", "Position Regulator", "Régulateur de Position",
                               "Pozisyon Regülatorü"};
const Text4 position_kp = {"Kp Posizione", "Position Kp", "Kp Position", "Pozisyon Kp"};
const Text4 alarm_title = {"Allarme Posizione", "Position Alarm", "Alarme Position", "Pozisyon Alarmı"};
const Text4 error_type = {"Tipo errore inseguimento", "Type error tracking", "Type de suivi d'erreur",
                          "Tip hata izleme"};
const Text4 error_max = {"Max errore inseguimento", "Max error tracking", "Suivi d'erreur Max",
                         "Maksimum izleme hatası"};
const Text4 error_type_items[] = {
    {"Warning", "Warning", "Warning", "Uyarı"},
    {"Allarme", "Alarm", "Alarme", "Alarm"},
};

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
