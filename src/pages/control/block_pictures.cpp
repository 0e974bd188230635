/*
 * Paints the small block pictures with QPainter and keeps each as the bytes of a complete bitmap
 * file. The first call of block_bitmap runs make_bitmaps, which draws every entry of picture_defs
 * into an image and has bmp_bytes encode it; later calls return references into that static array.
 * Some pictures contain text, so the first call needs a running QGuiApplication.
 * decode_block_bitmap goes the other way, from file bytes to an image.
 */
#include "pages/control/block_pictures.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>
#include <array>
#include <functional>

namespace {

const QColor blue(0, 0, 255);
const QColor red(255, 0, 0);
const QColor grey(128, 128, 128);

// Shared by the curve pictures, which call it first so that their curves lie over the axes. The
// origin is near the bottom left corner, and y grows downwards, so heights are written as h minus
// something.
void axes(QPainter& p, int w, int h)
{
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(2, h - 3, w - 2, h - 3);
    p.drawLine(3, 1, 3, h - 2);
    p.drawLine(w - 4, h - 5, w - 2, h - 3);
    p.drawLine(w - 4, h - 1, w - 2, h - 3);
    p.drawLine(1, 3, 3, 1);
    p.drawLine(5, 3, 3, 1);
}

void draw_ramps(QPainter& p, int w, int h)
{
    axes(p, w, h);
    p.setPen(QPen(blue, 1));
    p.drawPolyline(QPolygon({{4, h - 4}, {14, 4}, {30, 4}, {44, h - 4}}));
    p.setPen(QPen(red, 1));
    p.drawPolyline(QPolygon({{4, h - 4}, {10, 9}, {34, 9}, {48, h - 4}}));
}

void draw_limiter(QPainter& p, int w, int h)
{
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(4, 1, 4, h - 1);
    p.setPen(QPen(grey, 1, Qt::DashLine));
    p.drawLine(6, 6, w - 2, 6);
    p.drawLine(6, h - 7, w - 2, h - 7);
    // The band narrows at column 26 to rows 7 and h - 8, just inside the dashed lines at 6 and h -
    // 7.
    QPainterPath band;
    band.moveTo(8, 2);
    band.cubicTo(22, 2, 20, 7, 26, 7);
    band.cubicTo(32, 7, 30, 2, w - 3, 2);
    band.lineTo(w - 3, h - 3);
    band.cubicTo(30, h - 3, 32, h - 8, 26, h - 8);
    band.cubicTo(20, h - 8, 22, h - 3, 8, h - 3);
    band.closeSubpath();
    p.fillPath(band, QColor(80, 120, 255));
    p.setPen(QPen(red, 1));
    for (int x : {16, 36}) {
        p.drawLine(x, 0, x, 4);
        p.drawLine(x, h - 1, x, h - 5);
    }
}

void draw_notch(QPainter& p, int w, int h)
{
    axes(p, w, h);
    QPainterPath curve;
    curve.moveTo(5, 6);
    curve.lineTo(22, 6);
    // The curve dives from row 6 to h - 5 and returns between columns 22 and 30; the orange marks
    // stop at 20 and resume at 32 to leave the dip free.
    curve.cubicTo(25, 6, 25, h - 5, 26, h - 5);
    curve.cubicTo(27, h - 5, 27, 6, 30, 6);
    curve.lineTo(w - 3, 6);
    p.setPen(QPen(red, 1));
    p.drawPath(curve);
    p.setPen(QPen(QColor(255, 140, 0), 1));
    p.drawLine(5, 8, 20, 8);
    p.drawLine(32, 8, w - 3, 8);
}

void draw_iq_filter(QPainter& p, int w, int h)
{
    axes(p, w, h);
    p.setPen(QPen(blue, 1));
    // The blue line steps up at column 8; the red curve starts from the same foot and rises
    // gradually.
    p.drawPolyline(QPolygon({{4, h - 4}, {8, h - 4}, {8, 5}, {w - 3, 5}}));
    QPainterPath rise;
    rise.moveTo(8, h - 4);
    rise.cubicTo(14, 6, 24, 7, w - 3, 7);
    p.setPen(QPen(red, 1));
    p.drawPath(rise);
}

void draw_power(QPainter& p, int w, int h)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.drawEllipse(QRectF(8, 6, w - 16, h - 12));
    p.drawLine(22, 16, 22, 36);      // gate plate
    p.drawLine(25, 14, 25, 38);      // channel
    p.drawLine(25, 20, 33, 14);      // collector
    p.drawLine(25, 32, 33, 38);      // emitter
    p.drawLine(33, 14, 33, 2);
    p.drawLine(33, 38, 33, h - 2);
    p.drawLine(4, 26, 22, 26);
    p.drawLine(33, 10, 42, 10);      // free-wheeling diode
    p.drawLine(42, 10, 42, 42);
    p.drawLine(42, 42, 33, 42);
    p.drawPolygon(QPolygon({{38, 30}, {46, 30}, {42, 23}}));
    p.drawLine(38, 23, 46, 23);
    QFont font(QStringLiteral("Arial"));
    // A pixel size, unlike a point size, keeps the letters in proportion to the fixed picture
    // whatever the device resolution.
    font.setPixelSize(8);
    p.setFont(font);
    p.drawText(36, 8, QStringLiteral("C"));
    p.drawText(2, 24, QStringLiteral("G"));
    p.drawText(36, h - 2, QStringLiteral("E"));
}

