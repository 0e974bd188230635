/*
 * Gets a file name from the user, blocking until there is an answer, and converts names between Qt
 * strings and file system paths. A closed parent window, a cancelled dialog and an empty selection
 * all come back as the same empty string, so callers have one case to test.
 */
#include "app/file_dialog.h"

#include "widgets/closes_with_window.h"

#include <QFileDialog>

namespace {

FileDialogHook dialog_hook;

} // namespace

QString run_file_dialog(QWidget* parent, const FileDialogRequest& request)
{
    if (window_closed(parent))
        return {};
    if (dialog_hook)
        return dialog_hook(request);

    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    // exec() runs its own event loop, so the parent can be closed meanwhile; closing the dialog
    // then ends exec() as a cancel.
    on_window_closed(&dialog, parent, [&dialog] { dialog.close(); });
    // Qt's own dialog speaks the language chosen; a desktop's would speak the desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (request.kind == FileDialogRequest::save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.default_suffix);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void start_in_folder(FileDialogRequest& request, const std::filesystem::path& folder)
{
    std::error_code error;
    // With the error argument a failed check yields false instead of throwing, and the request
    // keeps its folder.
    if (!folder.empty() && std::filesystem::is_directory(folder, error))
        request.folder = path_text(folder);
}

FileDialogHook set_file_dialog_hook(FileDialogHook hook)
{
    // After the swap the parameter holds the previous hook, which the caller can pass back later
    // to restore it.
    std::swap(dialog_hook, hook);
    return hook;
}

std::filesystem::path fs_path(const QString& name)
{
    return std::filesystem::path(name.toStdU16String());
}

QString path_text(const std::filesystem::path& path)
{
    return QString::fromStdU16String(path.u16string());
}
