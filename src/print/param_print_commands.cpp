/*
 * Carries a print or preview command from the printer check to the finished list, and installs the
 * main window's print hooks. Printers, section choice and preview flag travel in the global
 * prw_main: start-up clears it, the section dialog works on it and the list is built from it. For
 * the live image the alarm history is requested before the dialog runs and taken into the image
 * once it is accepted.
 */
#include "print/param_print_commands.h"

#include "app/files/data_files.h"
#include "app/main_hooks.h"
#include "app/modal.h"
#include "link/frames.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/tx_queue.h"
#include "print/param_list.h"
#include "print/print_list.h"
#include "print/print_preview.h"
#include "print/print_range_dialog.h"
#include "print/print_select_dialog.h"
#include "widgets/message_box.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"

namespace {

const Text4 no_printer_text = {"Nessuna Stampante Rilevata !", "No Printer Present !",
                               "Pas d’Imprimante Détectée", "Mevcut Yazıcı Yok !"};

void print_start()
{
    // Clears the whole job, so it has to come before the printers are read into it.
    prw_main = {};
    read_system_printers(prw_main);
}

// Asks each open print window to close and tells whether there was one.
bool close_print_windows()
{
    bool was_open = false;
    for (QWidget* window : std::initializer_list<QWidget*>{Form_printer_data, Form_Set_Print, Form_print_preview}) {
        if (window != nullptr) {
            window->close();
            was_open = true;
        }
    }
    return was_open;
}

} // namespace

void print_param_command(QWidget* parent, std::uint8_t preview, std::uint8_t image_set)
{
    _Prw_Dat& job = prw_main;
    // Read afresh: a printer installed after start-up is taken at once.
    read_system_printers(job);
    if (job.printer_count == 0) {
        show_message({parent, QMessageBox::Warning, message_title(ui_language()), text_now(no_printer_text),
                      QMessageBox::Ok});
        return;
    }
    const bool live = image_set == image_live;
    if (live)
        drive_file_name.clear();
    job.preview = preview;
    // The history rows show the drive's history of now; the answer comes
    // while the dialog is open. The request is the dialog's own: still
    // queued when it closes, it is of no use any more.
    if (live && link_flags.A.test(flag_a::full_access)) {
        const Owned_Frames own(Owner::print_dialog);
        request_alarm_history();
    }
    {
        TForm_Set_Print dialog(job, parent);
        const int result = run_dialog(dialog);
        // Done before the result is looked at, so that cancelling also drops a request still
        // queued.
        withdraw_window_frames(Owner::print_dialog);
        if (result != QDialog::Accepted)
            return;
    }
    // Any image_set other than the live one prints the file image.
    _Dati_Drive& image = drive_image[live ? image_live : image_file];
    // Has to follow the dialog, which gives the answer time to arrive, and precede the building of
    // the list.
    if (live)
        take_alarm_history(image);
    print_param_list(image, job.section_mask, job.preview, live ? QString() : QString::fromStdString(drive_file_name.string()),
                     parent);
}

void install_print_commands()
{
    main_hooks.print_param_command = print_param_command;
    main_hooks.print_start = print_start;
    main_hooks.print_close = free_print_list;
    main_hooks.close_print_windows = close_print_windows;
}
