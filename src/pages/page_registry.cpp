#include "pages/page_registry.h"

#include "app/page_tree.h"
#include "pages/drive/frm_motore.h"
#include "pages/drive/frm_pid_cor.h"
#include "pages/drive/frm_pid_pos_alarm.h"
#include "pages/drive/frm_pid_vel.h"

#include <utility>

void install_pages()
{
    const std::pair<int, PageOps*> built[] = {
        {1, &Frame_motore},
        {27, &Frame_pid_vel},
        {28, &Frame_pid_cor},
        {29, &Frame_pid_pos_alarm},
    };
    for (const auto& [record, ops] : built)
        page_records[record].ops = ops;
}
