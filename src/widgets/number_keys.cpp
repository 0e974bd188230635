/*
 * Classifies a key press in a numeric field and carries out the two actions that rewrite its text.
 * number_key changes nothing: it returns an action from the event and the given text, and the
 * caller performs it, as MemoFilter::key_pressed does with toggle_minus and paste_whole.
 * key_filter_digits is a plain yes-or-no filter built on the same helpers.
 */
#include "widgets/number_keys.h"

#include "widgets/number_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace {

bool is_text_key(const QString& text)
{
    // Tab, Escape and the like carry text below the space character, and 0x7f is the delete
    // character; both count as no text.
    return !text.isEmpty() && text[0] >= u' ' && text[0] != QChar(0x7f);
}

bool is_digit_text(const QString& text)
{
    return text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
}

// Ctrl+letter shortcuts of an edit: select all, cut, copy, paste and undo
// are kept, as in every text field; what they leave is judged on Enter or exit.
NumberKey control_key(int key)
{
    if (key == Qt::Key_A || key == Qt::Key_X || key == Qt::Key_C || key == Qt::Key_Z)
        return NumberKey::pass;
    if (key == Qt::Key_V)
        return NumberKey::paste;
    return key >= Qt::Key_A && key <= Qt::Key_Z ? NumberKey::swallow : NumberKey::pass;
}

} // namespace

NumberKey number_key(const QKeyEvent& key, const QString& text, unsigned decimals, bool minus_allowed)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return NumberKey::enter;
    case Qt::Key_Up:
        return NumberKey::step_up;
    case Qt::Key_Down:
        return NumberKey::step_down;
    case Qt::Key_Tab:
        // Shift+Tab can arrive as Key_Tab with the modifier or as Key_Backtab; both give backtab.
        return key.modifiers() & Qt::ShiftModifier ? NumberKey::backtab : NumberKey::tab;
    case Qt::Key_Backtab:
        return NumberKey::backtab;
    case Qt::Key_Backspace:
        return NumberKey::pass;
    case Qt::Key_Insert:
        return key.modifiers() == Qt::ShiftModifier ? NumberKey::paste : NumberKey::pass;
    default:
        break;
    }
    // Must precede the text tests: with Ctrl held the text is often a control character, which
    // would pass there, so Ctrl+B would not be swallowed.
    if (key.modifiers() & Qt::ControlModifier)
        return control_key(key.key());
    const QString typed = key.text();
    if (!is_text_key(typed))
        return NumberKey::pass;
    if (is_digit_text(typed))
        return NumberKey::pass;
    if (typed == u"-")
        return minus_allowed ? NumberKey::toggle_minus : NumberKey::swallow;
    if (typed == u"." || typed == u"," || typed == decimal_separator()) {
        const bool taken = usable_decimals(decimals) > 0 && !text.contains(decimal_separator());
        return taken ? NumberKey::separator : NumberKey::swallow;
    }
    return NumberKey::swallow;
}

void toggle_minus(QLineEdit* memo)
{
    QString text = memo->text();
    int caret = memo->cursorPosition();
    if (text.contains(u'-')) {
        text.remove(0, 1);
        caret = std::max(caret - 1, 0);
    } else {
        text.prepend(u'-');
        ++caret;
    }
    // setText leaves the caret at the end, so the position is set afterwards: "-12" with caret 3
    // becomes "12" with caret 2.
    memo->setText(text);
    memo->setCursorPosition(caret);
}

void paste_whole(QLineEdit* memo)
{
    const QString pasted = QGuiApplication::clipboard()->text();
    // Selected characters do not count: 5 characters with 2 selected and 4 pasted need a length of
    // 7.
    const qsizetype kept = memo->text().size() - memo->selectedText().size();
    if (kept + pasted.size() > memo->maxLength())
        memo->setMaxLength(static_cast<int>(kept + pasted.size()));
    memo->insert(pasted);
}

bool key_filter_digits(const QKeyEvent& key)
{
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        return true;
    if (key.modifiers() & Qt::ControlModifier)
        return control_key(key.key()) != NumberKey::swallow;
    const QString typed = key.text();
    return !is_text_key(typed) || is_digit_text(typed);
}
