#pragma once
// The selection targets page: the four targets the drive's inputs select.
#include "pages/control/target_page.h"

class SelectionTargetsPage : public TargetPage
{
public:
    SelectionTargetsPage();

protected:
    position_target* targets(uint8_t set) const override;
};

extern SelectionTargetsPage Frame_pos_quote_select;
