#include "app/modal.h"

#include <QDialog>

namespace {

ModalMessageHook message_hook;
ModalDialogHook dialog_hook;

} // namespace

int show_message(const MessageRequest& request)
{
    if (message_hook)
        return message_hook(request);
    QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
    return box.exec();
}

int run_dialog(QDialog& dialog)
{
    if (dialog_hook)
        return dialog_hook(dialog);
    return dialog.exec();
}

void set_modal_message_hook(ModalMessageHook hook)
{
    message_hook = std::move(hook);
}

void set_dialog_hook(ModalDialogHook hook)
{
    dialog_hook = std::move(hook);
}
