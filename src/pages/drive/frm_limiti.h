#pragma once
// The limits page: the speed and current limits, the zero-speed detection and
// what digital output 2 signals.
#include "pages/page_pattern.h"

class TFrame_limiti : public ParamPage
{
public:
    TFrame_limiti();

protected:
    // A new output-2 function on the drive makes the main window redraw its outputs.
    void changed(PageFrame& frame, const PageItem& item) override;
};

extern TFrame_limiti Frame_limiti;
