/*
 * Names the quantities the monitor can show, each in Italian, English, French and Turkish. The
 * array's order gives each quantity its index.
 */
#pragma once
// The data monitor's choices, shared by its page and the printed list.
#include "widgets/text4.h"

namespace monitor_dati_texts {
inline constexpr Text4 title = {"Monitor Dati", "Data Monitor", "Monit. Données", "Veri Ekranı"};
// Indexes run from 0 (power) to 9 (voltage type). The last two share their Italian with
// current_size and voltage_size in setup_avanzato_texts, but the other languages differ.
inline constexpr Text4 items[] = {
    {"Potenza On/Off", "Power On/Off", "Puissance On/Off", "Güç Aç/Kapa"},
    {"Velocità", "Speed", "Vitesse", "Hız"},
    {"Corrente", "Current", "Courant", "Akım"},
    {"Tensione", "Voltage", "Tension", "Voltaj"},
    {"Rapporto Asse", "Axis Ratio", "Rapport Axe", "Axis Oran"},
    {"Giri Posizionatore", "Position Revolutions", "Tours Positionneur", "Pozisyon Devir"},
    {"Offset su Giro Pos.", "Revolution Offset", "Offset Tours Pos.", "Devir Ofset"},
    {"Resolver H.P.", "Resolver H.P.", "Résolveur H.P.", "Resolver H.P."},
    {"Taglia Corrente", "Current Type", "Puissance Courant", "Akım Tip"},
    {"Taglia Tensione", "Voltage Type", "Puissance Tension", "Voltaj Tip"},
};
} // namespace monitor_dati_texts
