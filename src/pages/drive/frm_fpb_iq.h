#pragma once
// The current-filter page: the switch and time constant of the low-pass filter on Iq.
#include "pages/drive/filter_page.h"

extern FilterPage Frame_FPB_iq;
