#pragma once
// Texts of the torque reference, shared by its page and the printed list.
#include "widgets/text4.h"

namespace torque_texts {
inline constexpr Text4 reference = {"Riferimento Coppia", "Torque Reference", "Référence Couple", "Tork Kaynak"};
inline constexpr Text4 reference_items[] = {
    {"Coppia Analogica", "Analog Torque", "Couple Analogique", "Analog Tork"},
    {"Coppia Interna", "Inside Torque", "Couple Intérieure", "Dahili Tork"},
};
} // namespace torque_texts
