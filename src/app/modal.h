#pragma once
// Every message box and modal dialog of the program goes through here, so
// that tests can answer them without a blocking event loop.
//
// A message about a matter that can change while it is open (a question
// whose ground may go) carries a topic: a newer message of the same topic,
// or withdraw_messages, closes it, and its answer is void.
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
    QString topic = {}; // empty: none
};

// Shows a modal message box and returns the button pressed;
// QMessageBox::NoButton when the message was withdrawn while open.
int show_message(const MessageRequest& request);
// Closes the open messages of `topic`; their answers are void.
void withdraw_messages(const QString& topic);
// Whether a message of `topic` is open.
bool message_open(const QString& topic);
// Runs a dialog modally and returns its result.
int run_dialog(QDialog& dialog);

// Hooks that replace the real boxes and loops while set (tests); empty
// functions restore them.
using ModalMessageHook = std::function<int(const MessageRequest&)>;
using ModalDialogHook = std::function<int(QDialog&)>;
void set_modal_message_hook(ModalMessageHook hook);
void set_dialog_hook(ModalDialogHook hook);
