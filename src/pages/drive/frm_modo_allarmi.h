#pragma once
// The alarm modes page: how the drive reacts to supply and safety faults
// (the alarm mode bits of w22 and three numeric fields).
#include "pages/page_pattern.h"

extern ParamPage Frame_modo_allarmi;
