#pragma once
// The main speed page: the source of the main speed reference and its values.
#include "pages/control/redrawing_page.h"

extern RedrawingPage Frame_main_speed;
