#pragma once
// Labels drawn once into pictures of their own and copied in afterwards. A
// chart drawn again at every screen frame, as a live capture's is while a
// scale moves, brings back the same few labels at other places; laying out
// and rasterising a text costs far more than copying its pixels.
#include "widgets/canvas.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>

class LabelPictures {
public:
    // What draw_text_rect(canvas, rect, align, text) draws, pixel for pixel,
    // with the canvas's font, font colour and brush; a clear brush lets the
    // text show what lies under it, so that text is drawn as it is.
    void draw(Canvas& canvas, CanvasRect rect, std::uint8_t align, const QString& text);

private:
    struct Key {
        QString text;
        QFont font;
        std::uint32_t font_colour = 0, brush = 0;
        int width = 0, height = 0, dpi_x = 0, dpi_y = 0;
        std::uint8_t align = 0;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed = 0)
    {
        return qHashMulti(seed, key.text, key.font, key.font_colour, key.brush, key.width, key.height, key.dpi_x,
                          key.dpi_y, key.align);
    }
    QHash<Key, QImage> pictures_;
};
