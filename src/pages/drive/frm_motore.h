#pragma once
// The motor page: the motor's data of the motor record (w172..w183) on two
// tabs, with the motor's and the resolver's poles chosen from lists. The
// resolver calibration reloads its live frame after it has taken its results.
#include "pages/page_pattern.h"

class TFrame_motore : public ParamPage
{
public:
    TFrame_motore();

protected:
    void build(PageFrame& frame) override;
    void refreshed(PageFrame& frame) override;
    void relabelled(PageFrame& frame) override;
    void access_applied(PageFrame& frame, const Access3& flags) override;
    // The shown tab reloads the pole lists with its fields.
    void sheet_shown(PageFrame& frame, const PageItem& tab) override;

private:
    // The user chose item `index` of pole list `list` (0 motor, 1 resolver).
    void ComboBox_poliChange(uint8_t set, std::size_t list, int index);
};

extern TFrame_motore Frame_motore;

// Reloads the page's frame of `set`; nothing when it does not exist.
void frm_motore_refresh(uint8_t set);
