#pragma once
// The torque page: the torque reference (analog or internal) and its values.
#include "pages/control/redrawing_page.h"

extern RedrawingPage Frame_torque;
