#pragma once
// The auxiliary speed page: its enable, what it is, and its values.
#include "pages/control/redrawing_page.h"

extern RedrawingPage Frame_aux_speed;
