#pragma once
// A page of position targets in the shared target grid: each frame draws its
// own image's targets and floats its editors over the selected cell; while the
// live drive does not answer, the live grid is grey and offers no editor.
#include "pages/page_pattern.h"

class TargetPage : public ParamPage
{
public:
    using ParamPage::ParamPage;

protected:
    void draw_cell(PageFrame& frame, const PageItem& grid, Canvas& canvas, int col, int row,
                   const CanvasRect& rect) override;
    bool editors_hidden(const PageFrame& frame, const PageItem& grid) const override;

    // The targets the grid shows in the image of `set`.
    virtual position_target* targets(uint8_t set) const = 0;
    // How many rows from the first are in use, shaded with black values; the
    // others are white with grey values. -1: every row white with black values.
    virtual int rows_in_use(uint8_t /*set*/) const { return -1; }
};

// The two hosts of the target grid's editors: turns, and any other column.
extern const EditorHost target_hosts[2];
// The editor over a cell of the targets `targets` of the image of `set`.
GridEdit target_edit(uint8_t set, position_target* targets, int col, int row);
