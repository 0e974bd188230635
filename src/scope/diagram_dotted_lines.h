#pragma once
// The grid's dotted lines on the screen. Qt strokes a dotted line pixel by
// pixel, the dash pattern included, at many times the cost of copying the
// pixels; every horizontal line of a grid has the same length, and so the
// same dots, and so has every vertical one. Each line is drawn once into a
// picture of its own, and the picture is laid wherever such a line goes.
#include "widgets/canvas.h"

#include <QHash>
#include <QImage>
#include <QPoint>

class DottedLines {
public:
    // What canvas.line(from, to) draws with a 1-pixel dotted pen of `colour`,
    // pixel for pixel; the canvas keeps that pen.
    void line(Canvas& canvas, std::uint32_t colour, QPoint from, QPoint to);

private:
    struct Key {
        QPoint step; // to - from
        std::uint32_t colour = 0;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed = 0)
    {
        return qHashMulti(seed, key.step.x(), key.step.y(), key.colour);
    }
    QHash<Key, QImage> pictures_;
};
