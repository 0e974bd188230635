#include "pages/page_registry.h"

#include "app/page_tree.h"
#include "pages/drive/frm_limiti.h"
#include "pages/drive/frm_monitor_dati.h"
#include "pages/drive/frm_motor_brake.h"
#include "pages/drive/frm_motore.h"
#include "pages/drive/frm_out_analog.h"
#include "pages/drive/frm_pid_cor.h"
#include "pages/drive/frm_pid_pos_alarm.h"
#include "pages/drive/frm_pid_vel.h"
#include "pages/drive/frm_resistenza_fren.h"
#include "pages/drive/frm_setup_avanzato.h"
#include "pages/drive/frm_soglie_tensione.h"
#include "pages/drive/frm_speed_emerg.h"
#include "pages/drive/frm_taglia_drive.h"
#include "pages/drive/frm_test_i2t.h"

#include <utility>

void install_pages()
{
    const std::pair<int, PageOps*> built[] = {
        {0, &Frame_monitor_dati},
        {1, &Frame_motore},
        {7, &Frame_speed_emerg},
        {23, &Frame_out_analog},
        {26, &Frame_setup_avanzato},
        {27, &Frame_pid_vel},
        {28, &Frame_pid_cor},
        {29, &Frame_pid_pos_alarm},
        {32, &Frame_limiti},
        {36, &Frame_motor_brake},
        {37, &Frame_taglia_drive},
        {38, &Frame_test_I2t},
        {39, &Frame_soglie_tensione},
        {40, &Frame_resistenza_fren},
    };
    for (const auto& [record, ops] : built)
        page_records[record].ops = ops;
}
