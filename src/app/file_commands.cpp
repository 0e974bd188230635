/*
 * Moves whole drive images between data files and memory, one function for each command. Loading
 * and taking the defaults both fill the file image and then show the drive data window, while
 * saving writes the live image and shows no window. The two dialog requests are shared by the
 * commands, and the save request also goes to load_drive_file.
 */
#include "app/file_commands.h"

#include "app/data_file_load.h"
#include "app/data_file_messages.h"
#include "app/file_dialog.h"
#include "app/files/data_file_texts.h"
#include "app/files/data_files.h"
#include "app/files/settings_file.h"
#include "app/form_load_data_drive.h"
#include "app/modal.h"
#include "app/page_tree.h"
#include "link/records/image_defaults.h"
#include "widgets/text4.h"

namespace {

// The main window's two drive dialogs; their titles and folders stay.
const QString drive_filter = QStringLiteral("Inverter files (*.ivt)");
FileDialogRequest OpenDialog_open_drive{FileDialogRequest::open, {}, {}, drive_filter, {}};
FileDialogRequest SaveDialog_dati_drive{FileDialogRequest::save, {}, {}, drive_filter, QStringLiteral("ivt")};

// The window sets the image selector to the file image while it exists.
void show_drive_window(QWidget* parent)
{
    {
        TForm_load_data_drive window(parent);
        run_dialog(window);
    }
    // The inner block has destroyed the window by now; reloading the page any earlier would happen
    // with the selector still on the file image.
    refresh_current_page();
}

} // namespace

bool load_drive_data_command(QWidget* parent)
{
    OpenDialog_open_drive.title = text_now(text_open);
    const QString path = run_file_dialog(parent, OpenDialog_open_drive);
    if (!load_drive_file(parent, path, drive_image[image_file], SaveDialog_dati_drive))
        return false;
    show_drive_window(parent);
    return true;
}

void save_drive_data_command(QWidget* parent)
{
    std::error_code ignored; // a folder that cannot be made shows as a failed write
    std::filesystem::create_directories(drive_dir, ignored);
    // Creating the folder has to come first, since start_in_folder takes only an existing one and
    // otherwise leaves the request's earlier folder.
    start_in_folder(SaveDialog_dati_drive, drive_dir);
    const QString path = run_file_dialog(parent, SaveDialog_dati_drive);
    if (path.isEmpty())
        return;
    if (write_succeeded(parent, write_drive_file(fs_path(path), drive_image[image_live])))
        file_information(parent, text_now(text_data_saved) + QString::fromLatin1(text_exclamation));
}

void open_default_drive_data_command(QWidget* parent)
{
    init_all_defaults(drive_image[image_file]);
    drive_file_name.clear();
    show_drive_window(parent);
}
