#pragma once
// Texts of the speed regulator, shared by its page and the printed list.
#include "widgets/text4.h"

namespace pid_vel_texts {
inline constexpr Text4 group_title = {"Regolatore Velocità", "Speed Regulator", "Régulateur de Vitesse", "Hız Regülatorü"};
inline constexpr Text4 speed_kp = {"Kp Velocità", "Speed Kp", "Vitesse Kp", "Hız Kp"};
inline constexpr Text4 speed_ki = {"Ki Velocità", "Speed Ki", "Ki Vitesse", "Hız Ki"};
inline constexpr Text4 speed_kd = {"Kd Velocità", "Speed Kd", "Kd Vitesse", "Hız Kd"};
} // namespace pid_vel_texts
