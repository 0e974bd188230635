/*
 * Holds the brake's labels in Italian, English, French and Turkish order. Enabling has both a time
 * and a speed text, while disabling has a time text alone.
 */
#pragma once
// Texts of the motor brake, shared by its page and the printed list.
#include "widgets/text4.h"

namespace motor_brake_texts {
inline constexpr Text4 brake_title = {"Freno motore", "Motor brake", "Moteur de freins", "Motor fren"};
inline constexpr Text4 time_on = {"Tempo abilita freno", "Time brake enable", "Temps activation du frein",
                                  "Zaman freni enable"};
inline constexpr Text4 time_off = {"Tempo disabilita freno", "Time brake disable", "Temps désactiver du frein",
                                   "Zaman freni devredışı"};
// The same words appear in modo_allarmi_texts and speed_emerg_texts as separate constants, so an
// edit here leaves those unchanged.
inline constexpr Text4 deceleration = {"Decelerazione", "Deceleration", "Décélération", "Yavaşlama"};
inline constexpr Text4 speed_on = {"Velocità abilita freno", "Speed brake enable", "Vitesse activ. du frein",
                                   "Hız freni enable"};
} // namespace motor_brake_texts
