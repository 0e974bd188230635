#pragma once
// The pictures of the diagram's picture blocks, kept as Windows bitmaps
// (24 bits per pixel, uncompressed, bottom-up rows) made once at first use.
#include <QByteArray>
#include <QImage>

enum BlockPicture : int {
    pic_ramps,
    pic_limiter,
    pic_notch,
    pic_iq_filter,
    pic_power,
    pic_motor,
    pic_sensor,
    pic_cam,
    pic_count,
};

// The bytes of the bitmap file; empty for a bad index.
const QByteArray& block_bitmap(int picture);
// The bitmap decoded from the first `size` bytes; a null image when they are not a bitmap.
QImage decode_block_bitmap(const QByteArray& bytes, quint32 size);
