#include "pages/page_registry.h"

#include "app/page_tree.h"
#include "pages/cam/frm_cam_aggancio.h"
#include "pages/cam/frm_cam_elettronica.h"
#include "pages/cam/frm_cam_home_position.h"
#include "pages/cam/frm_cam_set.h"
#include "pages/cam/frm_cam_sgancio.h"
#include "pages/control/block_rec.h"
#include "pages/control/control_pages.h"
#include "pages/control/frm_aux_speed.h"
#include "pages/control/frm_axis_el_type_ratio.h"
#include "pages/control/frm_axis_eletric_set.h"
#include "pages/control/frm_home_position.h"
#include "pages/control/frm_main_speed.h"
#include "pages/control/frm_pos_quote_cicliche.h"
#include "pages/control/frm_pos_quote_select.h"
#include "pages/control/frm_pos_sensor.h"
#include "pages/control/frm_pos_var.h"
#include "pages/control/frm_torque.h"
#include "pages/drive/frm_field_bus.h"
#include "pages/drive/frm_filtro_notch.h"
#include "pages/drive/frm_fpb_iq.h"
#include "pages/drive/frm_input.h"
#include "pages/drive/frm_input_modbus.h"
#include "pages/drive/frm_limiti.h"
#include "pages/drive/frm_mem_alarm.h"
#include "pages/drive/frm_modo_allarmi.h"
#include "pages/drive/frm_monitor_dati.h"
#include "pages/drive/frm_motor_brake.h"
#include "pages/drive/frm_motore.h"
#include "pages/drive/frm_out_analog.h"
#include "pages/drive/frm_pid_cor.h"
#include "pages/drive/frm_pid_pos_alarm.h"
#include "pages/drive/frm_pid_vel.h"
#include "pages/drive/frm_rampe.h"
#include "pages/drive/frm_resistenza_fren.h"
#include "pages/drive/frm_setup_avanzato.h"
#include "pages/drive/frm_soglie_tensione.h"
#include "pages/drive/frm_speed_emerg.h"
#include "pages/drive/frm_taglia_drive.h"
#include "pages/drive/frm_test_i2t.h"
#include "pages/drive/input_rows.h"

#include <utility>

void install_pages()
{
    const std::pair<int, PageOps*> built[] = {
        {0, &Frame_monitor_dati},
        {1, &Frame_motore},
        {2, &Frame_set_control},
        {3, &Frame_control_speed},
        {4, &Frame_main_speed},
        {5, &Frame_aux_speed},
        {6, &Frame_rampe},
        {7, &Frame_speed_emerg},
        {8, &Frame_torque},
        {9, &Frame_control_position},
        {10, &Frame_pos_quote_select},
        {11, &Frame_pos_quote_cicliche},
        {12, &Frame_home_position},
        {13, &Frame_pos_var},
        {14, &Frame_pos_sensor},
        {15, &Frame_control_axis_eletric},
        {16, &Frame_axis_eletric_set},
        {17, &Frame_axis_el_type_ratio},
        {18, &Frame_cam_elettronica},
        {19, &Frame_cam_aggancio},
        {20, &Frame_cam_sgancio},
        {21, &Frame_cam_home_position},
        {22, &Frame_cam_set},
        {23, &Frame_out_analog},
        {24, &Frame_input},
        {25, &Frame_input_modbus},
        {26, &Frame_setup_avanzato},
        {27, &Frame_pid_vel},
        {28, &Frame_pid_cor},
        {29, &Frame_pid_pos_alarm},
        {30, &Frame_mem_alarm},
        {31, &Frame_modo_allarmi},
        {32, &Frame_limiti},
        {33, &Frame_filtro_notch},
        {34, &Frame_FPB_iq},
        {35, &Frame_field_bus},
        {36, &Frame_motor_brake},
        {37, &Frame_taglia_drive},
        {38, &Frame_test_I2t},
        {39, &Frame_soglie_tensione},
        {40, &Frame_resistenza_fren},
    };
    for (const auto& [record, ops] : built)
        page_records[record].ops = ops;
    blocks_dat_init();
    install_input_pages_refresh();
}
