#pragma once
// The position-regulator page: the position loop's gain and the
// following-error alarm.
#include "pages/page_pattern.h"

extern ParamPage Frame_pid_pos_alarm;

// Reloads the page's frame of `set` (the tuning window, after it changed the gain).
void frm_pid_pos_alarm_refresh(uint8_t set);
