#include "app/modal.h"

#include "widgets/closes_with_window.h"
#include "widgets/message_on_top.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

namespace {

ModalMessageHook message_hook;
ModalDialogHook dialog_hook;

// A message raised and not yet answered: a box on screen, one a test's hook
// holds, or a tell waiting for its turn.
struct Open_Message {
    MessageRequest request;
    QPointer<QWidget> parent; // a tell may outlive the window that raised it
    QPointer<QMessageBox> box{};
    QEventLoop* wait = nullptr; // the code waits on a held message's answer
    bool held = false;
    bool withdrawn = false;
    int answer = QMessageBox::NoButton;
};
using Message = std::shared_ptr<Open_Message>;
std::vector<Message> open_messages;

// The tells raised by the ticks now running, the innermost tick's last.
std::vector<std::vector<Message>> tick_tells;
// Tells whose ticks have ended, in the order they were raised.
std::deque<Message> tells_waiting;
// The tell on screen (or held), none between two.
Message tell_shown;

Message raise(const MessageRequest& request)
{
    if (!request.topic.isEmpty())
        withdraw_messages(request.topic);
    auto message = std::make_shared<Open_Message>();
    message->request = request;
    message->parent = request.parent;
    open_messages.push_back(message);
    return message;
}

void close_message(const Message& message)
{
    std::erase(open_messages, message);
}

int hook_answer(Open_Message& message)
{
    MessageRequest request = message.request;
    request.parent = message.parent;
    const int answer = message_hook(request);
    message.held = answer == message_held && !message.withdrawn;
    return answer;
}

void show_next_tell();

// A tell goes on top of the modal window in front, whoever raised it: under
// that window it could be neither read nor answered.
QWidget* in_front_of(QWidget* parent)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || (parent != nullptr && (parent->window() == modal || modal->isAncestorOf(parent))))
        return parent;
    return modal;
}

void tell_closed(const Message& message)
{
    if (message != tell_shown)
        return;
    close_message(message);
    tell_shown.reset();
    show_next_tell();
}

void show_next_tell()
{
    while (!tell_shown && !tells_waiting.empty()) {
        const Message message = tells_waiting.front();
        tells_waiting.pop_front();
        if (message->withdrawn)
            continue;
        tell_shown = message;
        const QPointer<QWidget> raiser = message->parent;
        message->parent = in_front_of(raiser);
        if (message_hook) {
            if (hook_answer(*message) == message_held && message->held)
                return;
            close_message(message);
            tell_shown.reset();
            continue;
        }
        const MessageRequest& request = message->request;
        auto* box = new QMessageBox(request.icon, request.title, request.text, request.buttons, message->parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        if (request.default_button != QMessageBox::NoButton)
            box->setDefaultButton(request.default_button);
        message->box = box;
        QObject::connect(box, &QDialog::finished, box, [message] { tell_closed(message); });
        // Gone with its window, unanswered: the next one shows once that window's end is over.
        QObject::connect(box, &QObject::destroyed, [message] {
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [message] { tell_closed(message); }, Qt::QueuedConnection);
        });
        // Shown over a window in front of the one that raised it, it outlives
        // that window: as it goes, the box moves back over its raiser.
        keep_message_on_top(box, raiser);
        box->show();
    }
}

// A message with a choice belongs to the window that asks it: closed with
// that window, unanswered, its answer void.
bool goes_with_its_window(const MessageRequest& request)
{
    return request.buttons != QMessageBox::Ok;
}

void withdraw(const Message& message);

