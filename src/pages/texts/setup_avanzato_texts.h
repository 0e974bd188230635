/*
 * Carries the labels of the advanced settings and the encoder resolution choices, in Italian,
 * English, French and Turkish order.
 */
#pragma once
// Texts of the advanced setup, shared by its page and the printed list.
#include "widgets/text4.h"

namespace setup_avanzato_texts {
inline constexpr Text4 precision = {"Risoluzione Encoder", "Encoder Precision", "Résolution Encodeur",
                                    "Encoder Çıkış Puls"};
// The numbers are display texts, equal in all four languages. Each step is four times the one
// before: index 0 is 256, and index 2 is 256 x 4 x 4 = 4096.
inline constexpr Text4 resolutions[] = {
    {"256", "256", "256", "256"},
    {"1024", "1024", "1024", "1024"},
    {"4096", "4096", "4096", "4096"},
    {"16384", "16384", "16384", "16384"},
};
inline constexpr Text4 reverse = {"Inverti feedback", "Reverse feedback", "Inverser réaction", "Ters feedback"};
inline constexpr Text4 current_size = {"Taglia Corrente", "Current Size", "Taille Courant", "Akım Boyutu"};
inline constexpr Text4 voltage_size = {"Taglia Tensione", "Voltage Size", "Taille Tension", "Voltaj Oranı"};
inline constexpr Text4 software = {"Software Drive", "Software Drive", "Software Drive", "Software Drive"};
inline constexpr Text4 version_word = {"Versione", "Version", "Version", "Sürüm"};
} // namespace setup_avanzato_texts
