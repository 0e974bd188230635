#pragma once
// The speed-regulator page: the three gains of the speed loop.
#include "pages/page_pattern.h"

extern ParamPage Frame_pid_vel;

// Reloads the page's frame of `set` (the tuning window, after it changed the gains).
void frm_pid_vel_refresh(uint8_t set);
