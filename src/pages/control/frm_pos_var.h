#pragma once
// The positioner variables page: profile, target end and restart, automatic
// recovery, target speed and the position-reached signal.
#include "pages/page_pattern.h"

class PositionerVariablesPage : public ParamPage
{
public:
    PositionerVariablesPage();

protected:
    void choosing(PageFrame& frame, const PageItem& item, int index) override;
};

extern PositionerVariablesPage Frame_pos_var;
