/*
 * Decodes the built-in logo from memory and draws it onto a plain grey image, then repeats both
 * calls with damaged data. Good data is judged by size and by sample pixels with tolerance, since
 * JPEG is lossy, while untouched background must match exactly. Bad data must give a null image or
 * false, leave a message and change no pixel of the target.
 */
#include "resources/logo.h"
#include "widgets/jpeg_image.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {

// Only a view of the array's bytes, valid as long as the array lives and is not changed.
const unsigned char* data(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// The logo is a navy field with a light disc in its middle; JPEG blurs colours a little.
bool near_navy(QRgb p)
{
    // The limit of 40 for red and green also keeps out the grey background, whose channels are all
    // 64.
    return qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) > 100 && qBlue(p) < 160;
}

bool near_light(QRgb p)
{
    return qRed(p) > 190 && qGreen(p) > 190 && qBlue(p) > 210;
}

QImage grey_target(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x40, 0x40));
    return image;
}

} // namespace

TEST(JpegImage, LogoDecodesToItsSize)
{
    const QByteArray logo = logo_jpeg();
    ASSERT_FALSE(logo.isEmpty());
    QString error;
    const QImage picture = decode_jpeg(data(logo), std::size_t(logo.size()), &error);
    ASSERT_FALSE(picture.isNull()) << error.toStdString();
    EXPECT_EQ(picture.size(), QSize(120, 60));
    EXPECT_TRUE(near_navy(picture.pixel(2, 2)));
    EXPECT_TRUE(near_light(picture.pixel(60, 30)));
}

TEST(JpegImage, DrawnCentredOrFromTheCornerWhenLarger)
{
    const QByteArray logo = logo_jpeg();
    // The margins are (200 - 120) / 2 = 40 and (100 - 60) / 2 = 20, so the picture covers x 40 to
    // 159. Columns 39 and 160 are the first ones outside it.
    QImage wide = grey_target(200, 100);
    ASSERT_TRUE(draw_jpeg_image(wide, data(logo), std::size_t(logo.size())));
    EXPECT_EQ(wide.pixel(39, 50), QColor(0x40, 0x40, 0x40).rgb());
    EXPECT_TRUE(near_navy(wide.pixel(42, 22)));
    EXPECT_TRUE(near_light(wide.pixel(100, 50)));
    EXPECT_EQ(wide.pixel(160, 50), QColor(0x40, 0x40, 0x40).rgb());

    // Smaller than the picture both ways, so target and picture coordinates are the same and the
    // bottom right corner shows the picture near its centre (60, 30).
    QImage small = grey_target(60, 30);
    ASSERT_TRUE(draw_jpeg_image(small, data(logo), std::size_t(logo.size())));
    EXPECT_TRUE(near_navy(small.pixel(1, 1)));
    EXPECT_TRUE(near_light(small.pixel(58, 28))); // the disc's centre lies just outside
}

TEST(JpegImage, BadPicturesAreRefusedWithAMessage)
{
    const QByteArray logo = logo_jpeg();
    struct Case { const char* name; QByteArray bytes; };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"not a JPEG", QByteArray("GIF89a this is no JPEG at all")},
        {"header cut", logo.left(40)},
        {"truncated scan", logo.left(logo.size() * 2 / 3)},
        {"scan without end", logo.left(logo.size() - 2)},
        {"garbage after the start marker", QByteArray("\xFF\xD8\xFF\x00\x01\x02\x03", 7)},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_TRUE(decode_jpeg(data(c.bytes), std::size_t(c.bytes.size()), &error).isNull()) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;

        // Larger than the logo, so even a partly decoded picture would have room to leave a trace.
        QImage target = grey_target(130, 70);
        const QImage before = target;
        // Cleared so that the message left by `decode_jpeg` can't satisfy the check on
        // `draw_jpeg_image`.
        error.clear();
        EXPECT_FALSE(draw_jpeg_image(target, data(c.bytes), std::size_t(c.bytes.size()), &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_EQ(target, before) << c.name;
    }
    // The empty array above still passes a non-null pointer; this call covers a null one, and
    // without an error string.
    EXPECT_TRUE(decode_jpeg(nullptr, 0).isNull());
}