// Waits for the answer of a message the code cannot go on without.
int wait_for_answer(const Message& message)
{
    QEventLoop loop;
    if (goes_with_its_window(message->request))
        on_window_closed(&loop, message->request.parent, [message] { withdraw(message); });
    if (message_hook) {
        const int answer = hook_answer(*message);
        if (!message->held)
            return answer;
        message->wait = &loop;
        loop.exec();
        message->wait = nullptr;
        return message->answer;
    }
    const MessageRequest& request = message->request;
    // Not the box's own loop: the box must be free to move above a window
    // that opens later, which hides and shows it again.
    auto* box = new QMessageBox(request.icon, request.title, request.text, request.buttons, request.parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    if (request.default_button != QMessageBox::NoButton)
        box->setDefaultButton(request.default_button);
    message->box = box;
    int answer = QMessageBox::NoButton;
    QObject::connect(box, &QDialog::finished, &loop, [&loop, &answer](int result) {
        answer = result;
        loop.quit();
    });
    QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
    keep_message_on_top(box, request.parent);
    box->show();
    loop.exec(QEventLoop::DialogExec);
    delete message->box; // answered, it is gone, as the code goes on
    return answer;
}

// Ends an open message with `answer`: its box closes, the code waiting on it
// goes on, the next tell shows.
void settle(const Message& message, int answer)
{
    message->answer = answer;
    message->held = false;
    if (message->box) {
        message->box->done(answer);
    } else if (message->wait != nullptr) {
        message->wait->quit();
    } else if (message == tell_shown) {
        tell_closed(message);
    } else {
        close_message(message);
    }
}

} // namespace

int show_message(const MessageRequest& request)
{
    if (goes_with_its_window(request) && window_closed(request.parent))
        return QMessageBox::NoButton;
    const Message message = raise(request);
    if (request.buttons == QMessageBox::Ok && !tick_tells.empty()) {
        tick_tells.back().push_back(message);
        return QMessageBox::Ok;
    }
    const int answer = wait_for_answer(message);
    close_message(message);
    return message->withdrawn ? int(QMessageBox::NoButton) : answer;
}

namespace {

void withdraw(const Message& message)
{
    if (message->withdrawn)
        return;
    message->withdrawn = true;
    settle(message, QMessageBox::NoButton);
}

} // namespace

void withdraw_messages(const QString& topic)
{
    std::vector<Message> withdrawn;
    for (const Message& message : open_messages) {
        if (message->request.topic == topic && !message->withdrawn) {
            message->withdrawn = true;
            withdrawn.push_back(message);
        }
    }
    for (const Message& message : withdrawn)
        settle(message, QMessageBox::NoButton);
}

bool message_open(const QString& topic)
{
    return std::any_of(open_messages.begin(), open_messages.end(), [&topic](const Message& message) {
        return message->request.topic == topic && !message->withdrawn;
    });
}

int run_dialog(QDialog& dialog)
{
    QWidget* owner = dialog.parentWidget();
    if (window_closed(owner))
        return QDialog::Rejected;
    // A close request, as the window's own close button makes; watched for
    // this run only (a dialog may be kept and run again).
    QObject run;
    on_window_closed(&run, owner, [shown = QPointer<QDialog>(&dialog)] {
        if (shown)
            shown->close();
    });
    if (dialog_hook)
        return dialog_hook(dialog);
    return dialog.exec();
}

Window_Tick::Window_Tick()
{
    tick_tells.emplace_back();
}

Window_Tick::~Window_Tick()
{
    std::vector<Message> tells = std::move(tick_tells.back());
    tick_tells.pop_back();
    tells_waiting.insert(tells_waiting.end(), tells.begin(), tells.end());
    show_next_tell();
}

void set_modal_message_hook(ModalMessageHook hook)
{
    message_hook = std::move(hook);
}

void set_dialog_hook(ModalDialogHook hook)
{
    dialog_hook = std::move(hook);
}

bool answer_held_message(int answer)
{
    const auto newest = std::find_if(open_messages.rbegin(), open_messages.rend(),
                                     [](const Message& message) { return message->held; });
    if (newest == open_messages.rend())
        return false;
    const Message message = *newest; // settling takes it out of the list
    settle(message, answer);
    return true;
}
