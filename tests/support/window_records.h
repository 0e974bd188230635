#pragma once
// What the windows keep for the whole program's life, put back as a fresh
// start has it: open messages and the tests' hooks, what a closed window owed
// the drive's return, the clock a tell is read by, the language and settings
// (where the file goes, whether a failed save was told), the access code, the
// main window's inputs and hooks, the mouse; the link records with it.
#include "app/access_code.h"
#include "app/file_dialog.h"
#include "app/form_load_data_drive.h"
#include "app/form_load_motor_br.h"
#include "app/form_tar_resolv.h"
#include "app/main_commands.h"
#include "app/main_hooks.h"
#include "app/modal.h"
#include "app/reading_time.h"
#include "app/return_duties.h"
#include "pages/control/pos_test_runner.h"
#include "link/dialogs/settings_save.h"
#include "support/link_gates.h"
#include "support/program_files.h"
#include "widgets/message_box.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMessageBox>

inline void reset_window_records()
{
    // A message a test left open is answered; the boxes and dialogs are the real ones again.
    while (answer_held_message(QMessageBox::Ok)) {
    }
    set_modal_message_hook({});
    set_dialog_hook({});
    set_file_dialog_hook({});
    set_message_hook({});
    fresh_link_start();
    forget_return_duties();
    set_reading_clock({});
    forget_handed_run();
    forget_test_params();
    tar_resolv_running = 0;
    // The editors' data are as a fresh start finds them: nothing modified.
    motor_modified = 0;
    file_modified = 0;
    virtual_inputs = 0;
    main_hooks = {};
    access_code.clear();
    forget_access_refusals();
    // No settings file until a test gives the program a folder, and no run of
    // failed saves told: the next failure is told.
    program_files_in({});
    settings_save_failure({});
    // A move to where the last test left the mouse would be no move at all.
    QCursor::setPos(-100, -100);
    QCoreApplication::processEvents();
}
