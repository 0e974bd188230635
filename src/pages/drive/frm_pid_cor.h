#pragma once
// The current-regulator page: the three gains of the current loop (the last
// three words of the motor record).
#include "pages/page_pattern.h"

extern ParamPage Frame_pid_cor;

// Reloads the page's frame of `set` (the tuning window, after it changed the gains).
void frm_pid_cor_refresh(uint8_t set);
