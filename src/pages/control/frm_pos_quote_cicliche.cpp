/*
 * Shows the sixteen cyclic targets of a drive image in a scrolling grid with in-place editors,
 * above the settings of the sequence. The item table builds the controls; build then shrinks the
 * grid to a window of nine targets. A 30 ms tick keeps selection and editor inside the visible
 * rows and repaints when the count in use changes. The count last drawn is remembered for each
 * image, and refreshed spoils it to force a repaint.
 */
#include "pages/control/frm_pos_quote_cicliche.h"

#include "app/page_frame.h"
#include "pages/texts/pos_quote_cicliche_texts.h"
#include "pages/texts/pos_quote_select_texts.h"
#include "widgets/drawn_grid.h"
#include "widgets/target_grid.h"

#include <QScrollBar>

namespace {

using namespace pos_quote_cicliche_texts;
using pos_quote_select_texts::type_items;
const Text4 type = {"Tipo Quota", "Type Posit.", "Type Posit.", "Pozisyon Tipi"};

constexpr int target_rows = 16;
constexpr int rows_shown = 10; // the header and nine targets; the rest scroll

GridEdit cyclic_edit(uint8_t set, int col, int row)
{
    return target_edit(set, drive_image[set].quote_cicliche, col, row);
}

// The choices and the count in use only with the power stage off; the cycles
// and the targets whenever connected.
const PageItem cyclic_items[] = {
    group("GroupBox_quote_cicliche", title),
    combo(modo_quote_cicliche, "modo_quote_cicliche", Access::stopped_only, mode, mode_items),
    side_by_side(),
    combo(pos_cl_type, "pos_cl_type", Access::stopped_only, cycles_mode, cycles_items),
    field(&_Dati_Drive::cnt_cicli, "cnt_cicli", 0, 1, 65530, Access::always, max_cycles),
    end_group(),
    side_by_side(),
    combo(assolut_relativ_cicliche, "assolut_relativ", Access::stopped_only, type, type_items),
    field(&_Dati_Drive::index_quote_cl, "index_quote_cl", 0, 1, 16, Access::stopped_only, index_label),
    end_group(),
    grid("StringGrid_pos_dati", target_grid_widths, target_rows + 1, target_grid_row_height, Access::always)
        .fixed(1, 1)
        .editors(target_hosts, cyclic_edit),
    timer(30),
    end_group(),
};

DrawnGrid* grid_of(const PageFrame& frame)
{
    return frame.findChild<DrawnGrid*>(QStringLiteral("StringGrid_pos_dati"));
}

} // namespace

CyclicTargetsPage Frame_pos_quote_cicliche;

CyclicTargetsPage::CyclicTargetsPage()
    : TargetPage("Frame_pos_quote_cicliche", {499, 409}, cyclic_items)
{
}

position_target* CyclicTargetsPage::targets(uint8_t set) const
{
    return drive_image[set].quote_cicliche;
}

int CyclicTargetsPage::rows_in_use(uint8_t set) const
{
    return drive_image[set].index_quote_cl;
}

void CyclicTargetsPage::build(PageFrame& frame)
{
    // Sixteen targets do not fit the page: the grid scrolls.
    DrawnGrid* grid = grid_of(frame);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The height is ten rows plus the frame above and below; the width grows by the scroll bar, so
    // the columns keep their full width.
    grid->setFixedSize(grid->width() + grid->verticalScrollBar()->sizeHint().width(),
                       rows_shown * target_grid_row_height + 2 * grid->frameWidth());
}

// Stores the complement of the count, which can never equal the count itself: 16 becomes 65519.
// The comparison in tick therefore fails once and the grid is repainted.
void CyclicTargetsPage::refreshed(PageFrame& frame)
{
    // The next tick draws the rows in use anew.
    last_seen_[frame.set()] = static_cast<uint16_t>(~drive_image[frame.set()].index_quote_cl);
}

void CyclicTargetsPage::tick(PageFrame& frame)
{
    const uint8_t set = frame.set();
    DrawnGrid* grid = grid_of(frame);
    // The fully visible data rows.
    const QRect view = grid->viewport()->rect();
    // Stays at -1 while no data row is wholly visible; the tests for first > 0 below then leave
    // the selection alone.
    int first = -1;
    int last = -1;
    for (int row = 1; row <= target_rows; ++row) {
        const bool whole = view.contains(grid->visualRect(grid->model()->index(row, 1)));
        if (first < 0) {
            if (whole)
                first = last = row;
        } else if (whole) {
            last = row;
        } else {
            // Visible rows follow one another, so the first one that is cut off after them ends
            // the search.
            break;
        }
    }
    // Scrolling drags the selection, and the editor with it.
    const int row = grid->currentRow();
    const int col = grid->currentColumn();
    // With rows 4 to 12 wholly visible, a selection on row 2 moves to row 4 and one on row 15
    // moves to row 12.
    if (first > 0 && row < first)
        grid->setCurrentCell(first, col);
    else if (first > 0 && row > last)
        grid->setCurrentCell(last, col);
    else
        for (const EditorHost& host : target_hosts)
            if (auto* panel = frame.findChild<QWidget*>(QLatin1String(host.name)); panel && panel->isVisible())
                panel->move(grid->cell_rect(col, row).translated(grid->pos()).topLeft() + QPoint(2, 2));

    if (drive_image[set].index_quote_cl != last_seen_[set]) {
        last_seen_[set] = drive_image[set].index_quote_cl;
        grid->viewport()->update();
    }
}
