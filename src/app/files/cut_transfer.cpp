#include "app/files/cut_transfer.h"

#include <cstddef>

namespace {

// w518..w535: the words every older layout keeps at its end.
constexpr std::size_t tail_from = image_header_size + 2 * 518; // image byte 1054
constexpr std::size_t tail_size = 2 * (535 - 518 + 1);         // 36

// Bytes of the image from w0 on that a drive of each data version keeps.
std::size_t head_size(std::uint8_t version)
{
    switch (version) {
    case 2: return 2 * 187; // w0..w186
    case 3: return 2 * 188; // w0..w187
    case 4: return 2 * 491; // w0..w490
    case 5: return 2 * 495; // w0..w494
    default: return 0;
    }
}

} // namespace

bool drive_takes_cut_image(std::uint8_t version)
{
    return head_size(version) != 0;
}

bool drive_takes_cut_motor(std::uint8_t version)
{
    return version == 2 || version == 3;
}

std::vector<std::uint8_t> cut_image_for_drive(std::uint8_t version, const _Dati_Drive& image)
{
    const std::size_t head = head_size(version);
    if (head == 0)
        return {};
    _Dati_Drive wire = image;
    swap_long_fields(wire);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&wire);
    std::vector<std::uint8_t> block(bytes + image_header_size, bytes + image_header_size + head);
    block.insert(block.end(), bytes + tail_from, bytes + tail_from + tail_size);
    swap_words(block.data(), block.size());
    return block;
}
