/*
 * Labels the cyclic targets and lists the choices for how they run, in Italian, English, French
 * and Turkish order. The two arrays are independent two-way choices, each with its own label just
 * above it.
 */
#pragma once
// Texts of the cyclic targets, shared by their page and the printed list.
#include "widgets/text4.h"

namespace pos_quote_cicliche_texts {
inline constexpr Text4 title = {"Quote Cicliche", "Cyclic Positions", "Cotes Cycliques", "Devir Pozisyonu"};
inline constexpr Text4 mode = {"Modo quote cicliche", "Cyclic positions mode", "Mode Cotes cycliques",
                               "Devir Pozisyon Modu"};
// Index 0 is manual, 1 automatic.
inline constexpr Text4 mode_items[] = {
    {"Manuale", "Manual", "Manuel", "Manual"},
    {"Automatico", "Automatic", "Automatique", "Otomatik"},
};
inline constexpr Text4 cycles_mode = {"Modo cicli automatici", "Mode automatic cycles", "Cycles automat. de mode",
                                      "Otomatik devir modu"};
// Index 0 is cyclic and 1 acyclic, so zero means repeating here.
inline constexpr Text4 cycles_items[] = {
    {"Ciclico", "Cyclic", "Cyclic", "Devirli"},
    {"Aciclico", "Acyclic", "Acyclic", "Devirsiz"},
};
inline constexpr Text4 max_cycles = {"Max cicli", "Max cycles", "Cycles max", "Maks devir"};
inline constexpr Text4 index_label = {"Indice", "Index", "Index", "İndeks"};
} // namespace pos_quote_cicliche_texts
