#pragma once
// The voltage thresholds page (service level): the six DC-bus thresholds in
// the drive's own volts. The drive stores them on the scale of a 460 V drive;
// at 230 V the page shows and takes half the stored value.
#include "pages/page_pattern.h"

extern ParamPage Frame_soglie_tensione;
