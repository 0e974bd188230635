#pragma once
// The cam coupling page: how the slave engages the cam, and the phases and
// spaces of the chosen way.
#include "pages/page_pattern.h"

extern ParamPage Frame_cam_aggancio;
