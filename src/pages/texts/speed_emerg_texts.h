/*
 * Names the emergency stop modes and the values they work with, in Italian, English, French and
 * Turkish order.
 */
#pragma once
// The emergency stop's texts, shared by its page and the printed list.
#include "widgets/text4.h"

namespace speed_emerg_texts {
inline constexpr Text4 title = {"Emergenza", "Emergency", "Urgence", "Acil Durum"};
inline constexpr Text4 mode = {"Modo", "Mode", "Mode", "Mod"};
// Indexes 0 and 1 are torque limits, 2 and 3 are ramps, by speed and by time.
inline constexpr Text4 mode_items[] = {
    {"Limite Coppia Max", "Max Torque Limit", "Max Limite de Couple", "Maks Tork Limit"},
    {"Limite Coppia Set", "Torque Limit Set", "Lim. de Couple imposées", "Tork Limit Ata"},
    {"Rampa Velocità", "Speed Ramp", "Vitesse de rampe", "Hız Rampa"},
    {"Rampa Tempo", "Time Ramp", "Temps de rampe", "Zaman Rampa"},
};
inline constexpr Text4 current_limit = {"Limite Corrente", "Current Limit", "Limite Courant", "Akım Limit"};
inline constexpr Text4 deceleration = {"Decelerazione", "Deceleration", "Décélération", "Yavaşlama"};
// The English matches the last mode item, but the other languages differ, so the two are not
// interchangeable.
inline constexpr Text4 ramp_time = {"Tempo Rampa", "Time Ramp", "Temps Rampe", "Zaman Rampası"};
} // namespace speed_emerg_texts
