#pragma once
// The program's file dialogs, one place for all of them, so that tests can
// answer them through a hook instead of a blocking dialog. A request keeps
// its title and start folder between uses, as a dialog component does.
#include <QString>
#include <filesystem>
#include <functional>

class QWidget;

struct FileDialogRequest {
    enum Kind { open, save };
    Kind kind = open;
    QString title;          // empty: the platform's own
    QString folder;         // start folder; empty: wherever the dialog was last
    QString filter;         // "Motor  files (*.mot)"
    QString default_suffix; // added to a saved name typed without it ("mot")
};

// Runs the dialog modally: an open dialog takes only an existing file, a save
// dialog asks before overwriting one. The chosen path, empty when cancelled.
QString run_file_dialog(QWidget* parent, const FileDialogRequest& request);

// The folder becomes the request's start folder when it exists.
void start_in_folder(FileDialogRequest& request, const std::filesystem::path& folder);

// While set, the hook answers in place of the dialog (tests); an empty
// function restores the dialogs. Returns the hook it replaces.
using FileDialogHook = std::function<QString(const FileDialogRequest&)>;
FileDialogHook set_file_dialog_hook(FileDialogHook hook);

// A dialog's path as the file routines take it, and back.
std::filesystem::path fs_path(const QString& name);
QString path_text(const std::filesystem::path& path);
