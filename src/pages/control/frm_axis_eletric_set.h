#pragma once
// The electric-axis settings page: master encoder, input 2, phase shift and
// the pulse window of "position reached".
#include "pages/page_pattern.h"

extern ParamPage Frame_axis_eletric_set;
