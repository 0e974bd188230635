#pragma once
// The emergency speed page: how the drive stops on an emergency, with the one
// value of the chosen stop mode.
#include "pages/page_pattern.h"

extern ParamPage Frame_speed_emerg;
