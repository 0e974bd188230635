/*
 * Each test draws through a Canvas onto a small in-memory image and reads the result back pixel by
 * pixel, so what is judged is the picture and not the calls that made it. The usual path is an
 * image filled with one grey, a canvas laid over it, one drawing call, and then single pixels or
 * the bounding box of the ink compared with exact colours. Many tests end the painter or let the
 * canvas go out of scope before they read the image. The progress bar tests compare whole images
 * as well, which covers the bar and its label at once.
 */
#include "widgets/canvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

// A grey that none of the drawing calls here is given as its colour, so a pixel that still has it
// was not painted. Its three bytes are equal, so it reads the same in either byte order.
constexpr std::uint32_t background = 0xC0C0C0;

QImage blank(int width, int height)
{
    // In this format a pixel reads back with full alpha, as QColor::rgb() gives it, so colours can
    // be compared for exact equality.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(bgr_color(background));
    return image;
}

bool is(const QImage& image, int x, int y, std::uint32_t color)
{
    return image.pixel(x, y) == bgr_color(color).rgb();
}

QRgb inverted(std::uint32_t color)
{
    // Flips the 24 colour bits and leaves the alpha alone: red 0xFFFF0000 gives 0xFF00FFFF, white
    // gives 0xFF000000.
    return bgr_color(color).rgb() ^ 0x00FFFFFFu;
}

// Bounding box of the pixels that are not `except`, as (left, top, right, bottom).
CanvasRect ink_box(const QImage& image, std::uint32_t except)
{
    // The box starts inside out, so the first ink pixel sets all four sides. Right and bottom are
    // exclusive: a single pixel at (3, 4) gives {3, 4, 4, 5}. An image without ink keeps right and
    // bottom at -1.
    CanvasRect box{image.width(), image.height(), -1, -1};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!is(image, x, y, except)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

} // namespace

TEST(Canvas, ColourValuesAreBlueGreenRed)
{
    struct Case { std::uint32_t value; QColor expected; };
    // In 0x4080FF the lowest byte FF is the red, 80 the green and 40 the blue. Three different
    // bytes show a swap that a pure green or a yellow would partly hide.
    const Case cases[] = {
        {color_red, QColor(255, 0, 0)},     {color_lime, QColor(0, 255, 0)},
        {color_yellow, QColor(255, 255, 0)}, {color_navy, QColor(0, 0, 128)},
        {color_blue, QColor(0, 0, 255)},    {0x4080FF, QColor(255, 128, 64)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bgr_color(c.value), c.expected) << std::hex << c.value;
    // The button face is looked up in the application's palette, so it is compared with the
    // palette and not with a fixed colour.
    EXPECT_EQ(bgr_color(color_button_face), QGuiApplication::palette().color(QPalette::Button));
}

TEST(Canvas, IndicatorSquareSitsAtTheRightEndOfTheRectangle)
{
    // However tall the rectangle, the indicator is an 11-pixel square centred on its height.
    for (const int height : {15, 25}) {
        SCOPED_TRACE(height);
        QImage image = blank(60, height);
        {
            Canvas canvas(image);
            draw_indicator(canvas, {0, 0, 60, height}, color_lime);
        }
        // For height 15 the rows are 2 to 12 with the middle at 7, for height 25 they are 7 to 17
        // with the middle at 12. Column 59, the last of the rectangle, stays bare to the right of
        // the square.
        const int top = (height - 11) / 2, bottom = top + 10, middle = top + 5;
        // Columns 48..58, rows top..bottom: black outline, lime inside.
        for (auto [x, y] : {std::pair{48, top}, {58, top}, {48, bottom}, {58, bottom}, {53, top}, {48, middle}})
            EXPECT_TRUE(is(image, x, y, color_black)) << x << "," << y;
        for (auto [x, y] : {std::pair{49, top + 1}, {57, bottom - 1}, {53, middle}})
            EXPECT_TRUE(is(image, x, y, color_lime)) << x << "," << y;
        for (auto [x, y] : {std::pair{47, middle}, {59, middle}, {53, top - 1}, {53, bottom + 1}})
            EXPECT_TRUE(is(image, x, y, background)) << x << "," << y;
    }
}

TEST(Canvas, TextLandsInsideItsRectangleByAlignment)
{
    const CanvasRect rect{20, 10, 140, 40};
    struct Case { std::uint8_t align; const char* text; };
    const Case cases[] = {{align_left, "Ab"}, {align_right, "Ab"}, {align_centre, "Ab"},
                          {align_left, "A text much wider than its little rectangle"}};
    for (const Case& c : cases) {
        QImage image = blank(160, 50);
        Canvas canvas(image);
        canvas.set_brush(color_white);
        draw_text_rect(canvas, rect, c.align, c.text);
        canvas.painter().end();

        // The brush fills exactly the rectangle, the letters stay inside it.
        EXPECT_TRUE(is(image, rect.left, rect.top, color_white));
        EXPECT_TRUE(is(image, rect.right - 1, rect.bottom - 1, color_white));
        // Here everything but the grey counts as ink, so the box found is that of the white fill
        // together with the letters.
        EXPECT_EQ(ink_box(image, background).left, rect.left);
        EXPECT_EQ(ink_box(image, background).bottom, rect.bottom);
        // The copy moves the origin to the rectangle's corner: from here on positions run from 0
        // to 120 across and 0 to 30 down, and only the letters count as ink.
        QImage inside = image.copy(rect.left, rect.top, rect.width(), rect.height());
        const CanvasRect ink = ink_box(inside, color_white);
        // Guards the checks below against a text that drew nothing, for which the box has no
        // meaning.
        ASSERT_GE(ink.right, 0) << c.text;
        const int text_width = measure_text(c.text, canvas.font()).width();
        if (text_width > rect.width())
            continue; // clipped: only staying inside counts
        const int slack = rect.width() - text_width;
        switch (c.align) {
        // The allowance covers the blank a letter has beside its strokes: on the left the ink
        // starts by column 3, on the right it ends at 117 or later of 120.
        case align_left: EXPECT_LE(ink.left, 1 + 2); break;
        case align_right: EXPECT_GE(ink.right, rect.width() - 3); break;
        default: EXPECT_NEAR((ink.left + ink.right) / 2.0, rect.width() / 2.0, 3) << slack;
        }
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, rect.height() / 2.0, 4);
    }
}

