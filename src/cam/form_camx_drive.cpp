// The cam editor and the images: the send button's state, the modified mark,
// the send through the send window, the live image taking what reached the
// drive, and what the window leaves behind when it closes.
#include "cam/form_camx.h"

#include "app/form_load_data_drive.h"
#include "app/modal.h"
#include "app/send_commands.h"
#include "cam/cam_graph_settings.h"
#include "cam/camx_texts.h"
#include "link/dialogs/settings_save.h"
#include "link/frame_n.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "widgets/message_box.h"
#include "widgets/stbarx.h"
#include "widgets/ui_language.h"

#include <QToolButton>
#include <array>
#include <cstring>
#include <optional>

namespace {

constexpr std::uint16_t panel_modified = 2;

// The link is up and the drive speaks the program's data version.
bool link_up_equal()
{
    return port_open.load() && tx_state.load() == thread_run && link_flags.A.test(flag_a::full_access);
}

// The link runs, the drive answers and its data have been taken over.
bool drive_data_ready()
{
    return tx_state.load() == thread_run && link_flags.A.test(flag_a::drive_answers)
        && link_flags.B.test(flag_b::image_taken);
}

bool status_has(std::uint16_t bit)
{
    return (stato_drive.load().status & bit) != 0;
}

bool tables_differ(const cam_table& a, const cam_table& b)
{
    return std::memcmp(&a, &b, sizeof(cam_table)) != 0;
}

// The table the last transfer carried, once that transfer was the cam
// table's, the drive has reported its end and is no longer busy: what the
// send window took from the working copy when its button was pressed, not
// what the copy holds now.
std::optional<cam_table> finished_cam_transfer()
{
    if (xfer_started.load() == 0 || status_has(status_bit::busy))
        return std::nullopt;
    std::array<std::uint8_t, sizeof(cam_table)> bytes{};
    const bool finished = xfer_state.update([&bytes](const _Xfer_State& x) {
        if (x.sub != sub::cam_block || x.total != bytes.size() || x.progress_end == 0 || x.progress < x.progress_end)
            return false;
        std::memcpy(bytes.data(), x.block.data(), bytes.size());
        return true;
    });
    if (!finished)
        return std::nullopt;
    swap_words(bytes.data(), bytes.size());
    cam_table sent;
    std::memcpy(&sent, bytes.data(), sizeof sent);
    return sent;
}

} // namespace

cam_table TForm_Camx::table_from_image() const
{
    cam_table table = drive_image[set_].cam_table;
    if (table.num_punti < 16 || table.num_punti > 256)
        table.num_punti = table.num_punti < 16 ? 16 : 256;
    return table;
}

void TForm_Camx::take_image_table()
{
    cam_edit = table_from_image();
    cam_modified = 0;
    cam_repaired = cam_edit.num_punti != drive_image[set_].cam_table.num_punti ? 1 : 0;
}

// ---- the monitor ---------------------------------------------------------------------

void TForm_Camx::Timer_monitorTimer()
{
    camx_update_send_button();
    camx_monitor_modified();
}

void TForm_Camx::camx_update_send_button()
{
    const bool allowed = link_up_equal() && !status_has(status_bit::power_on);
    if (BitBtn_cam_send->isEnabled() != allowed)
        BitBtn_cam_send->setEnabled(allowed);
}

void TForm_Camx::camx_monitor_modified()
{
    if (set_ == image_file) {
        if (Form_load_data_drive == nullptr || file_modified != 0
            || !tables_differ(cam_edit, drive_image[image_file].cam_table))
            return;
        file_modified = 1;
        Form_load_data_drive->drive_show_modified();
        stbar->paint_panel(panel_modified);
        return;
    }
    if (!drive_data_ready())
        return;
    cam_table& live = drive_image[image_live].cam_table;
    if (cam_modified != 0) {
        const std::optional<cam_table> sent = finished_cam_transfer();
        if (!sent)
            return;
        // The live image takes what the drive took; an edit made meanwhile
        // keeps the copy modified.
        live = *sent;
        xfer_started = 0;
        cam_repaired = 0;
        cam_modified = tables_differ(cam_edit, live) ? 1 : 0;
        set_reload_enabled(cam_modified != 0);
    } else {
        // A count the editor brought into range is no edit of the user's.
        if (!tables_differ(cam_edit, table_from_image()))
            return;
        cam_modified = 1;
        set_reload_enabled(true);
    }
    stbar->paint_panel(panel_modified);
}

// ---- send --------------------------------------------------------------------------

void TForm_Camx::BitBtn_cam_sendClick()
{
    if (!link_up_equal())
        return;
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    xfer_started = 0;
    send_cam_to_drive(this, cam_edit);
}

// ---- closing -------------------------------------------------------------------------

bool TForm_Camx::close_allowed()
{
    if (set_ != image_live || cam_modified == 0 || !drive_data_ready())
        return true;
    return show_message({this, QMessageBox::Question, message_title(ui_language()),
                         text_now(camx_text::quit_question), QMessageBox::Yes | QMessageBox::No})
        == QMessageBox::Yes;
}

void TForm_Camx::close_steps()
{
    closed = true;
    Timer_monitor.stop();
    ready = false;
    if (set_ == image_file)
        drive_image[image_file].cam_table = cam_edit;
    report_settings_save(this, cam_graph_settings_close(set_dat));
}
