/*
 * Loads a drive or motor file into the caller's record through one shared template, which gets the
 * steps that differ as a set of functions. The check made on reading decides between a refusal
 * with a message, taking the data directly, and a conversion. The file name in use changes only
 * after the record has been filled, so the two stay in step.
 */
#include "app/data_file_load.h"

#include "app/data_file_messages.h"
#include "app/file_dialog.h"
#include "app/files/data_file_texts.h"
#include "app/files/data_files.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"

#include <QFileInfo>
#include <filesystem>

namespace {

// What differs between the two sorts of file. `file_name` refers to the program's own variable, so
// assigning through it changes the file in use.
template <typename Record>
struct FileKind {
    DataFile (*read)(const std::filesystem::path&);
    bool (*take)(const DataFileCheck&, std::span<const std::uint8_t>, Record&);
    std::error_code (*write)(const std::filesystem::path&, const Record&);
    std::filesystem::path& file_name;
};

template <typename Record>
bool load_data_file(QWidget* parent, const QString& path, Record& target, FileDialogRequest& save_dialog,
                    const FileKind<Record>& kind)
{
    // Anything there goes to the reader, which refuses all but a regular file
    // with its message; only a name that is gone is passed over in silence.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;

    // Read once: the bytes taken after the question and the save dialog are the ones checked here,
    // even if the file on disk changes meanwhile.
    const DataFile file = kind.read(fs_path(path));
    if (file.error) {
        file_warning(parent, text_now(text_read_failed));
        return false;
    }
    switch (file.check.status) {
    case DataFileStatus::corrupt:
        file_warning(parent, text_now(text_corrupt_file));
        return false;
    case DataFileStatus::newer:
        file_warning(parent, text_now(text_newer_file));
        return false;
    case DataFileStatus::current:
        // A refusal here gives false without a message from this function, and the file name stays
        // as it was.
        if (!kind.take(file.check, file.bytes, target))
            return false;
        kind.file_name = fs_path(path);
        return true;
    case DataFileStatus::older:
        break;
    }

    const std::string question = conversion_question(ui_language(), file.check.data_version, file.check.release);
    if (!file_question(parent, QString::fromStdString(question)))
        return false;
    save_dialog.title = text_now(text_save_as);
    const QString new_path = run_file_dialog(parent, save_dialog);
    if (new_path.isEmpty())
        return false;

    // The converted data replace the target only once they are safely on disk.
    Record converted = target;
    // `converted` starts as a copy of the target, so a field that the older file does not fill
    // keeps its present value.
    if (!kind.take(file.check, file.bytes, converted))
        return false;
    // On a failed write the user has already been told, and neither the target nor the file name
    // has changed.
    if (!write_succeeded(parent, kind.write(fs_path(new_path), converted)))
        return false;
    target = converted;
    kind.file_name = fs_path(new_path);
    return true;
}

} // namespace

bool load_motor_file(QWidget* parent, const QString& path, _Dati_Motor& record, FileDialogRequest& save_dialog)
{
    return load_data_file(parent, path, record, save_dialog,
                          FileKind<_Dati_Motor>{read_motor_file, take_motor_data, write_motor_file, motor_file_name});
}

bool load_drive_file(QWidget* parent, const QString& path, _Dati_Drive& image, FileDialogRequest& save_dialog)
{
    return load_data_file(parent, path, image, save_dialog,
                          FileKind<_Dati_Drive>{read_drive_file, take_drive_data, write_drive_file, drive_file_name});
}
