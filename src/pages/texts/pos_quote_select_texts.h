#pragma once
// Texts of the selection targets, shared by their page, the cyclic targets
// page and the printed list.
#include "widgets/text4.h"

namespace pos_quote_select_texts {
inline constexpr Text4 title = {"Quote Selezione", "Selection Pos.", "Cotes Sélection", "Pozisyon Seçimi"};
inline constexpr Text4 type_items[] = {
    {"Assoluta", "Absolute", "Absolue", "Kesin"},
    {"Relativa", "Relative", "Rélative", "Bağıntılı"},
};
} // namespace pos_quote_select_texts
