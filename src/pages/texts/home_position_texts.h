/*
 * Gives the homing texts as constants with four language forms each: Italian, English, French,
 * Turkish. Labels stand alone, and each set of alternatives is an array whose order fixes the
 * option indexes. The namespace qualifies short names such as type, offset and speed, which other
 * text groups could also use.
 */
#pragma once
// Texts of the home position search, shared by its page and the printed list.
#include "widgets/text4.h"

namespace home_position_texts {
inline constexpr Text4 title = {"Ricerca Origine", "Home Position", "Position Initiale", "Pozisyon Başlangıç"};
inline constexpr Text4 enable = {"Abilita Ricerca Origine", "Enable Home Position", "Activer Position Initiale",
                                 "Başlangıç Pozisyonu Enable"};
inline constexpr Text4 type = {"Tipo", "Type", "Type", "Tip"};
inline constexpr Text4 type_items[] = {
    {"Con Fine Corsa", "With Limit Switch", "Avec Fin Course", "Anahtar Limiti ile birlikte"},
    {"Senza Fine Corsa", "Without Limit Switch", "Sans Fin Course", "Anahtar Limitsiz"},
};
// CW is index 0 here but index 1 in direction_items, so an index from one list must not be used in
// the other. The Turkish texts say right and left for CW and CCW.
inline constexpr Text4 switch_items[] = {
    {"Fine Corsa CW", "CW Limit Switch", "Fin Course CW", "Sağ Anahtar Limit"},
    {"Fine Corsa CCW", "CCW Limit Switch", "Fin Course CCW", "Sol Anahtar Limit"},
};
inline constexpr Text4 direction_items[] = {
    {"Percorso Minimo", "Min Path", "Course Minim.", "Minimum Yol"},
    {"Senso CW", "CW Direction", "Sens CW", "Sağ Yön"},
    {"Senso CCW", "CCW Direction", "Sens CCW", "Sol Yön"},
};
inline constexpr Text4 offset = {"Offset", "Offset", "Offset", "Ofset"};
inline constexpr Text4 search_speed = {"Velocità Ricerca", "Search Speed", "Search Speed", "Arama Hız"};
inline constexpr Text4 index_pulse = {"Ricerca Tacca Zero", "Search Index Pulse", "Rechercher Marque de Référence",
                                      "Arama Endeksi Pulse"};
inline constexpr Text4 exit_speed = {"Velocità Uscita", "Exit Speed", "Exit Speed", "Hızdan çık"};
inline constexpr Text4 speed = {"Velocità", "Speed", "Vitesse", "Hız"};
} // namespace home_position_texts
