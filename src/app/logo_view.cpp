/*
 * Composes the logo off-screen and hands it to the label only if the JPEG could be drawn.
 */
#include "app/logo_view.h"

#include "resources/logo.h"
#include "widgets/jpeg_image.h"

#include <QLabel>
#include <QPixmap>

void show_logo(QLabel& image)
{
    QImage picture(image.size(), QImage::Format_RGB32);
    // A new QImage starts with uninitialised pixels, so without this any the logo leaves uncovered
    // would show garbage.
    picture.fill(image.palette().color(QPalette::Window));
    const QByteArray bytes = logo_jpeg();
    if (draw_jpeg_image(picture, reinterpret_cast<const unsigned char*>(bytes.constData()),
                        static_cast<std::size_t>(bytes.size())))
        image.setPixmap(QPixmap::fromImage(picture));
}
