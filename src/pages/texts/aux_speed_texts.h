#pragma once
// Texts of the auxiliary speed reference, shared by its page and the printed list.
#include "widgets/text4.h"

namespace aux_speed_texts {
inline constexpr Text4 aux_speed = {"Velocità Aux", "Aux Speed", "Vitesse Aux", "Aux Hız"};
inline constexpr Text4 torque_fs = {"FS Limite Coppia", "Max Torque Limit", "Fin Ech. Limite Couple",
                                    "Mak Tork Limit"};
inline constexpr Text4 torque_offset = {"Offset Limite Coppia", "Torque Limit Offset", "Offset Limite Couple",
                                        "Tork Limit Ofset"};
} // namespace aux_speed_texts