TEST(Canvas, FontPointSizesAtAChosenResolution)
{
    // A preview image at 96 dpi drawing a page at 288 dpi: text three times
    // as large, measured and drawn alike; 0 gives the device's own again.
    QImage image(600, 200, QImage::Format_RGB32);
    Canvas canvas(image);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(10);
    canvas.set_font(font);
    const QString text = QStringLiteral("MMMMMMMMMM");
    const int at_device = canvas.text_width(text);
    canvas.set_font_dpi(288);
    // The tolerance is a twentieth: a text 100 wide at the device's resolution may measure 285 to
    // 315 here.
    EXPECT_NEAR(canvas.text_width(text), 3 * at_device, 3 * at_device / 20); // hinted advances round
    EXPECT_EQ(canvas.font().pointSize(), 10); // the caller's font stays as given
    canvas.set_bold(true);
    const int bold = canvas.text_width(text);
    EXPECT_GT(bold, canvas.text_width(QStringLiteral("MMMMM")));
    // The image was made without a fill, so its pixels are undefined until now; measuring did not
    // need them.
    image.fill(Qt::white);
    canvas.set_brush(color_white);
    canvas.text_out(0, 0, text);
    // The text starts at column 0, so the right end of its ink is the drawn width, which has to
    // agree with the measured one.
    EXPECT_NEAR(ink_box(image, color_white).right, bold, 6);
    canvas.set_font_dpi(0);
    EXPECT_LT(canvas.text_width(text), bold / 2);
}

TEST(Canvas, BevelBoxBandsFrameAndFace)
{
    // A raised box has its light edges at the left and top, a sunken one at the right and bottom;
    // the two passes swap the expected colours.
    for (std::uint8_t raised : {1, 0}) {
        QImage image = blank(40, 20);
        Canvas canvas(image);
        canvas.set_brush(color_navy);
        draw_bevel_box(canvas, {0, 0, 40, 20}, color_yellow, 2, raised, 1, align_left, {});
        // The face was painted yellow, yet the brush the caller had set must still be there
        // afterwards.
        EXPECT_EQ(canvas.brush_color(), color_navy);
        canvas.painter().end();

        const std::uint32_t light = raised ? color_white : color_grey;
        const std::uint32_t dark = raised ? color_grey : color_white;
        // The samples lie at the middle of each side, away from the corners, where two edges meet.
        EXPECT_TRUE(is(image, 0, 10, color_black));
        EXPECT_TRUE(is(image, 39, 10, color_black));
        EXPECT_TRUE(is(image, 1, 10, light));
        EXPECT_TRUE(is(image, 20, 1, light));
        EXPECT_TRUE(is(image, 38, 10, dark));
        EXPECT_TRUE(is(image, 20, 18, dark));
        EXPECT_TRUE(is(image, 20, 10, color_yellow));
    }
}

