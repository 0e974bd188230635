#pragma once
// The ramps page: acceleration and deceleration for each direction, the jerk
// of the S-shaped ramps, the two enables, and a picture of the profile that
// follows each bar.
#include "pages/page_pattern.h"

#include <array>

class QLabel;

class RampsPage : public ParamPage
{
public:
    RampsPage();

    // The profile picture of the frame of `set`; null without one.
    QLabel* picture(uint8_t set) const;

protected:
    void build(PageFrame& frame) override;
    void refreshed(PageFrame& frame) override;
    void changed(PageFrame& frame, const PageItem& item) override;
    void sheet_shown(PageFrame& frame, const PageItem& tab) override;
    void focused(PageFrame& frame, const PageItem& item, bool in) override;

private:
    // What the picture of a set shows: the direction and the rates drawn.
    struct Preview {
        uint8_t dir = 1;
        uint16_t acc = 0;
        uint16_t dec = 0;
    };
    void take_direction(uint8_t set, uint8_t dir);
    void draw(uint8_t set, uint8_t highlight);

    std::array<Preview, 2> preview_{};
};

extern RampsPage Frame_rampe;
