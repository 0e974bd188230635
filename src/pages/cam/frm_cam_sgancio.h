#pragma once
// The cam uncoupling page: how the slave leaves a cyclic and an acyclic cam,
// and the deceleration or the target of the chosen way.
#include "pages/page_pattern.h"

extern ParamPage Frame_cam_sgancio;
