#pragma once
// Texts of the speed and current limits and the zero speed, shared by their
// page and the printed list.
#include "widgets/text4.h"

namespace limiti_texts {
inline constexpr Text4 speed_limit = {"Limite Velocità", "Speed Limit", "Limite Vitesse", "Hız Limit"};
inline constexpr Text4 zero_speed_title = {"Velocità Zero", "Zero Speed", "Vitesse Zéro", "Sıfır Hız"};
inline constexpr Text4 speed_threshold = {"Soglia velocità", "Speed threshold", "Seuil vitesse", "Hız Eşiği"};
inline constexpr Text4 time_label = {"Tempo", "Time", "Temps", "Zaman"};
inline constexpr Text4 output_2 = {"Imposta output 2", "Set output 2", "Configurer Sortie 2", "Çıkış ata 2"};
inline constexpr Text4 output_2_items[] = {
    {"Velocità zero", "Zero speed", "Vitesse Zéro", "Sıfır Hız"},
    {"Limite coppia", "Torque limit", "Limiter Couple", "Tork limit"},
};
} // namespace limiti_texts
