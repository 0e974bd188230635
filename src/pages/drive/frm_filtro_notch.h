#pragma once
// The notch-filter page: its switch, centre frequency and R factor.
#include "pages/drive/filter_page.h"

extern FilterPage Frame_filtro_notch;
