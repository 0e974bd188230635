#pragma once
// The I2t test page: the test's two currents and their durations and, at the
// service level on the live drive, the switch that runs the test.
#include "pages/page_pattern.h"

class TFrame_test_I2t : public ParamPage
{
public:
    TFrame_test_I2t();

protected:
    // The switch starts or stops the test; it stays as it was when nothing could be queued.
    bool clicked(PageFrame& frame, const PageItem& item, bool on) override;
};

extern TFrame_test_I2t Frame_test_I2t;
