#pragma once
// Texts of the current regulator, shared by its page and the printed list.
#include "widgets/text4.h"

namespace pid_cor_texts {
inline constexpr Text4 current_kp = {"Kp Corrente", "Current Kp", "Courant Kp", "Akım Kp"};
inline constexpr Text4 current_ki = {"Ki Corrente", "Current Ki", "Courant Ki", "Akım Ki"};
inline constexpr Text4 current_kd = {"Kd Corrente", "Current Kd", "Courant Kd", "Akım Kd"};
} // namespace pid_cor_texts
