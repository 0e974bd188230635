#pragma once
// JPEG pictures held in memory (the edition's logo), decoded with libjpeg.

#include <QImage>
#include <QString>
#include <cstddef>

// Decodes the bytes; a damaged or truncated picture gives a null image and the
// decoder's message in *error.
QImage decode_jpeg(const unsigned char* bytes, std::size_t count, QString* error = nullptr);

// Draws the picture centred on the target, or from its top-left corner along a
// side where the picture is larger (cut off there). A bad picture draws
// nothing and returns false with the message in *error.
bool draw_jpeg_image(QImage& target, const unsigned char* bytes, std::size_t count,
                     QString* error = nullptr);
