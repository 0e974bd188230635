#pragma once
// The braking resistor's texts, shared by its page and the printed list (the
// group box and the resistance share one text).
#include "widgets/text4.h"

namespace resistenza_fren_texts {
inline constexpr Text4 braking_resistor = {"Resist. Frenatura", "Braking Resistor", "Résisatnce Freinage", "Frenleme Direnci"};
inline constexpr Text4 nominal_power = {"Potenza Nominale", "Nominal Power", "Puissance Nominale", "Nominal Güç"};
inline constexpr Text4 overload_time = {"Tempo Sovracarico", "Overload Time", "Temps Surcharge", "Aşırı yük Zamanı"};
} // namespace resistenza_fren_texts
