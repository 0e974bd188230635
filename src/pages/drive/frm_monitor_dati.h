#pragma once
// The data monitor page: which of ten quantities the drive's display shows.
#include "pages/page_pattern.h"

extern ParamPage Frame_monitor_dati;
