#pragma once
// Texts of the electric axis ratio, shared by its page, the electric axis
// settings page and the printed list.
#include "widgets/text4.h"

namespace axis_el_type_ratio_texts {
inline constexpr Text4 axis = {"Asse Elettrico", "Eletric Axis", "Axe Électrique", "Elektrik Axis"};
inline constexpr Text4 axis_ratio = {"Rapporto Asse", "Axis Ratio", "Rapport Axe", "Axis Oran"};
inline constexpr Text4 source_items[] = {
    {"Esterno", "External", "Extérieur", "Harici"},
    {"Interno", "Inside", "Intérieur", "Dahili"},
};
// The trailing blank is the text's own: the label reads "... Increase  [s]".
inline constexpr Text4 time_increase = {"Tempo Incremento ", "Time Increase ", "Temps Accroissement ",
                                        "Zaman Arttırma "};
inline constexpr Text4 change_ratio = {"Variazione Rapporto", "Change Ratio", "Changement Rapport",
                                       "Oran Degiştirme"};
} // namespace axis_el_type_ratio_texts
