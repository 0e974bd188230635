#pragma once
// The cam settings page: the jog speed and acceleration of the cam axis.
#include "pages/page_pattern.h"

extern ParamPage Frame_cam_set;
