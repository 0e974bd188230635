#pragma once
// The sources of the inputs under Modbus, shared by their page and the printed list.
#include "widgets/text4.h"

namespace input_modbus_texts {
inline constexpr Text4 source_items[] = {
    {"Serie", "Series", "Série", "Series"},
    {"Parallelo", "Parallel", "Parallèle", "Paralel"},
    {"Esterno", "External", "Extérieur", "Harici"},
    {"Modbus", "Modbus", "Modbus", "Modbus"},
};
} // namespace input_modbus_texts
