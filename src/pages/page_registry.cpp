#include "pages/page_registry.h"

#include "app/page_tree.h"
#include "pages/drive/frm_field_bus.h"
#include "pages/drive/frm_input.h"
#include "pages/drive/frm_input_modbus.h"
#include "pages/drive/frm_mem_alarm.h"
#include "pages/drive/frm_modo_allarmi.h"
#include "pages/drive/frm_motore.h"
#include "pages/drive/frm_pid_cor.h"
#include "pages/drive/frm_pid_pos_alarm.h"
#include "pages/drive/frm_pid_vel.h"
#include "pages/drive/input_rows.h"

#include <utility>

void install_pages()
{
    const std::pair<int, PageOps*> built[] = {
        {1, &Frame_motore},
        {27, &Frame_pid_vel},
        {28, &Frame_pid_cor},
        {29, &Frame_pid_pos_alarm},
        {24, &Frame_input},
        {25, &Frame_input_modbus},
        {30, &Frame_mem_alarm},
        {31, &Frame_modo_allarmi},
        {35, &Frame_field_bus},
    };
    for (const auto& [record, ops] : built)
        page_records[record].ops = ops;
    install_input_pages_refresh();
}
