#pragma once
// Texts of the notch filter, shared by its page and the printed list.
#include "widgets/text4.h"

namespace notch_texts {
inline constexpr Text4 freq_notch = {"Frequenza Notch", "Notch Frequency", "Fréquence Notch", "Notch Frekans"};
inline constexpr Text4 r_notch = {"R-Notch", "R-Notch", "R-Notch", "R-Notch"};
inline constexpr Text4 enable_notch = {"Abilita Notch", "Enable Notch", "Activer Notch", "Notch Enable"};
} // namespace notch_texts
