// The chart draws its labels, grid lines, overview boxes and texts from
// pictures and stamps drawn once: each must leave the very pixels that
// drawing it directly leaves, wherever it goes and whatever lies under it,
// the first time and from the picture after.
#include "scope/diagram_box_pictures.h"
#include "scope/diagram_dotted_lines.h"
#include "scope/diagram_label_pictures.h"
#include "scope/diagram_text_stamps.h"

#include <QApplication>
#include <QFont>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

namespace {

// Stripes, so that a pixel left unpainted or painted over shows.
QImage striped()
{
    QImage image(360, 160, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x + y) % 5 < 2 ? 0xFF203040u : 0xFFDDDDDDu);
    return image;
}

struct PictureCase {
    const char* name;
    // Draws the case at (dx, dy) from the pictures or directly.
    std::function<void(Canvas&, QPoint, bool)> draw;
};

QFont font_of(int points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

LabelPictures labels;
DottedLines lines;
BoxPictures boxes;
TextStamps stamps;

PictureCase label(const char* name, QString text, QFont font, std::uint32_t brush, bool clear, std::uint8_t align)
{
    return {name, [=](Canvas& canvas, QPoint at, bool pictures) {
                canvas.set_font(font);
                canvas.set_font_color(0x800000);
                canvas.set_brush(brush);
                if (clear)
                    canvas.clear_brush();
                const CanvasRect rect{at.x() + 3, at.y() + 2, at.x() + 83, at.y() + 18};
                if (pictures)
                    labels.draw(canvas, rect, align, text);
                else
                    draw_text_rect(canvas, rect, align, text);
            }};
}

PictureCase text(const char* name, QString words, QFont font)
{
    return {name, [=](Canvas& canvas, QPoint at, bool pictures) {
                canvas.set_font(font);
                canvas.set_font_color(0xFF0000);
                canvas.clear_brush();
                if (pictures)
                    stamps.text_out(canvas, at.x() + 2, at.y() + 3, words);
                else
                    canvas.text_out(at.x() + 2, at.y() + 3, words);
            }};
}

PictureCase dotted(const char* name, QPoint from, QPoint to)
{
    return {name, [=](Canvas& canvas, QPoint at, bool pictures) {
                if (pictures) {
                    lines.line(canvas, 0x808080, from + at, to + at);
                } else {
                    canvas.set_pen(0x808080, 1, Qt::DotLine);
                    canvas.line(from + at, to + at);
                }
            }};
}

PictureCase box(const char* name, CanvasRect r, std::uint32_t face, std::uint8_t bevel, std::uint8_t raised,
                std::uint8_t frame)
{
    return {name, [=](Canvas& canvas, QPoint at, bool pictures) {
                const CanvasRect moved{r.left + at.x(), r.top + at.y(), r.right + at.x(), r.bottom + at.y()};
                canvas.set_brush(0xDDDDDD);
                if (pictures)
                    boxes.draw(canvas, moved, face, bevel, raised, frame);
                else
                    draw_bevel_box(canvas, moved, face, bevel, raised, frame, align_left, QString());
                // The canvas is left as the direct drawing leaves it.
                canvas.line({moved.left, moved.bottom + 2}, {moved.right, moved.bottom + 2});
                canvas.fill_rect({moved.left, moved.bottom + 4, moved.left + 9, moved.bottom + 9});
            }};
}

std::vector<PictureCase> picture_cases()
{
    return {
        label("a value label, right", QStringLiteral("-1,250"), font_of(8, false), 0xDDDDDD, false, align_right),
        label("a channel caption, left", QStringLiteral("CH 1 [rpm]"), font_of(9, true), 0xFFFFFF, false, align_left),
        label("a centred label", QStringLiteral("0,5"), font_of(8, false), 0xDDDDDD, false, align_centre),
        label("a label on a clear brush", QStringLiteral("T [s]"), font_of(10, true), 0xDDDDDD, true, align_left),
        text("a time label", QStringLiteral("12,5"), font_of(8, false)),
        text("a title", QStringLiteral("LUNARO"), font_of(12, true)),
        text("a text with descenders", QStringLiteral("Tjgy [s]"), font_of(10, true)),
        dotted("a horizontal grid line", {0, 0}, {301, 0}),
        dotted("a vertical grid line drawn upwards", {0, 120}, {0, 0}),
        dotted("a vertical line drawn downwards", {0, 0}, {0, 97}),
        dotted("a slanted line", {0, 0}, {40, 17}),
        dotted("a line running off the image", {0, 0}, {400, 0}),
        box("the overview's outer bar", {10, 10, 330, 22}, 0xFFFFFF, 1, 0, 1),
        box("the overview's window box", {40, 12, 200, 20}, 0x008000, 2, 1, 1),
        box("a raised box without a frame", {5, 5, 60, 40}, 0xFF0000, 3, 1, 0),
        box("a box thinner than its bevels", {5, 5, 9, 8}, 0x00FFFF, 2, 0, 1),
    };
}

} // namespace

TEST(DiagramPictures, DrawWhatTheCanvasDraws)
{
    const std::vector<PictureCase> cases = picture_cases();
    for (const PictureCase& c : cases)
        // The stripes repeat every 5 pixels: the second place has the
        // first one's pixels under it, the third other ones.
        for (const QPoint at : {QPoint(4, 6), QPoint(17, 23), QPoint(5, 6), QPoint(4, 6)}) {
            QImage direct = striped();
            QImage pictured = striped();
            {
                Canvas canvas(direct);
                c.draw(canvas, at, false);
            }
            {
                Canvas canvas(pictured);
                c.draw(canvas, at, true);
            }
            EXPECT_TRUE(pictured == direct) << c.name << " at " << at.x() << ", " << at.y();
        }
}

// Under a clip, once the pictures are known, what lies outside it stays as it
// was and what lies inside is what the canvas draws there.
TEST(DiagramPictures, UnderAClipDrawWhatTheCanvasDraws)
{
    const QPoint at(17, 23);
    const CanvasRect clips[] = {
        {0, 0, 360, 160},  // all of the image
        {0, 0, 32, 160},   // through the middle of most of them
        {0, 28, 360, 160}, // through their upper parts
        {300, 0, 360, 20}, // away from all but the longest lines
    };
    for (const PictureCase& c : picture_cases()) {
        {
            QImage scratch = striped();
            Canvas canvas(scratch);
            c.draw(canvas, at, true);
        }
        for (const CanvasRect& clip : clips) {
            QImage direct = striped();
            QImage pictured = striped();
            {
                Canvas canvas(direct);
                canvas.set_clip(clip);
                c.draw(canvas, at, false);
            }
            {
                Canvas canvas(pictured);
                canvas.set_clip(clip);
                c.draw(canvas, at, true);
            }
            EXPECT_TRUE(pictured == direct) << c.name << " clipped to " << clip.left << ", " << clip.top << ", "
                                            << clip.right << ", " << clip.bottom;
        }
    }
}
