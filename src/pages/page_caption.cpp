/*
 * Lets a check box caption wrap beside its box, which the plain control is not asked to do here,
 * and gives labels and such check boxes one common switch. While wrapping is off, size, painting
 * and hit testing all go to QCheckBox.
 */
#include "pages/page_caption.h"

#include <QLabel>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

void PageCheck::set_wrap(bool wraps)
{
    if (wraps == wraps_)
        return;
    wraps_ = wraps;
    // The size hint depends on the mode, so the layout must measure again as well as repaint.
    updateGeometry();
    update();
}

QSize PageCheck::sizeHint() const
{
    if (!wraps_)
        return QCheckBox::sizeHint();
    // Its column gives the width; the height holds two lines of text.
    QStyleOptionButton option;
    initStyleOption(&option);
    // Without its text the style measures the box alone, so a long caption cannot widen the
    // column.
    option.text.clear();
    const QSize box = style()->sizeFromContents(QStyle::CT_CheckBox, &option, QSize(0, 0), this);
    const int lines = 2 * fontMetrics().lineSpacing();
    return {box.width(), std::max(box.height(), lines)};
}

QSize PageCheck::minimumSizeHint() const
{
    return wraps_ ? sizeHint() : QCheckBox::minimumSizeHint();
}

void PageCheck::paintEvent(QPaintEvent* event)
{
    if (!wraps_) {
        QCheckBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The indicator gets its own copy, as the contents rectangle below still needs the full one.
    QStyleOptionButton box = option;
    box.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
    QRect text = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    text.setRight(rect().right());
    style()->drawItemText(&painter, text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, option.palette,
                          isEnabled(), option.text, QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = text;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool PageCheck::hitButton(const QPoint& pos) const
{
    // The wrapped caption answers a click as the box does.
    return wraps_ ? rect().contains(pos) : QCheckBox::hitButton(pos);
}

void set_caption_wrap(QWidget* caption, bool wraps)
{
    // PageCheck declares no Q_OBJECT, so it is told apart by dynamic_cast; other widgets and null
    // are left alone.
    if (auto* label = qobject_cast<QLabel*>(caption))
        label->setWordWrap(wraps);
    else if (auto* check = dynamic_cast<PageCheck*>(caption))
        check->set_wrap(wraps);
}
