#pragma once
// Texts of the auxiliary speed reference, shared by its page, the control
// diagram and the printed list.
#include "pages/texts/main_speed_texts.h"
#include "widgets/text4.h"

namespace aux_speed_texts {
inline constexpr Text4 aux_speed = {"Velocità Aux", "Aux Speed", "Vitesse Aux", "Aux Hız"};
inline constexpr Text4 torque_fs = {"FS Limite Coppia", "Max Torque Limit", "Fin Ech. Limite Couple",
                                    "Mak Tork Limit"};
inline constexpr Text4 torque_offset = {"Offset Limite Coppia", "Torque Limit Offset", "Offset Limite Couple",
                                        "Tork Limit Ofset"};
// The sources as the diagram and the printed list name them, shorter than the page's.
inline constexpr Text4 aux_speed_options[] = {
    main_speed_texts::source_items[0],
    main_speed_texts::source_items[1],
    {"Limite Coppia", "Torque Limit", "Limite Couple", "Tork Limit"},
};
} // namespace aux_speed_texts
