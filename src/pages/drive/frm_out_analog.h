#pragma once
// The analog outputs page: the signal on each of the drive's two analog outputs.
#include "pages/page_pattern.h"

extern ParamPage Frame_out_analog;
