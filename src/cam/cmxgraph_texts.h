/*
 * Holds the graph's title and its full-store message in four languages, from which text_now picks
 * at use.
 */
#pragma once
// The cam graph's texts.
#include "widgets/text4.h"

namespace cmxgraph_text {
inline constexpr Text4 title{"CAMMA", "CAM", "CAM", "CAM"};
inline constexpr Text4 overflow{"Error Num Point OverFlow", "Error Num Point OverFlow", "Error Num Point OverFlow",
                                "Error Num Point OverFlow"};
} // namespace cmxgraph_text
