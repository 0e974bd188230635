#pragma once
// The position sensor page: resolver or external encoder, and the encoder's
// pulse counts.
#include "pages/page_pattern.h"

class PositionSensorPage : public ParamPage
{
public:
    PositionSensorPage();

protected:
    void refreshed(PageFrame& frame) override;
    void changed(PageFrame& frame, const PageItem& item) override;
};

extern PositionSensorPage Frame_pos_sensor;

// With the external encoder, brings every target offset and both homing
// offsets of `image` below its reference pulse count; nothing while no pulses
// are counted.
void clamp_target_offsets(_Dati_Drive& image);
