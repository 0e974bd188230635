#pragma once
// A thin drawing surface over QPainter that keeps pen, brush and font the way
// the owner-drawn controls, printouts, the scope chart and the cam graph expect
// them: colours as 0x00BBGGRR values and rectangles as (left, top, right,
// bottom) with the right column and bottom row outside.

#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>

class QImage;

// Colour values: 0x00BBGGRR, or a system colour with 0xFF in the high byte.
inline constexpr std::uint32_t color_black = 0x000000;
inline constexpr std::uint32_t color_white = 0xFFFFFF;
inline constexpr std::uint32_t color_red = 0x0000FF;
inline constexpr std::uint32_t color_lime = 0x00FF00;
inline constexpr std::uint32_t color_green = 0x008000;
inline constexpr std::uint32_t color_yellow = 0x00FFFF;
inline constexpr std::uint32_t color_navy = 0x800000;
inline constexpr std::uint32_t color_blue = 0xFF0000;
inline constexpr std::uint32_t color_grey = 0x808080;
inline constexpr std::uint32_t color_inactive_caption = 0xFF000003;
inline constexpr std::uint32_t color_window = 0xFF000005;
inline constexpr std::uint32_t color_window_text = 0xFF000008;
inline constexpr std::uint32_t color_button_face = 0xFF00000F;

// The QColor of a colour value; system colours come from the application palette.
QColor bgr_color(std::uint32_t value);

struct CanvasRect {
    int left = 0;
    int top = 0;
    int right = 0;  // first column outside
    int bottom = 0; // first row outside

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const CanvasRect&) const = default;
};

class Canvas {
public:
    // Paints on the device through a painter of its own, ended with the canvas.
    explicit Canvas(QPaintDevice& device);
    // Paints through the caller's painter (a widget's paint event, a printer page).
    explicit Canvas(QPainter& painter);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    QPainter& painter() { return *painter_; }

    void set_pen(std::uint32_t color, int width = 1, Qt::PenStyle style = Qt::SolidLine);
    std::uint32_t pen_color() const { return pen_color_; }
    void set_brush(std::uint32_t color);
    void clear_brush(); // shapes stay hollow, text leaves what lies under it
    std::uint32_t brush_color() const { return brush_color_; }
    bool brush_clear() const { return brush_clear_; }

    void set_font(const QFont& font);
    const QFont& font() const { return font_; }
    // Point sizes of the fonts are taken at dpi pixels per inch whatever the
    // device's own resolution (a preview image at any zoom); 0: the device's.
    void set_font_dpi(int dpi);
    void set_bold(bool bold);
    void set_font_color(std::uint32_t color) { font_color_ = color; }
    std::uint32_t font_color() const { return font_color_; }
    int text_width(const QString& text) const;
    // From the text's origin to the right end of its ink: past its width
    // where the last glyph overhangs.
    int ink_width(const QString& text) const;
    // From the text's origin to the left end of its ink: past 0 where the
    // first glyph has room before it, below 0 where it overhangs.
    int ink_left(const QString& text) const;
    int text_height(const QString& text) const;
    // The text with its middle left out ("…") so that its advance is at
    // most `width`; the text itself when it is no wider.
    QString elided_middle(const QString& text, int width) const;

    // The clipping rectangle, or the whole device when nothing clips.
    CanvasRect clip_rect() const;
    void set_clip(CanvasRect rect);
    void clear_clip();

    void fill_rect(CanvasRect rect); // brush only, no outline
    void rectangle(CanvasRect rect); // pen outline, brush inside
    void ellipse(CanvasRect rect);   // inside the bounding box, like rectangle
    void line(QPoint from, QPoint to);
    void polyline(std::span<const QPoint> points);
    void polygon(std::span<const QPoint> points);
    // Text with its top-left corner at (x, y), on the brush unless it is clear.
    void text_out(int x, int y, const QString& text);
    // The same, clipped to rect, which the brush fills first unless it is clear.
    void text_rect(CanvasRect rect, int x, int y, const QString& text);
    void draw_image(QPoint at, const QImage& image);
    // Copies the image with XOR: black leaves the canvas, white inverts it.
    void xor_image(QPoint at, const QImage& image);

private:
    std::optional<QPainter> own_painter_;
    QPainter* painter_;
    std::uint32_t pen_color_ = color_black;
    std::uint32_t brush_color_ = color_white;
    bool brush_clear_ = false;
    std::uint32_t font_color_ = color_black;
    QFont font_;
    int font_dpi_ = 0;

    QFont device_font() const;
    void apply_font();
};

// align: 0 left (1 pixel in), 1 right, 2 centred.
inline constexpr std::uint8_t align_left = 0;
inline constexpr std::uint8_t align_right = 1;
inline constexpr std::uint8_t align_centre = 2;

// Text in the rectangle with the canvas's font and brush, vertically centred.
void draw_text_rect(Canvas& canvas, CanvasRect rect, std::uint8_t align, const QString& text);
// Width and height of the text in that font on the screen.
QSize measure_text(const QString& text, const QFont& font);
// Fills the clipping rectangle; the brush keeps the colour.
void fill_canvas(Canvas& canvas, std::uint32_t color);
// A raised or sunken box with bevels of the given width, an optional black
// frame and an optional caption; the brush colour is restored, the pen keeps the face colour.
void draw_bevel_box(Canvas& canvas, CanvasRect rect, std::uint32_t face, std::uint8_t bevel,
                    std::uint8_t raised, std::uint8_t frame, std::uint8_t align,
                    const QString& text);
// A bar filled to pos of max (pos clamped to 0..max) with its percentage
// inverted over it; nothing for max <= 0 or an empty rectangle.
void draw_progress_bar(Canvas& canvas, CanvasRect rect, std::uint32_t color, std::int64_t max,
                       std::int64_t pos);
// The 11-pixel state square at the right end of a panel or cell rectangle,
// centred on its height: black outline, filled with the colour.
void draw_indicator(Canvas& canvas, CanvasRect rect, std::uint32_t color);
