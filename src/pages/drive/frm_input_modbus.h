#pragma once
// The Modbus inputs page: where the drive takes the state of each input
// I.0 .. I.9 from (series, parallel, external or the Modbus register).
#include "pages/page_pattern.h"

class InputModbusPage : public ParamPage
{
public:
    InputModbusPage();

protected:
    void access_applied(PageFrame& frame, const Access3& flags) override;
};

extern InputModbusPage Frame_input_modbus;

// Reloads the page's frame of `set` (the tuning window, after it changed the live image).
void frm_input_modbus_refresh(uint8_t set);
