#pragma once
// The field bus page: which bus remotely controls the drive, the drive's own
// Modbus line settings, and the CANopen and Profibus settings.
#include "pages/page_pattern.h"

#include <QString>
#include <cstdint>

class FieldBusPage : public ParamPage
{
public:
    FieldBusPage();

protected:
    void changed(PageFrame& frame, const PageItem& item) override;
};

extern FieldBusPage Frame_field_bus;

// The texts of the Modbus line settings of `set`; empty outside their tables.
QString modbus_baud_text(uint8_t set, uint8_t language);
QString modbus_parity_text(uint8_t set, uint8_t language);
