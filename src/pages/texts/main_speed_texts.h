/*
 * Collects the wording of the speed reference: its sources, the internal speeds, and the options
 * that belong to the jog and frequency sources. Every text carries Italian, English, French and
 * Turkish in that order. source_items names the alternatives, and jog_items and freq_items refine
 * two of them.
 */
#pragma once
// Texts of the main speed reference, shared by its page and the printed list.
#include "widgets/text4.h"

namespace main_speed_texts {
inline constexpr Text4 main_speed = {"Velocità Principale", "Main Speed", "Vitesse Principal", "Ana Hız"};
// By index: 0 analog, 1 internal, 2 jog, 3 motor potentiometer, 4 frequency. A new source belongs
// at the end, since an insertion would renumber those after it.
inline constexpr Text4 source_items[] = {
    {"Analogica", "Analog", "Analogique", "Analog"},
    {"Interna", "Inside", "Intérieure", "Dahili"},
    {"Jog", "Jog", "Jog", "Jog"},
    {"Motopotenz.", "Motop.", "Motopotent.", "Motop."},
    {"Frequenza", "Frequency", "Fréquence", "Frekans"},
};
inline constexpr Text4 reverse = {"Inverti Velocità", "Reverse Speed", "Inverser Vitesse", "Ters Hız"};
// The four internal speeds are separate constants numbered from 1, so code picks them by name and
// not by a zero-based index.
inline constexpr Text4 inside_1 = {"Velocità Interna 1", "Inside Speed 1", "Vitesse Intérieure 1", "Dahili Hız 1"};
inline constexpr Text4 inside_2 = {"Velocità Interna 2", "Inside Speed 2", "Vitesse Intérieure 2", "Dahili Hız 2"};
inline constexpr Text4 inside_3 = {"Velocità Interna 3", "Inside Speed 3", "Vitesse Intérieure 3", "Dahili Hız 3"};
inline constexpr Text4 inside_4 = {"Velocità Interna 4", "Inside Speed 4", "Vitesse Intérieure 4", "Dahili Hız 4"};
inline constexpr Text4 jog_mode = {"Modo Jog", "Jog Mode", "Mode Jog", "Jog Modu"};
inline constexpr Text4 jog_items[] = {
    {"Tasti", "Keys", "Boutons", "Dügme"},
    {"Input Esterni", "External Inputs", "Entrées Extérieures", "Harici Girişler"},
};
inline constexpr Text4 motopot = {"Velocità Motopotenz.", "Motopotent. Speed", "Vitesse Motopot.",
                                  "Motopotent. Hız"};
inline constexpr Text4 freq_items[] = {
    {"Canale A - B", "Channel A - B", "Canal A - B", "Kanal A - B"},
    {"Frequenza Direzione", "Freqency Direction", "Fréquence Direction", "Frekans Yönü"},
};
} // namespace main_speed_texts
