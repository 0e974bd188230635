#pragma once
// The cam homing page: the homing method of the cam axis and its home
// position, speeds and acceleration. The method list offers 32 methods whose
// numbers are not their item indexes.
#include "pages/page_pattern.h"

class TFrame_cam_home_position : public ParamPage
{
public:
    TFrame_cam_home_position();

protected:
    QStringList choice_items(const PageItem& item, uint8_t set, uint8_t language) const override;
};

extern TFrame_cam_home_position Frame_cam_home_position;