void draw_motor(QPainter& p, int w, int h)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(90, 90, 110));
    p.drawRect(2, 3, 36, h - 7);
    p.setBrush(QColor(150, 150, 170));
    for (int x = 6; x < 36; x += 5)
        p.drawLine(x, 4, x, h - 5);
    p.drawRect(38, 6, 8, h - 13);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(46, h / 2 - 2, w - 48, 4);
}

void draw_sensor(QPainter& p, int w, int h)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QString::fromUtf8("ω = dθ/dt"));
}

void draw_cam(QPainter& p, int w, int h)
{
    p.fillRect(0, 0, w, h, QColor(210, 230, 250));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(150, 90, 40));
    p.drawRect(6, h - 14, w - 12, 10);
    p.setBrush(QColor(160, 160, 160));
    // The rod must end where the base begins: with h = 94 it runs from 44 for 36 rows to 80, which
    // is h - 14. The ellipses are painted afterwards and cover its upper end.
    p.drawRect(26, 44, 14, h - 58);
    p.setBrush(red);
    p.drawEllipse(QPoint(33, 30), 22, 17);
    p.drawEllipse(QPoint(33, 22), 10, 16);
    p.setBrush(blue);
    p.drawEllipse(QPoint(33, 30), 5, 5);
}

struct PictureDef {
    int w;
    int h;
    void (*draw)(QPainter&, int, int);
};

// Indexed by BlockPicture, so the entries must keep the order of the enumerators. The drawing
// functions use many fixed coordinates, so changing a size here means checking its function too.
constexpr std::array<PictureDef, pic_count> picture_defs = {{
    {51, 25, draw_ramps},
    {51, 26, draw_limiter},
    {50, 27, draw_notch},
    {47, 27, draw_iq_filter},
    {55, 53, draw_power},
    {56, 28, draw_motor},
    {47, 30, draw_sensor},
    {66, 94, draw_cam},
}};

void put16(QByteArray& out, int at, quint16 v)
{
    qToLittleEndian(v, out.data() + at);
}

void put32(QByteArray& out, int at, quint32 v)
{
    qToLittleEndian(v, out.data() + at);
}

// A 24-bit uncompressed bitmap file, rows bottom-up and padded to 4 bytes.
QByteArray bmp_bytes(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width();
    const int h = rgb.height();
    // Rounds the row up to a multiple of 4 bytes: 50 pixels take 150 bytes and become 152, while
    // 51 take 153 and become 156.
    const int stride = (w * 3 + 3) & ~3;
    const int header = 54;
    // The zero fill also supplies the padding bytes and the header fields not written below, among
    // them compression, where 0 means none.
    QByteArray out(header + stride * h, '\0');
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, quint32(out.size()));
    put32(out, 10, header);
    put32(out, 14, 40);
    put32(out, 18, quint32(w));
    // A positive height marks the rows as bottom-up, which is why the copy loop reads the source
    // from its last row.
    put32(out, 22, quint32(h));
    put16(out, 26, 1);
    put16(out, 28, 24);
    put32(out, 34, quint32(stride * h));
    put32(out, 38, 3780); // 96 dpi
    put32(out, 42, 3780);
    for (int y = 0; y < h; ++y) {
        const uchar* src = rgb.constScanLine(h - 1 - y);
        char* dst = out.data() + header + y * stride;
        for (int x = 0; x < w; ++x) {
            // Bitmap pixels are stored blue, green, red, so the first and third bytes change
            // places.
            dst[3 * x] = char(src[3 * x + 2]);
            dst[3 * x + 1] = char(src[3 * x + 1]);
            dst[3 * x + 2] = char(src[3 * x]);
        }
    }
    return out;
}

std::array<QByteArray, pic_count> make_bitmaps()
{
    std::array<QByteArray, pic_count> bitmaps;
    for (int i = 0; i < pic_count; ++i) {
        const PictureDef& def = picture_defs[size_t(i)];
        QImage image(def.w, def.h, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is read for encoding.
            QPainter painter(&image);
            def.draw(painter, def.w, def.h);
        }
        bitmaps[size_t(i)] = bmp_bytes(image);
    }
    return bitmaps;
}

} // namespace

const QByteArray& block_bitmap(int picture)
{
    static const std::array<QByteArray, pic_count> bitmaps = make_bitmaps();
    // Gives a bad index something to refer to, since the function returns a reference.
    static const QByteArray none;
    return picture >= 0 && picture < pic_count ? bitmaps[size_t(picture)] : none;
}

QImage decode_block_bitmap(const QByteArray& bytes, quint32 size)
{
    // Checked first, so that the view below cannot reach past the end of the array.
    if (size > quint32(bytes.size()))
        return {};
    return QImage::fromData(QByteArrayView(bytes.constData(), qsizetype(size)), "BMP");
}
