#include "scope/diagram_label_pictures.h"

#include <QPaintDevice>
#include <cmath>

namespace {

// A moving scale brings new values now and then: the oldest are dropped all
// at once, well before the pictures weigh anything.
constexpr qsizetype picture_limit = 512;

int dots_per_metre(int dpi)
{
    return int(std::lround(dpi / 0.0254));
}

} // namespace

void LabelPictures::draw(Canvas& canvas, CanvasRect rect, std::uint8_t align, const QString& text)
{
    if (canvas.brush_clear()) {
        draw_text_rect(canvas, rect, align, text);
        return;
    }
    if (rect.empty())
        return;
    const QPaintDevice& device = *canvas.painter().device();
    const Key key{text,
                  canvas.font(),
                  canvas.font_color(),
                  canvas.brush_color(),
                  rect.width(),
                  rect.height(),
                  device.logicalDpiX(),
                  device.logicalDpiY(),
                  align};
    auto known = pictures_.constFind(key);
    if (known == pictures_.cend()) {
        if (pictures_.size() >= picture_limit)
            pictures_.clear();
        QImage picture(rect.width(), rect.height(), QImage::Format_RGB32);
        // Texts are measured and rasterised at the device's resolution.
        picture.setDotsPerMeterX(dots_per_metre(key.dpi_x));
        picture.setDotsPerMeterY(dots_per_metre(key.dpi_y));
        {
            Canvas label(picture);
            label.set_font(canvas.font());
            label.set_font_color(key.font_colour);
            label.set_brush(key.brush);
            draw_text_rect(label, {0, 0, rect.width(), rect.height()}, align, text);
        }
        known = pictures_.insert(key, picture);
    }
    canvas.painter().drawImage(QPoint(rect.left, rect.top), *known);
}