TEST(Canvas, FillCanvasKeepsToTheClip)
{
    QImage image = blank(30, 30);
    Canvas canvas(image);
    canvas.set_clip({5, 5, 15, 15});
    fill_canvas(canvas, color_red);
    // Unlike the bevel box, the fill leaves its own colour behind as the brush.
    EXPECT_EQ(canvas.brush_color(), color_red);
    canvas.painter().end();
    EXPECT_TRUE(is(image, 5, 5, color_red));
    // The clip's right and bottom are exclusive: 14 is the last column and row painted.
    EXPECT_TRUE(is(image, 14, 14, color_red));
    EXPECT_TRUE(is(image, 15, 15, background));
    EXPECT_TRUE(is(image, 4, 4, background));
}

namespace {

// The default rectangle is 100 pixels wide, so with a maximum of 100 one count fills one column.
QImage progress(std::int64_t max, std::int64_t pos, CanvasRect rect = {10, 5, 110, 35})
{
    QImage image = blank(120, 40);
    Canvas canvas(image);
    draw_progress_bar(canvas, rect, color_red, max, pos);
    return image;
}

} // namespace

TEST(ProgressBar, ClampsItsPosition)
{
    EXPECT_EQ(progress(100, 250), progress(100, 100));
    EXPECT_EQ(progress(100, -7), progress(100, 0));
    // Large counts neither wrap the filled width nor the percentage.
    EXPECT_EQ(progress(4'000'000'000, 2'000'000'000), progress(100, 50));
    // One count more must change the picture; otherwise the equalities above would prove nothing.
    EXPECT_NE(progress(100, 50), progress(100, 51));
}

TEST(ProgressBar, DrawsNothingWithoutARange)
{
    // Without a positive maximum, or in a rectangle of no width or no height, not even the bar's
    // white ground may appear.
    const QImage untouched = blank(120, 40);
    EXPECT_EQ(progress(0, 0), untouched);
    EXPECT_EQ(progress(-5, 3), untouched);
    EXPECT_EQ(progress(100, 50, {10, 5, 10, 35}), untouched);
    EXPECT_EQ(progress(100, 50, {10, 5, 110, 5}), untouched);
}

TEST(ProgressBar, FillsInProportionWithTheLabelInverted)
{
    struct Case { std::int64_t pos; int filled; };
    for (const Case& c : {Case{0, 0}, Case{50, 50}, Case{100, 100}, Case{37, 37}}) {
        const QImage image = progress(100, c.pos);
        // The top row holds no letters: bar colour up to the filled width, white after.
        for (int x = 10; x < 110; ++x)
            EXPECT_TRUE(is(image, x, 5, x < 10 + c.filled ? color_red : color_white)) << c.pos << " " << x;
        EXPECT_TRUE(is(image, 9, 20, background));
        EXPECT_TRUE(is(image, 110, 20, background));

        // The letters are the inverse of what lies under them, centred.
        int on_bar = 0, on_white = 0;
        // The box starts inside out with 200, a value beyond both sides of the 120 by 40 image.
        CanvasRect ink{200, 200, -1, -1};
        for (int y = 5; y < 35; ++y)
            for (int x = 10; x < 110; ++x) {
                const QRgb p = image.pixel(x, y);
                if (p == inverted(color_red))
                    ++on_bar;
                else if (p == inverted(color_white))
                    ++on_white;
                else {
                    // A pixel is one of four exact colours. Letters with smoothed edges would
                    // bring in blends and fail here.
                    ASSERT_TRUE(p == bgr_color(color_red).rgb() || p == bgr_color(color_white).rgb());
                    continue;
                }
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                       std::max(ink.bottom, y + 1)};
            }
        // The label stands around the middle of the bar. A fill of 37 ends before its letters, so
        // all of them lie on white; 50 cuts through them and both counts are above zero; at 100
        // none is left on white.
        EXPECT_EQ(on_bar > 0, c.filled > 45) << c.pos;
        EXPECT_EQ(on_white > 0, c.filled < 55) << c.pos;
        // The bar spans columns 10 to 110 and rows 5 to 35, so its centre is at (60, 20).
        EXPECT_NEAR((ink.left + ink.right) / 2.0, 60, 2) << c.pos;
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 20, 4) << c.pos;
    }
}
