#include "app/modal.h"

#include <QDialog>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace {

ModalMessageHook message_hook;
ModalDialogHook dialog_hook;

// A message on screen (or in a test's hook); open messages nest, each box
// in the event loop of the one under it.
struct Open_Message {
    QString topic;
    QPointer<QMessageBox> box{}; // none while a test's hook answers
    bool withdrawn = false;
};
std::vector<Open_Message*> open_messages;

// Keeps a message in the open list while it is shown.
class Shown {
public:
    explicit Shown(Open_Message& message)
        : message_(message)
    {
        open_messages.push_back(&message_);
    }
    ~Shown() { std::erase(open_messages, &message_); }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;

private:
    Open_Message& message_;
};

} // namespace

int show_message(const MessageRequest& request)
{
    if (!request.topic.isEmpty())
        withdraw_messages(request.topic);
    Open_Message message{request.topic};
    const Shown shown(message);
    int answer = 0;
    if (message_hook) {
        answer = message_hook(request);
    } else {
        QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
        message.box = &box;
        answer = box.exec();
    }
    return message.withdrawn ? int(QMessageBox::NoButton) : answer;
}

void withdraw_messages(const QString& topic)
{
    for (Open_Message* message : open_messages) {
        if (message->topic != topic || message->withdrawn)
            continue;
        message->withdrawn = true;
        if (message->box)
            message->box->done(QMessageBox::NoButton);
    }
}

bool message_open(const QString& topic)
{
    return std::any_of(open_messages.begin(), open_messages.end(), [&topic](const Open_Message* message) {
        return message->topic == topic && !message->withdrawn;
    });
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
