#pragma once
// Every message box and modal dialog of the program goes through here, so
// that tests can answer them without a blocking event loop.
#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

struct MessageRequest {
    QWidget* parent;
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// Shows a modal message box and returns the button pressed.
int show_message(const MessageRequest& request);
// Runs a dialog modally and returns its result.
int run_dialog(QDialog& dialog);

// Hooks that replace the real boxes and loops while set (tests); empty
// functions restore them.
using ModalMessageHook = std::function<int(const MessageRequest&)>;
using ModalDialogHook = std::function<int(QDialog&)>;
void set_modal_message_hook(ModalMessageHook hook);
void set_dialog_hook(ModalDialogHook hook);
