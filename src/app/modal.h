#pragma once
// Every message box and modal dialog of the program goes through here, so
// that tests can answer them without a blocking event loop.
//
// A message about a matter that can change while it is open (a question
// whose ground may go) carries a topic: a newer message of the same topic,
// or withdraw_messages, closes it, and its answer is void. A message with a
// choice, and a dialog, go with the window that opened them: closed with it,
// unanswered (see widgets/closes_with_window.h). Every box stays above the
// windows that open after it (widgets/message_on_top.h).
//
// A message box never freezes the views behind it. A box that waits for its
// answer holds the timer whose handler opened it, so a window's tick runs in
// a Window_Tick: a message that only tells (an OK button), raised while the
// tick runs, is shown once the tick has made its updates, and then without
// waiting for its OK, one such message at a time; every tick goes on while
// it is open. A question waits for its answer: a window asks it from a timer
// of its own, never from its tick.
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
    // The button Return presses; none given: the box's own choice.
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
};

// Shows a modal message box and returns the button pressed;
// QMessageBox::NoButton when the message was withdrawn while open. A message
// that only tells, raised in a window's tick, returns QMessageBox::Ok at once.
int show_message(const MessageRequest& request);
// Closes the open messages of `topic`; their answers are void.
void withdraw_messages(const QString& topic);
// Whether a message of `topic` is open (or waits for its turn to show).
bool message_open(const QString& topic);
// Runs a dialog modally and returns its result.
int run_dialog(QDialog& dialog);

// A window's timer tick, from its start to its end; ticks run inside the
// modal loops of others, so they nest.
class Window_Tick {
public:
    Window_Tick();
    ~Window_Tick();
    Window_Tick(const Window_Tick&) = delete;
    Window_Tick& operator=(const Window_Tick&) = delete;
};

// Hooks that replace the real boxes and loops while set (tests); empty
// functions restore them. A message hook that returns message_held leaves
// the message open, as a technician who has not read it yet: the ticks go
// on, and answer_held_message closes it later.
using ModalMessageHook = std::function<int(const MessageRequest&)>;
using ModalDialogHook = std::function<int(QDialog&)>;
void set_modal_message_hook(ModalMessageHook hook);
void set_dialog_hook(ModalDialogHook hook);
constexpr int message_held = -1;
// Answers the newest held message; false when none is held.
bool answer_held_message(int answer);
