#pragma once
// Texts laid on what is already drawn (a clear brush), kept as stamps: the
// pixels around a text before it was drawn and after. Where the same text
// comes again on the same pixels, as the time axis's labels and the titles do
// at every frame of a live chart, the pixels after are copied in: laying out
// and rasterising the text again would give them anyway.
#include "widgets/canvas.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>

class TextStamps {
public:
    // What canvas.text_out(x, y, text) draws, pixel for pixel.
    void text_out(Canvas& canvas, int x, int y, const QString& text);

private:
    struct Key {
        QString text;
        QFont font;
        std::uint32_t colour = 0;
        int dpi_x = 0, dpi_y = 0;
        QImage::Format format = QImage::Format_Invalid;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed = 0)
    {
        return qHashMulti(seed, key.text, key.font, key.colour, key.dpi_x, key.dpi_y, int(key.format));
    }
    struct Stamp {
        QRect box; // every pixel the text may touch, from (x, y)
        QImage before, after;
    };
    QRect ink_box(Canvas& canvas, const QString& text) const;
    QHash<Key, Stamp> stamps_;
};
