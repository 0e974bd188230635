#pragma once
// The advanced setup page: the encoder output's resolution (as many as the
// motor's speed allows) and the feedback direction, with the drive's size,
// voltage class and firmware version shown while the drive answers.
#include "pages/page_pattern.h"

class TFrame_setup_avanzato : public ParamPage
{
public:
    TFrame_setup_avanzato();

    // How many of the four resolutions a motor allows (2, 3 or 4).
    static int resolutions_offered(const _Dati_Drive& image);

protected:
    QStringList choice_items(const PageItem& item, uint8_t set, uint8_t language) const override;
    // Blanks the drive's data on the live frame when the link goes, fills it when it returns.
    void tick(PageFrame& frame) override;
};

extern TFrame_setup_avanzato Frame_setup_avanzato;
