#pragma once
// The program's warning boxes: modal, OK button, exclamation icon, titled
// "Attenzione", "Attention", "Attention" or "Dikkat" by the language.
#include <QString>
#include <cstdint>
#include <functional>

class QMessageBox;
class QWidget;

QString message_title(uint8_t language);

// Shows the warning in the current language's title. The box is modal but
// does not run an event loop of its own, so it is safe from focus handlers.
// Returns the box, which deletes itself once answered (null while a test's
// hook takes the warnings).
QMessageBox* show_warning(QWidget* parent, const QString& text);

// Tests take the warnings here instead of boxes; an empty hook restores the
// boxes. Returns the hook it replaces.
using MessageHook = std::function<void(QWidget* parent, const QString& title, const QString& text)>;
MessageHook set_message_hook(MessageHook hook);
