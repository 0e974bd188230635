#pragma once
// An image's rows as pixels, its bits taken once: each scanLine() of an image
// that is not const asks whether to detach, and the live chart's frames walk
// every row of the plot.
#include <QImage>

// For a loop over the pixels of an image that Qt paints too: Qt's painter may
// fill long runs of rows on its own worker threads and wait for them behind
// locks the thread checker cannot see, so its reports on such a loop would be
// false, and each costs it a long search. The chart's images are read and
// written on the window thread alone.
#if defined(__clang__) || defined(__GNUC__)
#define PIXELS_OF_QT_PAINTER __attribute__((no_sanitize("thread")))
#else
#define PIXELS_OF_QT_PAINTER
#endif

class ImageRows {
public:
    explicit ImageRows(QImage& image) : bits_(image.bits()), line_(image.bytesPerLine()) {}
    QRgb* operator[](int y) const { return reinterpret_cast<QRgb*>(bits_ + y * line_); }

private:
    uchar* bits_;
    qsizetype line_;
};
