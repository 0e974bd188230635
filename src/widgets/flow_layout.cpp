/*
 * Lays items out from left to right and wraps them to new lines. One routine does both measuring
 * and placing, so the height promised for a width matches what the placement takes. Hidden widgets
 * count as empty items and take neither room nor a gap.
 */
#include "widgets/flow_layout.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items, not their widgets; taking the first until null empties the list.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

int FlowLayout::count() const
{
    return int(items_.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    // Gives null past the end, which is how Qt's loops over a layout stop.
    return items_.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // Takes the larger of both sizes, as the placement does, so the widest item fits on a line.
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize().expandedTo(item->sizeHint()));
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        // The gap comes only between items: widths 30, 40 and 50 with a gap of 6 make 132.
        width += (width > 0 ? gap() : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::gap() const
{
    if (spacing() >= 0)
        return spacing();
    const QWidget* owner = parentWidget();
    // Without a parent widget there is no style to ask, so the items touch.
    return owner != nullptr ? owner->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, owner) : 0;
}

int FlowLayout::line_gap() const
{
    const QWidget* owner = parentWidget();
    return owner != nullptr ? owner->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, owner) : 0;
}

int FlowLayout::arrange(const QRect& rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int line_height = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        // An item keeps its whole width: one wider than the line gets a line of its own.
        const QSize size = item->sizeHint().expandedTo(item->minimumSize());
        // The right edge is the last column inside, hence the 1. At width 100 with a gap of 6,
        // items of 40, 40 and 30 start at 0, 46 and 92; the third would end at 122 and wraps. The
        // first test keeps a line from being left empty.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += line_height + line_gap();
            line_height = 0;
        }
        // Measuring must not move anything, since Qt may ask for heights of widths it never uses.
        if (place)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + gap();
        line_height = std::max(line_height, size.height());
    }
    const QMargins margins = contentsMargins();
    // The top margin is already in y. Two lines of 20 with a line gap of 6 and no margins give 46.
    return y + line_height - rect.y() + margins.bottom();
}
