#pragma once
// Bevelled boxes drawn once into pictures and laid in afterwards: the
// overview strip is drawn again whenever the window it shows grows, and Qt
// strokes the outline of each of a box's five faces pixel by pixel.
#include "widgets/canvas.h"

#include <QHash>
#include <QImage>

class BoxPictures {
public:
    // What draw_bevel_box(canvas, rect, face, bevel, raised, frame,
    // align_left, QString()) draws, pixel for pixel, canvas state included.
    void draw(Canvas& canvas, CanvasRect rect, std::uint32_t face, std::uint8_t bevel, std::uint8_t raised,
              std::uint8_t frame);

private:
    struct Key {
        int width = 0, height = 0;
        std::uint32_t face = 0;
        std::uint8_t bevel = 0, raised = 0, frame = 0;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed = 0)
    {
        return qHashMulti(seed, key.width, key.height, key.face, key.bevel, key.raised, key.frame);
    }
    QHash<Key, QImage> pictures_;
};
