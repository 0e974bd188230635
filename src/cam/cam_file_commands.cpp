/*
 * Moves the cam editor's points between a table and a text file and shows the user how it went.
 * Saving runs from the dialog to the file writer. Opening runs from the dialog into cam_file_load,
 * which touches the caller's table only after both the read and the content check have passed. An
 * empty path from a dialog ends either command quietly with false.
 */
#include "cam/cam_file_commands.h"

#include "app/data_file_messages.h"
#include "app/file_dialog.h"
#include "app/files/data_file_texts.h"
#include "cam/table/cam_text_file.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"

#include <algorithm>
#include <span>

namespace {

FileDialogRequest SaveDialog_dati_camma{FileDialogRequest::save, {}, {}, QStringLiteral("camma files (*.txt)"),
                                        QStringLiteral("txt")};
FileDialogRequest OpenDialog_open{FileDialogRequest::open, {}, {}, QStringLiteral("(*.txt)"), {}};

std::span<const std::uint16_t> held_points(const cam_table& table)
{
    // The count is cut to cam_max_points, so the span covers no more than that many values
    // whatever num_punti holds.
    return {table.valori, std::min<std::size_t>(table.num_punti, cam_max_points)};
}

} // namespace

bool cam_file_save(QWidget* parent, const cam_table& cam_edit)
{
    const QString path = run_file_dialog(parent, SaveDialog_dati_camma);
    if (path.isEmpty())
        return false;
    if (!write_succeeded(parent, write_cam_file(fs_path(path), held_points(cam_edit)).code))
        return false;
    file_information(parent, text_now(text_data_saved) + QString::fromUtf8(text_exclamation));
    return true;
}

bool cam_file_open(QWidget* parent, cam_table& cam_edit)
{
    // The request object outlives the call, so its title is set again at each opening to follow
    // the program's language.
    OpenDialog_open.title = text_now(text_open);
    const QString path = run_file_dialog(parent, OpenDialog_open);
    if (path.isEmpty())
        return false;
    return cam_file_load(parent, fs_path(path), cam_edit);
}

bool cam_file_load(QWidget* parent, const std::filesystem::path& path, cam_table& cam_edit)
{
    const cam_file_read read = read_cam_file(path);
    if (read.error) {
        file_warning(parent, text_now(text_read_failed));
        return false;
    }
    if (read.content.fault != cam_file_fault::none) {
        file_warning(parent, QString::fromStdString(cam_file_message(read.content, ui_language())));
        return false;
    }
    std::copy(read.content.values.begin(), read.content.values.end(), cam_edit.valori);
    cam_edit.num_punti = std::uint16_t(read.content.values.size());
    return true;
}
