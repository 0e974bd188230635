#include "scope/diagram_dotted_lines.h"

#include <QPaintDevice>
#include <algorithm>
#include <cstdlib>

namespace {

// Lines of other lengths come with other sizes of the chart.
constexpr qsizetype picture_limit = 16;

} // namespace

void DottedLines::line(Canvas& canvas, std::uint32_t colour, QPoint from, QPoint to)
{
    canvas.set_pen(colour, 1, Qt::DotLine);
    QPainter& painter = canvas.painter();
    const QPoint corner(std::min(from.x(), to.x()), std::min(from.y(), to.y()));
    const QRect box(corner, QSize(std::abs(to.x() - from.x()) + 1, std::abs(to.y() - from.y()) + 1));
    // A clipped or moved line may start its dots elsewhere: that one is stroked.
    const QPaintDevice& device = *painter.device();
    if (painter.hasClipping() || !painter.transform().isIdentity()
        || !QRect(0, 0, device.width(), device.height()).contains(box)
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || painter.testRenderHint(QPainter::Antialiasing)) {
        canvas.line(from, to);
        return;
    }
    const Key key{to - from, colour};
    auto known = pictures_.constFind(key);
    if (known == pictures_.cend()) {
        if (pictures_.size() >= picture_limit)
            pictures_.clear();
        QImage picture(box.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            Canvas dots(picture);
            dots.set_pen(colour, 1, Qt::DotLine);
            dots.line(from - corner, to - corner);
        }
        known = pictures_.insert(key, picture);
    }
    // Each pixel of the picture is the pen's or empty: laid over, it sets
    // the dots and leaves the gaps.
    painter.drawImage(corner, *known);
}
