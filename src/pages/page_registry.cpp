/*
 * Ties page records to the objects that carry out their operations. A local table pairs record
 * numbers with PageOps addresses, a loop stores them in page_records, and blocks_dat_init runs
 * last.
 */
#include "pages/page_registry.h"

#include "app/page_tree.h"
#include "pages/control/block_rec.h"
#include "pages/control/control_pages.h"
#include "pages/drive/frm_filtro_notch.h"
#include "pages/drive/frm_fpb_iq.h"
#include "pages/drive/frm_motore.h"
#include "pages/drive/frm_pid_cor.h"
#include "pages/drive/frm_pid_pos_alarm.h"
#include "pages/drive/frm_pid_vel.h"
#include "pages/drive/frm_rampe.h"

#include <utility>

void install_pages()
{
    const std::pair<int, PageOps*> built[] = {
        {1, &Frame_motore},
        {2, &Frame_set_control},
        {3, &Frame_control_speed},
        {6, &Frame_rampe},
        {9, &Frame_control_position},
        {15, &Frame_control_axis_eletric},
        {27, &Frame_pid_vel},
        {28, &Frame_pid_cor},
        {29, &Frame_pid_pos_alarm},
        {33, &Frame_filtro_notch},
        {34, &Frame_FPB_iq},
    };
    // The number is the index itself and gaps are allowed: 6 sets page_records[6].ops, while this
    // loop leaves 4 and 5 alone.
    for (const auto& [record, ops] : built)
        page_records[record].ops = ops;
    blocks_dat_init();
}
