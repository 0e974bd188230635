#pragma once
// The drive size page (service level): the drive's power size chosen from the
// size table and loaded with a button, its mains class, its own I2t values,
// the voltage-fault alarm and the PWM frequency.
#include "pages/page_pattern.h"

class QWidget;

class TFrame_taglia_drive : public ParamPage
{
public:
    TFrame_taglia_drive();

    // The text of cell (col, row) of the size grid in `language`: the header
    // on row 0, size row - 1 below it.
    static QString cell_text(int col, int row, uint8_t language);

protected:
    void build(PageFrame& frame) override;
    void access_applied(PageFrame& frame, const Access3& flags) override;
    QStringList choice_items(const PageItem& item, uint8_t set, uint8_t language) const override;
    bool clicked(PageFrame& frame, const PageItem& item, bool on) override;
    void draw_cell(PageFrame& frame, const PageItem& item, Canvas& canvas, int col, int row,
                   const CanvasRect& rect) override;
    void cell_chosen(PageFrame& frame, const PageItem& item, int col, int row) override;
    void relabelled(PageFrame& frame) override;

private:
    // Stores the grid's current size in word 533 and sends it.
    void load_selected_size(PageFrame& frame);
};

extern TFrame_taglia_drive Frame_taglia_drive;
