#pragma once
// The electric-axis ratio page: external ratio changes or four internal ratios.
#include "pages/control/redrawing_page.h"

extern RedrawingPage Frame_axis_el_type_ratio;
