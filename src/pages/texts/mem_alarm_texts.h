#pragma once
// Texts of the alarm memory, shared by its page and the printed list.
#include "widgets/text4.h"

namespace mem_alarm_texts {
inline constexpr Text4 alarms_save = {"Salva alarmi", "Alarms save", "Alarms enregistrer", "Alarmlar kurtarmak"};
} // namespace mem_alarm_texts
