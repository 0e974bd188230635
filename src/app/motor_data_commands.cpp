/*
 * Loads, resets and saves motor records for the main window. Loading and resetting fill
 * motor_edit, copy it to motor_snapshot and then open the motor window on it; saving bypasses both
 * and writes the live image's record.
 */
#include "app/motor_data_commands.h"

#include "app/data_file_load.h"
#include "app/data_file_messages.h"
#include "app/file_dialog.h"
#include "app/files/data_file_texts.h"
#include "app/files/data_files.h"
#include "app/files/settings_file.h"
#include "app/form_load_motor_br.h"
#include "app/modal.h"
#include "link/records/image_defaults.h"
#include "widgets/text4.h"

namespace {

// The main window's two motor dialogs; their titles and folders stay.
FileDialogRequest OpenDialog_open_motor = motor_file_dialog(FileDialogRequest::open);
FileDialogRequest SaveDialog_dati_motor = motor_file_dialog(FileDialogRequest::save);

// Returns only after the dialog has closed; its result is not used.
void show_motor_window(QWidget* parent)
{
    TForm_load_motor_BR window(parent);
    run_dialog(window);
}

} // namespace

bool load_motor_data_command(QWidget* parent)
{
    start_in_folder(OpenDialog_open_motor, motor_dir);
    OpenDialog_open_motor.title = text_now(text_open);
    const QString path = run_file_dialog(parent, OpenDialog_open_motor);
    // On failure the snapshot stays as it was and no window opens.
    if (!load_motor_file(parent, path, motor_edit, SaveDialog_dati_motor))
        return false;
    motor_snapshot = motor_edit;
    show_motor_window(parent);
    return true;
}

void open_default_motor_data_command(QWidget* parent)
{
    init_motor(motor_edit);
    motor_snapshot = motor_edit;
    motor_file_name.clear();
    show_motor_window(parent);
}

void save_motor_data_command(QWidget* parent)
{
    SaveDialog_dati_motor.folder = path_text(motor_dir);
    const QString path = run_file_dialog(parent, SaveDialog_dati_motor);
    if (path.isEmpty())
        return;
    // Copied after the file dialog has returned, so the file gets the values live at that moment,
    // not those from when the command began.
    const _Dati_Motor live = drive_image[image_live].motor;
    if (write_succeeded(parent, write_motor_file(fs_path(path), live)))
        file_information(parent, text_now(text_data_saved) + QString::fromLatin1(text_exclamation));
}
