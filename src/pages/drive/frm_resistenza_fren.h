#pragma once
// The braking resistor page (service level): resistance, nominal power and
// the overload time the drive allows the resistor.
#include "pages/page_pattern.h"

extern ParamPage Frame_resistenza_fren;
