#pragma once
// The homing page: the home search on or off, with or without limit switch.
#include "pages/page_pattern.h"

extern ParamPage Frame_home_position;
