#pragma once
// Texts of the ramps, shared by their page and the printed list.
#include "widgets/text4.h"

namespace rampe_texts {
inline constexpr Text4 ramps = {"Rampe", "Ramps", "Rampes", "Rampalar"};
inline constexpr Text4 enable_s = {"Abilita Rampe S", "Enable Ramp S", "Activer Rampes S", "Rampa S Enable"};
inline constexpr Text4 enable_ramps = {"Abilita Rampe", "Enable Ramp", "Activer Rampes", "Rampa Enable"};
inline constexpr Text4 jerk = {"Jerk", "Jerk", "Jerk", "Jerk"};
} // namespace rampe_texts
