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
using MessageHook = std::function<int(const MessageRequest&)>;
using DialogHook = std::function<int(QDialog&)>;
void set_message_hook(MessageHook hook);
void set_dialog_hook(DialogHook hook);
