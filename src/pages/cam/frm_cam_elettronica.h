#pragma once
// The cam operation page: the cam's basic configuration, the readings the
// drive measures while the cam runs, and the phase shift sent on request.
#include "pages/page_pattern.h"

// The percentage of the compensated slave modulus over the measured one,
// "-- %" while the measured modulus is 0 or below.
QString cam_modulus_percent(int32_t measured, int32_t compensated);

class TFrame_cam_elettronica : public ParamPage
{
public:
    TFrame_cam_elettronica();

protected:
    bool clicked(PageFrame& frame, const PageItem& item, bool on) override;
    void refreshed(PageFrame& frame) override;
    void access_applied(PageFrame& frame, const Access3& flags) override;
    void changed(PageFrame& frame, const PageItem& item) override;
    void tick(PageFrame& frame) override;

private:
    // "Numero Camme" is editable only for an acyclic cam, and then by its class.
    void num_cam_access(PageFrame& frame, const Access3& flags);

    // The tick of the last status request, shared by both frames.
    uint32_t last_request_ = 0;
};

extern TFrame_cam_elettronica Frame_cam_elettronica;
