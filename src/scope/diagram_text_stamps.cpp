#include "scope/diagram_text_stamps.h"

#include <QPaintDevice>
#include <cstring>

namespace {

// Time axes of other spans bring other labels: the stamps are dropped all
// at once before they weigh anything.
constexpr qsizetype stamp_limit = 256;

bool same_pixels(const QImage& image, const QRect& box, const QImage& stamp)
{
    const std::size_t bytes = std::size_t(box.width()) * 4;
    for (int y = 0; y < box.height(); ++y)
        if (std::memcmp(image.constScanLine(box.top() + y) + 4 * box.left(), stamp.constScanLine(y), bytes) != 0)
            return false;
    return true;
}

} // namespace

QRect TextStamps::ink_box(Canvas& canvas, const QString& text) const
{
    // The text drawn alone, black on white, with room all round: the pixels
    // it changes, one more on each side.
    const int room = canvas.text_height(text);
    const int width = canvas.text_width(text) + 2 * room, height = 3 * room;
    const QPaintDevice& device = *canvas.painter().device();
    QImage scratch(width, height, static_cast<const QImage&>(device).format());
    scratch.setDotsPerMeterX(static_cast<const QImage&>(device).dotsPerMeterX());
    scratch.setDotsPerMeterY(static_cast<const QImage&>(device).dotsPerMeterY());
    scratch.fill(Qt::white);
    {
        Canvas ink(scratch);
        ink.set_font(canvas.font());
        ink.set_font_color(color_black);
        ink.clear_brush();
        ink.text_out(room, room, text);
    }
    QRect box;
    const QRgb white = scratch.pixel(0, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (scratch.pixel(x, y) != white)
                box |= QRect(x, y, 1, 1);
    return box.isEmpty() ? QRect() : box.adjusted(-1 - room, -1 - room, 1 - room, 1 - room);
}

void TextStamps::text_out(Canvas& canvas, int x, int y, const QString& text)
{
    QPainter& painter = canvas.painter();
    QPaintDevice& device = *painter.device();
    if (!canvas.brush_clear() || device.devType() != QInternal::Image
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || static_cast<QImage&>(device).depth() != 32) {
        canvas.text_out(x, y, text);
        return;
    }
    QImage& image = static_cast<QImage&>(device);
    const Key key{text, canvas.font(), canvas.font_color(), device.logicalDpiX(), device.logicalDpiY(),
                  image.format()};
    const auto known = stamps_.constFind(key);
    if (painter.hasClipping()) {
        // A text wholly outside the clip draws nothing: it is not laid out.
        const bool outside = known != stamps_.cend() && painter.transform().isIdentity()
                             && !known->box.translated(x, y).intersects(painter.clipBoundingRect().toAlignedRect());
        if (!outside)
            canvas.text_out(x, y, text);
        return;
    }
    if (known != stamps_.cend()) {
        const QRect box = known->box.translated(x, y);
        if (image.rect().contains(box) && same_pixels(image, box, known->before)) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(box.topLeft(), known->after);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            return;
        }
    }
    const QRect box = (known != stamps_.cend() ? known->box : ink_box(canvas, text)).translated(x, y);
    if (box.isEmpty() || !image.rect().contains(box)) {
        canvas.text_out(x, y, text);
        return;
    }
    QImage before = image.copy(box);
    canvas.text_out(x, y, text);
    if (stamps_.size() >= stamp_limit)
        stamps_.clear();
    stamps_.insert(key, {box.translated(-x, -y), std::move(before), image.copy(box)});
}
