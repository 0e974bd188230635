#pragma once
// What a window has open for an answer (a question, a dialog) belongs to it:
// once the window is closed, an answer would act on a window that is gone,
// so the question closes with it, unanswered.
#include <functional>

class QObject;
class QWidget;

// Whether the window of `owner` was shown and has been closed since.
bool window_closed(const QWidget* owner);

// Calls `closed` once if the window of `owner` closes (hidden by the
// program, not minimised) or goes while `guard` lives.
void on_window_closed(QObject* guard, QWidget* owner, std::function<void()> closed);
