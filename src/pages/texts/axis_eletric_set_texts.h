/*
 * Constant label and choice texts, each giving its wording in the same order: Italian, English,
 * French, Turkish.
 */
#pragma once
// Texts of the electric axis settings, shared by their page and the printed list.
#include "widgets/text4.h"

namespace axis_eletric_set_texts {
// The array takes its length from its entries, so adding or removing one changes its size and
// shifts the positions after it; a new entry needs its four wordings in the same language order.
inline constexpr Text4 freq_items[] = {
    {"Canale A - B", "Channel A - B", "Canal A - B", "Kanal A - B"},
    {"Frequenza Direz.", "Freq. Direction", "Fréquence Direct.", "Frek. Yönü"},
    {"Impulsi CW/CCW", "Impulses CW/CCW", "Impulsions CW/CCW", "Pulse Sağ/Sol"},
};
inline constexpr Text4 input_2 = {"Imposta Input 2", "Set Input 2", "Configurer Entrée 2", "Giriş Ata 2"};
inline constexpr Text4 input_2_items[] = {
    {"Input CCW", "Input CCW", "Entrée CCW", "Sol Giriş"},
    {"Sfasa Meno", "Phase Shift Minus", "Déphaser Moins", "Faz Değişim Eksi"},
};
inline constexpr Text4 phase_shift = {"Sfasamento", "Phase Shift", "Déphasage", "Faz Degişimi"};
inline constexpr Text4 time_label = {"Tempo", "Time", "Temps", "Zaman"};
inline constexpr Text4 reached = {"Impulsi pos. raggiunta", "Pulse position reached", "Pos. d'impulsion atteint",
                                  "Pulse Pozisyonuna ulaşıldı"};
} // namespace axis_eletric_set_texts
