#pragma once
// An image's rows as pixels, its bits taken once: each scanLine() of an image
// that is not const asks whether to detach, and the live chart's frames walk
// every row of the plot.
#include <QImage>

class ImageRows {
public:
    explicit ImageRows(QImage& image) : bits_(image.bits()), line_(image.bytesPerLine()) {}
    QRgb* operator[](int y) const { return reinterpret_cast<QRgb*>(bits_ + y * line_); }

private:
    uchar* bits_;
    qsizetype line_;
};
