/*
 * Paints a black triangle on a transparent square pixmap and returns it as an icon.
 */
#include "widgets/arrow_icon.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

QIcon arrow_icon(ArrowDirection direction, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Three quarters of the side wide, a little over half as high as wide.
    const qreal width = side * 0.75;
    const qreal height = width * 0.55;
    const qreal left = (side - width) / 2;
    // For side 16 the arrow is 12 wide and 6.6 high; pointing up, its base lies at 11.3 and its
    // tip at 4.7, centred.
    const qreal base = direction == ArrowDirection::up ? (side + height) / 2 : (side - height) / 2;
    const qreal tip = direction == ArrowDirection::up ? base - height : base + height;
    painter.drawPolygon(QPolygonF({QPointF(left, base), QPointF(left + width, base), QPointF(side / 2.0, tip)}));
    // Painting ends before the icon takes the pixmap.
    painter.end();
    return QIcon(pixmap);
}
