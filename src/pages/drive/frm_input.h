#pragma once
// The digital inputs page: the function of each input I.0 .. I.9 in the
// present input configuration, the optional functions switched on, the
// contact types of the limit and home switches, the power-on input mode and
// the input filter time.
#include "pages/page_pattern.h"

class InputPage : public ParamPage
{
public:
    InputPage();

protected:
    void refreshed(PageFrame& frame) override;
    void changed(PageFrame& frame, const PageItem& item) override;
    void access_applied(PageFrame& frame, const Access3& flags) override;
};

extern InputPage Frame_input;
