#pragma once
// The chart's messages.
#include "widgets/text4.h"

inline constexpr Text4 text_too_many_channels = {"Errore numero diagram, max: ", "Errore numero diagram, max: ",
                                                 "Errore numero diagram, max: ", "Errore numero diagram, max: "};
inline constexpr Text4 text_wrong_value_count = {"Error Diagram Num. Dat", "Error Diagram Num. Dat",
                                                 "Error Diagram Num. Dat", "Error Diagram Num. Dat"};
