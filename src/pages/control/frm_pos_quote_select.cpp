/*
 * Shows the four selection targets as a grid with in-place editors below the choice of their type.
 * The base class reaches the data through targets, the editors through select_edit; both must name
 * the same array.
 */
#include "pages/control/frm_pos_quote_select.h"

#include "pages/texts/pos_quote_select_texts.h"
#include "widgets/target_grid.h"

namespace {

using namespace pos_quote_select_texts;
const Text4 type = {"Tipo Quota", "Type Posit.", "Type Posit.", "Pozisyon Tipi"};

// Runs for each cell to be edited and binds it to the selection list of the image on view.
GridEdit select_edit(uint8_t set, int col, int row)
{
    return target_edit(set, drive_image[set].quote_select, col, row);
}

// The type only with the power stage off; the targets whenever connected.
const PageItem select_items[] = {
    group("GroupBox_quote_selezione", title),
    combo(assolut_relativ_select, "assolut_relativ", Access::stopped_only, type, type_items),
    grid("StringGrid_pos_dati", target_grid_widths, 5, target_grid_row_height, Access::always)
        .fixed(1, 1)
        .editors(target_hosts, select_edit),
    end_group(),
};

} // namespace

SelectionTargetsPage Frame_pos_quote_select;

SelectionTargetsPage::SelectionTargetsPage()
    : TargetPage("Frame_pos_quote_select", {485, 265}, select_items)
{
}

position_target* SelectionTargetsPage::targets(uint8_t set) const
{
    return drive_image[set].quote_select;
}
