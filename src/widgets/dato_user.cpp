/*
 * Carries a number between a variable and the line edit that shows it, as a raw integer with a
 * count of decimals. The memo's filter reports leaving, Enter and arrow steps; each handler first
 * parses, checks and stores, then passes the variable's address to the send hook, so the store has
 * to come first. Arithmetic and comparisons run in 64 bits, which hold signed and unsigned 32-bit
 * limits alike.
 */
#include "widgets/dato_user.h"

#include "widgets/field_look.h"
#include "widgets/field_messages.h"
#include "widgets/message_box.h"
#include "widgets/number_text.h"
#include "widgets/spin_arrows.h"
#include "widgets/ui_language.h"

#include <QLineEdit>
#include <algorithm>

template <typename T, typename Limit>
FieldBinding<T, Limit>::FieldBinding(T* value, Limit max, Limit min, unsigned decimals)
{
    init(value, max, min, decimals);
}

template <typename T, typename Limit>
void FieldBinding<T, Limit>::init(T* value, Limit max, Limit min, unsigned decimals)
{
    value_ = value;
    max_ = max;
    min_ = min;
    // The scale is derived from the adjusted count, so this comes first.
    decimals_ = usable_decimals(decimals);
    scale_ = scale_of(decimals_);
}

template <typename T, typename Limit>
void FieldBinding<T, Limit>::set_bounds(Limit max, Limit min)
{
    // Neither the stored value nor the memo is touched; new bounds count from the next check or
    // step.
    max_ = max;
    min_ = min;
}

template <typename T, typename Limit>
QString FieldBinding<T, Limit>::text_of(int64_t raw) const
{
    return format_raw(raw, decimals_);
}

template <typename T, typename Limit>
bool FieldBinding<T, Limit>::minus_allowed() const
{
    return static_cast<int64_t>(min_) < 0;
}

template <typename T, typename Limit>
void FieldBinding<T, Limit>::setup_edit(QLineEdit* memo, SpinArrows* updown, QWidget* caption)
{
    MemoFilter::attach(memo, this, updown, caption);
    setup_number_memo(memo, min_, max_, decimals_, stored());
    fit_number_memo(memo);
}

template <typename T, typename Limit>
void FieldBinding<T, Limit>::show_value(QLineEdit* memo) const
{
    show_number(memo, text_of(stored()));
}

template <typename T, typename Limit>
int64_t FieldBinding<T, Limit>::parse_text(const QLineEdit* memo) const
{
    return take_text(memo->text(), decimals_, minus_allowed(), stored());
}

template <typename T, typename Limit>
void FieldBinding<T, Limit>::edit_enter(QLineEdit* memo)
{
    set_edit_look(memo, true);
}

template <typename T, typename Limit>
void FieldBinding<T, Limit>::commit_enter(QLineEdit* memo, const QString& caption)
{
    const int64_t v = parse_text(memo);
    // The parse can fall back to the stored value, which may well be in range, so the text itself
    // is tested too.
    if (!in_range(v) || !number_text_taken(memo->text(), decimals_, minus_allowed())) {
        // The typed text stays for correction.
        show_warning(memo, range_enter_message(ui_language(), caption, text_of(min_), text_of(max_)));
        return;
    }
    // The edit look stays on, since the memo is still being edited after Enter.
    show_number(memo, text_of(v));
    store(v);
    flash_taken(memo, flash_enter_ms);
}

template <typename T, typename Limit>
void FieldBinding<T, Limit>::edit_exit(QLineEdit* memo)
{
    int64_t v = parse_text(memo);
    if (!in_range(v) || !number_text_taken(memo->text(), decimals_, minus_allowed())) {
        show_warning(memo, range_exit_message(ui_language(), text_of(min_), text_of(max_)));
        // Refused text is replaced by the last stored value, as nobody is left in the field to
        // correct it.
        v = stored();
    } else {
        store(v);
    }
    show_number(memo, text_of(v));
    set_edit_look(memo, false);
    flash_taken(memo, flash_exit_ms);
}

template <typename T, typename Limit>
void FieldBinding<T, Limit>::updown_step(QLineEdit* memo, int direction)
{
    if (memo->isEnabled() && memo->isVisible())
        memo->setFocus(Qt::OtherFocusReason);
    // Covers a memo that could not take the focus above and so was not marked as entered.
    if (!has_edit_look(memo))
        set_edit_look(memo, true);
    // Typed text counts before the step, limited to the range: with 0 to 100 and 250 typed, up
    // gives 100 and down gives 99. A step is one raw unit, so the last decimal moves.
    int64_t v = std::clamp(parse_text(memo), static_cast<int64_t>(min_), static_cast<int64_t>(max_));
    if (direction == SpinArrows::up && v < static_cast<int64_t>(max_))
        ++v;
    else if (direction == SpinArrows::down && v > static_cast<int64_t>(min_))
        --v;
    store(v);
    show_number(memo, text_of(v));
    flash_taken(memo, flash_step_ms);
}

template <typename T, typename Limit>
void FieldBinding<T, Limit>::send_field() const
{
    // An empty hook turns sending off. The size is that of the variable, 2 or 4 bytes, not that of
    // the limits.
    if (send)
        send(value_, sizeof(T));
}

template <typename T, typename Limit>
void FieldBinding<T, Limit>::memo_left(QLineEdit* memo)
{
    edit_exit(memo);
    send_field();
}

template <typename T, typename Limit>
void FieldBinding<T, Limit>::edit_withdrawn(QLineEdit* memo)
{
    // Drops the typed text: nothing is parsed, stored or sent.
    show_value(memo);
    set_edit_look(memo, false);
}

template <typename T, typename Limit>
void FieldBinding<T, Limit>::enter_pressed(QLineEdit* memo, const QString& caption)
{
    commit_enter(memo, caption);
    send_field();
}

template <typename T, typename Limit>
void FieldBinding<T, Limit>::arrow_step(QLineEdit* memo, int direction)
{
    updown_step(memo, direction);
    send_field();
}

// The member bodies are visible only here, so a new pair of types needs a line here and its extern
// twin in the header.
template class FieldBinding<int32_t, int32_t>;
template class FieldBinding<uint32_t, uint32_t>;
template class FieldBinding<int16_t, int32_t>;
template class FieldBinding<uint16_t, int32_t>;
