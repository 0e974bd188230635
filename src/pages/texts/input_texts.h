#pragma once
// Texts of the digital inputs, shared by their pages and the printed list.
#include "widgets/text4.h"

namespace input_texts {
// The inputs group's title begins with it; the input configuration's name follows.
inline constexpr Text4 group_title_prefix = {"Input - ", "Input - ", "Input - ", "Input - "};
inline constexpr Text4 enable_input_power = {"Abilita Power Input", "Enable Input Power",
                                             "Activer Puissance d’Entrée", "Güç Girişi Enable"};
inline constexpr Text4 type_limit_cw = {"Tipo fine corsa CW", "Type limit switch CW", "Type Fin Course CW",
                                        "Sağ Anahtar Limit Tipi"};
inline constexpr Text4 type_limit_ccw = {"Tipo fine corsa CCW", "Type limit switch CCW", "Type Fin Course CCW",
                                         "Sol Anahtar Limit Tipi"};
inline constexpr Text4 type_home = {"Tipo home switch", "Type switch home", "Type commutat. Pos. Init.",
                                    "Başlangıç Anahtar Tipi"};
inline constexpr Text4 generic_input = {"Input Generico", "Generic Input", "Entrée Générique", "Genel Giriş"};
inline constexpr Text4 filter_time = {"Tempo filtro ingressi", "Filter time inputs", "Filtre temps entrées",
                                      "Filtre zaman girişler"};
} // namespace input_texts
