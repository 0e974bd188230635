#pragma once
// The cyclic targets page: the sixteen targets the drive runs through in
// turn, how many are in use, and how the sequence runs.
#include "pages/control/target_page.h"

#include <array>

class CyclicTargetsPage : public TargetPage
{
public:
    CyclicTargetsPage();

protected:
    void build(PageFrame& frame) override;
    void refreshed(PageFrame& frame) override;
    void tick(PageFrame& frame) override;
    position_target* targets(uint8_t set) const override;
    int rows_in_use(uint8_t set) const override;

private:
    // The count of targets in use each set's grid was last drawn with.
    std::array<uint16_t, 2> last_seen_{};
};

extern CyclicTargetsPage Frame_pos_quote_cicliche;
