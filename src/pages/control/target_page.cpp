/*
 * Paints the cells of a position-target grid and decides whether its editors show, both from the
 * image the frame displays. Grid row n shows targets[n - 1]; row 0 has no target.
 */
#include "pages/control/target_page.h"

#include "app/page_frame.h"
#include "link/records/link_records.h"
#include "widgets/canvas.h"
#include "widgets/target_grid.h"
#include "widgets/ui_language.h"

namespace {

constexpr uint32_t shaded = 0xCBFEFD; // pale yellow, 0x00BBGGRR

// Only the live image can be silent; the other sets keep their editors with no drive answering.
bool drive_silent(uint8_t set)
{
    return set == image_live && !link_flags.A.test(flag_a::drive_answers);
}

} // namespace

const EditorHost target_hosts[2] = {{"FlowPanel_pos_giri", FieldKind::s16}, {"FlowPanel_dat_grid", FieldKind::u16}};

// Needs row 1 or higher, since row 0 would index before the array. Limits are looked up in the
// set's image on each call.
GridEdit target_edit(uint8_t set, position_target* targets, int col, int row)
{
    const TargetLimits limits = target_limits(drive_image[set], col);
    return {col == 1 ? 0 : 1, target_word(targets[row - 1], col), 0, static_cast<double>(limits.min),
            static_cast<double>(limits.max)};
}

void TargetPage::draw_cell(PageFrame& frame, const PageItem&, Canvas& canvas, int col, int row,
                           const CanvasRect& rect)
{
    const uint8_t set = frame.set();
    TargetCellLook look{color_white, color_black};
    if (row > 0 && col > 0) {
        // With 3 rows in use, rows 1 to 3 are shaded and row 4 is white with grey text; 0 greys
        // them all.
        const int used = rows_in_use(set);
        look.fill = used >= 0 && row <= used ? shaded : color_white;
        look.text = (used < 0 || row <= used) && !drive_silent(set) ? color_black : color_inactive_caption;
    }
    const position_target* target = row > 0 ? &targets(set)[row - 1] : nullptr;
    draw_target_cell(canvas, rect, col, row, target, look, ui_language());
}

bool TargetPage::editors_hidden(const PageFrame& frame, const PageItem&) const
{
    return drive_silent(frame.set());
}
