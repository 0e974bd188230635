#pragma once
// The analog outputs' texts, shared by their page and the printed list.
#include "widgets/text4.h"

namespace out_analog_texts {
inline constexpr Text4 out_1 = {"Uscita Analogica 1", "Analog Out 1", "Sortie Analogique 1", "Analog Çıkış 1"};
inline constexpr Text4 out_2 = {"Uscita Analogica 2", "Analog Out 2", "Sortie Analogique 2", "Analog Çıkış 2"};
inline constexpr Text4 signal_items[] = {
    {"Riferimento di Velocità", "Speed Reference", "Référence Vitesse", "Hız Kaynagı"},
    {"Riferimento di Corrente", "Current Reference", "Référence Courant", "Akım Reference"},
    {"Velocità Misurata", "Measured Speed", "Vitesse Mesurée", "Ölçülü Hız"},
    {"Corrente Misurata", "Measured Current", "Courant Mesuré", "Ölçülü Akım"},
};
} // namespace out_analog_texts
