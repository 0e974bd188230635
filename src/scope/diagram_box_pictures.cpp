#include "scope/diagram_box_pictures.h"

namespace {

// A box that grows with the window comes in many widths: the pictures are
// dropped all at once before they weigh anything.
constexpr qsizetype picture_limit = 64;

} // namespace

void BoxPictures::draw(Canvas& canvas, CanvasRect rect, std::uint32_t face, std::uint8_t bevel,
                       std::uint8_t raised, std::uint8_t frame)
{
    QPainter& painter = canvas.painter();
    if (rect.empty() || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || painter.testRenderHint(QPainter::Antialiasing)) {
        draw_bevel_box(canvas, rect, face, bevel, raised, frame, align_left, QString());
        return;
    }
    const Key key{rect.width(), rect.height(), face, bevel, raised, frame};
    auto known = pictures_.constFind(key);
    if (known == pictures_.cend()) {
        if (pictures_.size() >= picture_limit)
            pictures_.clear();
        // Over transparency: whatever the faces leave unpainted stays as it is.
        QImage picture(rect.width(), rect.height(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            Canvas box(picture);
            draw_bevel_box(box, {0, 0, rect.width(), rect.height()}, face, bevel, raised, frame, align_left,
                           QString());
        }
        known = pictures_.insert(key, picture);
    }
    painter.drawImage(QPoint(rect.left, rect.top), *known);
    canvas.set_pen(face);
}
