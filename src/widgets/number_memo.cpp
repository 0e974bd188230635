#include "widgets/number_memo.h"

#include "widgets/number_keys.h"
#include "widgets/number_text.h"
#include "widgets/spin_arrows.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

MemoFilter::MemoFilter(QLineEdit* memo)
    : QObject(memo)
    , memo_(memo)
{
    memo->installEventFilter(this);
    // A "-" typed or pasted inside the text moves to its front at once.
    connect(memo, &QLineEdit::textEdited, this, [memo](const QString& edited) {
        QString text = edited;
        if (move_minus_to_front(text)) {
            const int caret = memo->cursorPosition();
            memo->setText(text);
            memo->setCursorPosition(caret);
        }
    });
}

MemoFilter* MemoFilter::attach(QLineEdit* memo, NumberMemoHandler* handler, SpinArrows* arrows,
                               QWidget* caption)
{
    auto* filter = memo->findChild<MemoFilter*>(QString(), Qt::FindDirectChildrenOnly);
    if (!filter)
        filter = new MemoFilter(memo);
    filter->handler_ = handler;
    filter->caption_ = caption;
    if (filter->arrows_ != arrows) {
        QObject::disconnect(filter->arrows_connection_);
        filter->arrows_ = arrows;
        if (arrows) {
            arrows->set_field(memo);
            filter->arrows_connection_ = connect(arrows, &SpinArrows::stepped, filter, [filter](int direction) {
                filter->handler_->arrow_step(filter->memo_, direction);
            });
        }
    }
    return filter;
}

bool MemoFilter::eventFilter(QObject* watched, QEvent* event)
{
    // While the memo is being destroyed it is no QLineEdit any more.
    if (watched != memo_ || !qobject_cast<QLineEdit*>(watched))
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return key_pressed(static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        handler_->memo_entered(memo_);
        return false;
    case QEvent::FocusOut: {
        // A box or another window taking the focus, or the memo going away,
        // is not the user leaving the field; nor is the memo losing its right
        // to edit, which Qt follows by moving the focus on.
        if (withdrawing_ || !memo_->isEnabled()) {
            handler_->edit_withdrawn(memo_);
            return false;
        }
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && memo_->isVisible())
            handler_->memo_left(memo_);
        return false;
    }
    case QEvent::EnabledChange:
        // Also when the memo was not focused (a box over it, say).
        if (!memo_->isEnabled())
            handler_->edit_withdrawn(memo_);
        return false;
    default:
        return false;
    }
}

bool MemoFilter::key_pressed(QKeyEvent* key)
{
    // Typing replaces the selection, so a separator inside it is no obstacle.
    QString kept = memo_->text();
    if (memo_->hasSelectedText())
        kept.remove(memo_->selectionStart(), memo_->selectedText().size());
    switch (number_key(*key, kept, handler_->memo_decimals(), handler_->minus_allowed())) {
    case NumberKey::pass:
        return false;
    case NumberKey::swallow:
        return true;
    case NumberKey::enter:
        handler_->enter_pressed(memo_, caption_text());
        return true;
    case NumberKey::paste:
        paste_whole(memo_);
        return true;
    case NumberKey::toggle_minus:
        toggle_minus(memo_);
        return true;
    case NumberKey::separator:
        memo_->insert(decimal_separator());
        return true;
    case NumberKey::step_up:
        handler_->arrow_step(memo_, SpinArrows::up);
        return true;
    case NumberKey::step_down:
        handler_->arrow_step(memo_, SpinArrows::down);
        return true;
    case NumberKey::tab:
        return handler_->tab_pressed(memo_, false);
    case NumberKey::backtab:
        return handler_->tab_pressed(memo_, true);
    }
    return false;
}

void MemoFilter::withdraw()
{
    handler_->edit_withdrawn(memo_);
    // The window's focus widget, also while another window is active.
    if (memo_->window()->focusWidget() != memo_)
        return;
    withdrawing_ = true;
    memo_->clearFocus();
    withdrawing_ = false;
}

void withdraw_number_edits(QWidget* control)
{
    // The filter is a child of its memo: the control's own is found too.
    for (MemoFilter* filter : control->findChildren<MemoFilter*>())
        if (filter->handler_ != nullptr && filter->memo_->isEnabled())
            filter->withdraw();
}

QString MemoFilter::caption_text() const
{
    return widget_caption(caption_);
}

QLineEdit* new_number_memo(QWidget* parent)
{
    auto* memo = new QLineEdit(parent);
    memo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return memo;
}

void setup_number_memo(QLineEdit* memo, int64_t min, int64_t max, unsigned decimals, int64_t value)
{
    const QString min_text = format_raw(min, decimals);
    const QString max_text = format_raw(max, decimals);
    const qsizetype sign = min < 0 && max > 0 ? 1 : 0;
    memo->setMaxLength(static_cast<int>(std::max(min_text.size(), max_text.size() + sign)));
    memo->setToolTip(range_hint(min_text, max_text));
    show_number(memo, format_raw(value, decimals));
}

void fit_number_memo(QLineEdit* memo)
{
    QFont bold = memo->font();
    bold.setBold(true);
    const int text = QFontMetrics(bold).horizontalAdvance(QString(memo->maxLength(), u'0'));
    QStyleOptionFrame option;
    option.initFrom(memo);
    option.lineWidth = memo->hasFrame() ? memo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, memo) : 0;
    const QMargins margins = memo->textMargins();
    constexpr int inner_margin = 2; // the line edit's own, each side of its text
    const QSize contents(text + 2 * inner_margin + margins.left() + margins.right(), memo->sizeHint().height());
    memo->setMinimumWidth(memo->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, memo).width());
}

void show_number(QLineEdit* memo, const QString& text)
{
    // A program-set text is cut at the maximum length; the length only
    // limits what the user types.
    if (text.size() > memo->maxLength())
        memo->setMaxLength(static_cast<int>(text.size()));
    memo->setText(text);
    memo->update();
}

QString widget_caption(const QWidget* caption)
{
    if (!caption)
        return {};
    const QVariant text = caption->property("text");
    if (text.isValid())
        return text.toString();
    return caption->property("title").toString();
}
