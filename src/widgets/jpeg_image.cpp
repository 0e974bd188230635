#include "widgets/jpeg_image.h"

#include "widgets/canvas.h"

#include <climits>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>

namespace {

// libjpeg reports errors through a callback that must not return; it jumps
// back into the decode step that is running. Each step below is plain C: no
// object with a destructor lives in a frame the jump crosses.
struct JpegErrors {
    jpeg_error_mgr manager; // first, so that libjpeg's pointer is ours too
    std::jmp_buf resume;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void fail(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->resume, 1);
}

// Warnings are corrupt data (a truncated file ends in a made-up marker and
// a grey picture): refuse the picture instead of drawing half of it.
void on_message(j_common_ptr info, int level)
{
    if (level < 0)
        fail(info);
}

bool read_header(jpeg_decompress_struct* info, const unsigned char* bytes, unsigned long count)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (setjmp(errors->resume))
        return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, bytes, count);
    jpeg_read_header(info, TRUE);
    info->out_color_space = info->jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(info);
    return true;
}

bool read_rows(jpeg_decompress_struct* info, unsigned char* first_row, std::size_t row_stride)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (setjmp(errors->resume))
        return false;
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = first_row + row_stride * info->output_scanline;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

} // namespace

QImage decode_jpeg(const unsigned char* bytes, std::size_t count, QString* error)
{
    auto refuse = [error](const char* message) {
        if (error)
            *error = QString::fromLatin1(message);
        return QImage();
    };
    if (count > ULONG_MAX)
        return refuse("JPEG picture too large");

    JpegErrors errors{};
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = fail;
    errors.manager.emit_message = on_message;

    if (!read_header(&info, bytes, static_cast<unsigned long>(count))) {
        jpeg_destroy_decompress(&info);
        return refuse(errors.message);
    }
    QImage image(int(info.output_width), int(info.output_height),
                 info.out_color_space == JCS_GRAYSCALE ? QImage::Format_Grayscale8
                                                       : QImage::Format_RGB888);
    if (image.isNull()) {
        jpeg_destroy_decompress(&info);
        return refuse("JPEG picture too large for memory");
    }
    const bool ok = read_rows(&info, image.bits(), std::size_t(image.bytesPerLine()));
    jpeg_destroy_decompress(&info);
    if (!ok)
        return refuse(errors.message);
    return image.convertToFormat(QImage::Format_RGB32);
}

bool draw_jpeg_image(QImage& target, const unsigned char* bytes, std::size_t count, QString* error)
{
    const QImage picture = decode_jpeg(bytes, count, error);
    if (picture.isNull())
        return false;
    const int x = picture.width() < target.width() ? (target.width() - picture.width()) / 2 : 0;
    const int y = picture.height() < target.height() ? (target.height() - picture.height()) / 2 : 0;
    Canvas canvas(target);
    canvas.draw_image({x, y}, picture);
    return true;
}
