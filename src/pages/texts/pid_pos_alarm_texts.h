#pragma once
// Texts of the position regulator and its alarm, shared by their page and the printed list.
#include "widgets/text4.h"

namespace pid_pos_alarm_texts {
inline constexpr Text4 position_kp = {"Kp Posizione", "Position Kp", "Kp Position", "Pozisyon Kp"};
inline constexpr Text4 alarm_title = {"Allarme Posizione", "Position Alarm", "Alarme Position", "Pozisyon Alarmı"};
inline constexpr Text4 error_type = {"Tipo errore inseguimento", "Type error tracking", "Type de suivi d'erreur",
                                     "Tip hata izleme"};
inline constexpr Text4 error_max = {"Max errore inseguimento", "Max error tracking", "Suivi d'erreur Max",
                                    "Maksimum izleme hatası"};
inline constexpr Text4 error_type_items[] = {
    {"Warning", "Warning", "Warning", "Uyarı"},
    {"Allarme", "Alarm", "Alarme", "Alarm"},
};
} // namespace pid_pos_alarm_texts
