#pragma once
// The motor brake page: the drive's control of a motor holding brake and its timing.
#include "pages/page_pattern.h"

class TFrame_motor_brake : public ParamPage
{
public:
    TFrame_motor_brake();

protected:
    // Switching the brake control on the drive redraws the main window's outputs.
    void changed(PageFrame& frame, const PageItem& item) override;
};

extern TFrame_motor_brake Frame_motor_brake;
