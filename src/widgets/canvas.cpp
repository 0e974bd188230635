/*
 * Wraps a QPainter in drawing calls that take rectangles whose right and bottom edges lie just
 * outside, and builds small widgets' parts on them: bevelled boxes, progress bars and lamps. The
 * canvas keeps its own copy of the pen colour, the brush and the unscaled font, because filling,
 * text and measuring work from these and not from the painter's state. Changes should therefore go
 * through the setters, or the two drift apart. The free functions at the end draw only through the
 * canvas, and they leave the pen, and some of them the brush, changed.
 */
#include "widgets/canvas.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <utility>

// A top byte of 0xFF marks a system colour, looked up in the palette at each call so that a
// changed palette shows at the next drawing. Other values hold red in the lowest byte: 0x00FF8000
// gives red 0, green 128, blue 255.
QColor bgr_color(std::uint32_t value)
{
    if ((value & 0xFF000000u) == 0xFF000000u) {
        const QPalette palette = QGuiApplication::palette();
        switch (value) {
        case color_inactive_caption: return palette.color(QPalette::Disabled, QPalette::WindowText);
        case color_window: return palette.color(QPalette::Base);
        case color_window_text: return palette.color(QPalette::WindowText);
        case color_button_face: return palette.color(QPalette::Button);
        default: return palette.color(QPalette::WindowText);
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

namespace {

// Qt strokes a rectangle one pixel wider than its size; this gives the one
// whose outline runs on the last column and row inside.
QRect outline_rect(CanvasRect r)
{
    // A rectangle from 0 to 10 becomes 9 wide here, and its one-pixel outline covers columns 0 to
    // 9.
    return QRect(r.left, r.top, r.width() - 1, r.height() - 1);
}

QRect fill_area(CanvasRect r)
{
    return QRect(r.left, r.top, r.width(), r.height());
}

} // namespace

// This canvas owns its painter, and painter_ points into own_painter_. Setting the pen and brush
// at once brings the painter in line with the canvas's own fields.
Canvas::Canvas(QPaintDevice& device) : own_painter_(std::in_place, &device), painter_(&*own_painter_)
{
    font_ = painter_->font();
    set_pen(pen_color_);
    set_brush(brush_color_);
}

// The painter is borrowed: it must outlive the canvas, and its pen and brush are replaced without
// being put back.
Canvas::Canvas(QPainter& painter) : painter_(&painter)
{
    font_ = painter_->font();
    set_pen(pen_color_);
    set_brush(brush_color_);
}

void Canvas::set_pen(std::uint32_t color, int width, Qt::PenStyle style)
{
    pen_color_ = color;
    QPen pen(bgr_color(color), width, style);
    // A cosmetic pen stays one pixel wide even when the painter is scaled.
    pen.setCosmetic(width <= 1);
    painter_->setPen(pen);
}

void Canvas::set_brush(std::uint32_t color)
{
    brush_color_ = color;
    brush_clear_ = false;
    painter_->setBrush(bgr_color(color));
}

// The flag is needed beside the painter's own brush, since fill_rect and text_out pass a colour to
// fillRect and would otherwise still paint.
void Canvas::clear_brush()
{
    brush_clear_ = true;
    painter_->setBrush(Qt::NoBrush);
}

void Canvas::set_font(const QFont& font)
{
    font_ = font;
    apply_font();
}

void Canvas::set_bold(bool bold)
{
    font_.setBold(bold);
    apply_font();
}

void Canvas::set_font_dpi(int dpi)
{
    font_dpi_ = dpi;
    apply_font();
}

// Scales the point size so that text takes as many pixels as it would at font_dpi_. A 9 point font
// at 96 dpi is 12 pixels high; on a 600 dpi device it becomes 1.44 points, again 12 pixels. A font
// sized in pixels has no positive point size and is left alone. The result never goes back into
// font_, so repeated calls do not scale twice.
QFont Canvas::device_font() const
{
    const int device_dpi = painter_->device()->logicalDpiY();
    if (font_dpi_ <= 0 || font_.pointSizeF() <= 0 || device_dpi <= 0)
        return font_;
    QFont scaled = font_;
    scaled.setPointSizeF(font_.pointSizeF() * font_dpi_ / device_dpi);
    return scaled;
}

void Canvas::apply_font()
{
    painter_->setFont(device_font());
}

int Canvas::text_width(const QString& text) const
{
    // Measured with the same scaled font and device that draw the text, so that widths match what
    // is painted.
    return QFontMetrics(device_font(), painter_->device()).horizontalAdvance(text);
}

QString Canvas::elided_middle(const QString& text, int width) const
{
    return QFontMetrics(device_font(), painter_->device()).elidedText(text, Qt::ElideMiddle, std::max(width, 0));
}

int Canvas::ink_width(const QString& text) const
{
    const QFontMetrics metrics(device_font(), painter_->device());
    // The last glyph, an italic one for instance, can reach past its advance. The + 1 is there
    // because QRect::right() is the last column inside.
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
}

int Canvas::ink_left(const QString& text) const
{
    // The metrics' ink starts at the first glyph even where that is a blank.
    qsizetype blanks = 0;
    while (blanks < text.size() && text.at(blanks).isSpace())
        ++blanks;
    if (blanks == text.size())
        return 0;
    // A glyph's edge pixel takes ink from where it starts, not from where it is half covered.
    const QFontMetricsF exact(device_font(), painter_->device());
    // If the blanks advance 6.4 and the first glyph starts 0.6 before its origin, the ink begins
    // at 5.8 and the answer is 5.
    return int(std::floor(exact.horizontalAdvance(text.left(blanks)) + exact.boundingRect(text.mid(blanks)).left()));
}

int Canvas::text_height(const QString&) const
{
    return QFontMetrics(device_font(), painter_->device()).height();
}

CanvasRect Canvas::clip_rect() const
{
    // A fractional clip is rounded outwards, so no partly covered pixel is lost.
    QRect r = painter_->hasClipping() ? painter_->clipBoundingRect().toAlignedRect()
                                      : QRect(0, 0, painter_->device()->width(),
                                              painter_->device()->height());
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void Canvas::set_clip(CanvasRect rect)
{
    // Replaces the clip set before instead of narrowing it.
    painter_->setClipRect(fill_area(rect));
}

void Canvas::clear_clip()
{
    painter_->setClipping(false);
}

void Canvas::fill_rect(CanvasRect rect)
{
    if (!rect.empty() && !brush_clear_)
        painter_->fillRect(fill_area(rect), bgr_color(brush_color_));
}

void Canvas::rectangle(CanvasRect rect)
{
    if (rect.empty())
        return;
    painter_->drawRect(outline_rect(rect));
}

void Canvas::ellipse(CanvasRect rect)
{
    if (rect.empty())
        return;
    painter_->drawEllipse(outline_rect(rect));
}

void Canvas::line(QPoint from, QPoint to)
{
    painter_->drawLine(from, to);
}

void Canvas::polyline(std::span<const QPoint> points)
{
    painter_->drawPolyline(points.data(), int(points.size()));
}

void Canvas::polygon(std::span<const QPoint> points)
{
    painter_->drawPolygon(points.data(), int(points.size()));
}

void Canvas::text_out(int x, int y, const QString& text)
{
    // y is the top of the text, while drawText wants the baseline, hence the ascent added below.
    const QFontMetrics metrics(device_font(), painter_->device());
    if (!brush_clear_)
        painter_->fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()),
                           bgr_color(brush_color_));
    // Text is drawn in the pen's colour, so the pen for lines is kept and put back.
    const QPen pen = painter_->pen();
    painter_->setPen(bgr_color(font_color_));
    painter_->drawText(x, y + metrics.ascent(), text);
    painter_->setPen(pen);
}

void Canvas::text_rect(CanvasRect rect, int x, int y, const QString& text)
{
    if (rect.empty())
        return;
    fill_rect(rect);
    painter_->save();
    // Intersecting keeps a clip set by the caller in force; restore() then brings it back.
    // brush_clear_ is not part of the painter's state and is put back by hand.
    painter_->setClipRect(fill_area(rect), Qt::IntersectClip);
    const bool clear = std::exchange(brush_clear_, true); // the rectangle is filled already
    text_out(x, y, text);
    brush_clear_ = clear;
    painter_->restore();
}

void Canvas::draw_image(QPoint at, const QImage& image)
{
    painter_->drawImage(at, image);
}

void Canvas::xor_image(QPoint at, const QImage& image)
{
    // White source pixels invert what lies beneath and black ones leave it as it is. The mode is
    // put back, as later drawing would otherwise be combined by XOR too.
    const QPainter::CompositionMode mode = painter_->compositionMode();
    painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_->drawImage(at, image);
    painter_->setCompositionMode(mode);
}

void draw_text_rect(Canvas& canvas, CanvasRect rect, std::uint8_t align, const QString& text)
{
    const int width = canvas.text_width(text);
    // >> 1 rounds towards minus infinity, so a text taller than the
    // rectangle sits above it by half the difference.
    const int y = rect.top + ((rect.height() - canvas.text_height(text)) >> 1);
    // Left alignment, one pixel in from the edge, also serves values of align that are not known
    // here.
    int x = rect.left + 1;
    if (align == align_right)
        x = rect.right - width;
    else if (align == align_centre)
        x = rect.left + ((rect.width() - width) >> 1);
    canvas.text_rect(rect, x, y, text);
}

QSize measure_text(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

// Fills only the current clip when there is one, and leaves the brush set to `color`.
void fill_canvas(Canvas& canvas, std::uint32_t color)
{
    canvas.set_brush(color);
    canvas.fill_rect(canvas.clip_rect());
}

void draw_bevel_box(Canvas& canvas, CanvasRect rect, std::uint32_t face, std::uint8_t bevel,
                    std::uint8_t raised, std::uint8_t frame, std::uint8_t align,
                    const QString& text)
{
    // The bands below change the brush, so the entry state is noted and put back at the end; the
    // pen is not.
    const std::uint32_t entry_brush = canvas.brush_color();
    const bool entry_clear = canvas.brush_clear();
    // r and b are the last column and row inside, because polygon corners are drawn themselves.
    const int l = rect.left, t = rect.top, r = rect.right - 1, b = rect.bottom - 1, w = bevel;
    // Light on the left and top looks raised; a value other than 1 swaps the two colours and looks
    // sunken.
    const std::uint32_t light = raised == 1 ? color_white : color_grey;
    const std::uint32_t dark = raised == 1 ? color_grey : color_white;

    // Pen and brush share the colour, so a band covers its own edge. Neighbouring bands meet on a
    // diagonal, where the later one wins.
    auto band = [&canvas](std::uint32_t color, std::initializer_list<QPoint> corners) {
        canvas.set_pen(color);
        canvas.set_brush(color);
        canvas.polygon(std::span<const QPoint>(corners.begin(), corners.size()));
    };
    band(light, {{l, t}, {l + w, t + w}, {l + w, b - w}, {l, b}});
    band(light, {{l, t}, {l + w, t + w}, {r - w, t + w}, {r, t}});
    band(dark, {{r, b}, {r - w, b - w}, {l + w, b - w}, {l, b}});
    band(dark, {{r, b}, {r - w, b - w}, {r - w, t + w}, {r, t}});
    if (frame == 1) {
        canvas.set_pen(color_black);
        const QPoint outline[] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
        canvas.polyline(outline);
    }
    // Comes after the other bands so that the brush holds the face colour when draw_text_rect
    // fills behind the text.
    band(face, {{l + w, t + w}, {l + w, b - w}, {r - w, b - w}, {r - w, t + w}});
    if (!text.isEmpty())
        draw_text_rect(canvas, {l + w + 1, t + w + 1, r - w, b - w}, align, text);
    if (entry_clear)
        canvas.clear_brush();
    else
        canvas.set_brush(entry_brush);
}

void draw_progress_bar(Canvas& canvas, CanvasRect rect, std::uint32_t color, std::int64_t max,
                       std::int64_t pos)
{
    // Keeps the divisions by max below from dividing by zero.
    if (max <= 0 || rect.empty())
        return;
    pos = std::clamp<std::int64_t>(pos, 0, max);
    canvas.set_pen(color_white);
    canvas.set_brush(color_white);
    canvas.rectangle(rect);
    // The product is computed in 64 bits and rounded down: 1 of 3 on a width of 200 fills 66
    // pixels and reads 33%. At 0 the filled rectangle is empty and is not drawn.
    const int filled = int(rect.width() * pos / max);
    canvas.set_pen(color);
    canvas.set_brush(color);
    canvas.rectangle({rect.left, rect.top, rect.left + filled, rect.bottom});

    // White letters on black, copied with XOR: the label reads on the filled
    // and on the empty part alike.
    const QString label = QString::number(pos * 100 / max) + QLatin1Char('%');
    QImage mask(rect.width(), rect.height(), QImage::Format_RGB32);
    mask.fill(Qt::black);
    {
        // The block ends this painter before the mask is drawn onto the canvas.
        QPainter p(&mask);
        QFont font;
        font.setStyleStrategy(QFont::NoAntialias); // grey edges would half-invert
        p.setFont(font);
        p.setPen(Qt::white);
        const QFontMetrics metrics(font, &mask);
        const int x = (rect.width() - metrics.horizontalAdvance(label)) / 2;
        const int y = (rect.height() - metrics.height()) / 2;
        p.drawText(x, y + metrics.ascent(), label);
    }
    canvas.xor_image({rect.left, rect.top}, mask);
}

void draw_indicator(Canvas& canvas, CanvasRect rect, std::uint32_t color)
{
    // A square whatever the height of the rectangle: a taller one would read
    // as an empty box rather than a lamp.
    constexpr int side = 11;
    // A rectangle 20 high gets a lamp 11 high, 4 below its top; one 8 high gets 6, with a pixel
    // free above and below. At a height of 2 or less nothing is drawn.
    const int height = std::min(side, rect.height() - 2);
    const int top = rect.top + (rect.height() - height) / 2;
    canvas.set_pen(color_black);
    canvas.set_brush(color);
    canvas.rectangle({rect.right - 12, top, rect.right - 1, top + height});
}
