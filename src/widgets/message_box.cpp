/*
 * Builds the warning box in the current language, or hands parent, title and text to the hook when
 * one is set. The hook is a single global, consulted on each warning.
 */
#include "widgets/message_box.h"

#include "widgets/message_on_top.h"
#include "widgets/ui_language.h"

#include <QMessageBox>
#include <array>

namespace {
MessageHook message_hook;
}

QString message_title(uint8_t language)
{
    static const std::array<const char*, 4> titles = {"Attenzione", "Attention", "Attention", "Dikkat"};
    // An unknown language number falls back to the English title.
    return QString::fromUtf8(titles[language <= 3 ? language : 1]);
}

QMessageBox* show_warning(QWidget* parent, const QString& text)
{
    const QString title = message_title(ui_language());
    if (message_hook) {
        message_hook(parent, title, text);
        return nullptr;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    // Attached before the box is shown, so its event filters are in place from the start.
    keep_message_on_top(box, parent);
    box->show();
    return box;
}

MessageHook set_message_hook(MessageHook hook)
{
    // After the swap the parameter holds the previous hook, which goes back to the caller.
    std::swap(message_hook, hook);
    return hook;
}
