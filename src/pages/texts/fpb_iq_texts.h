#pragma once
// Texts of the Iq filter, shared by its page and the printed list.
#include "widgets/text4.h"

namespace fpb_iq_texts {
inline constexpr Text4 low_pass = {"Filtro passa basso Iq", "Low pass filter Iq", "Filtre passe-bas Iq",
                                   "Alçak geçiren filtre Iq"};
inline constexpr Text4 enable_iq = {"Abilita filtro Iq", "Enable filter Iq", "Activer filtre Iq", "filter Iq Enable"};
} // namespace fpb_iq_texts
