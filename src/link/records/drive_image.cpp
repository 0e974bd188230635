/*
 * Holds the four parameter images and converts between memory and wire byte order. For a send,
 * staging is copied and the copy's 32-bit halves are swapped, then the block's bytes, so staging
 * keeps its memory order.
 */
#include "link/records/drive_image.h"

#include <cstring>
#include <utility>

_Dati_Drive drive_image[4];
std::atomic<std::uint8_t> image_sel{0};

_Dati_Drive& shown_image()
{
    return drive_image[image_sel.load() == image_file ? image_file : image_live];
}

int word_index(const void* field, std::size_t size)
{
    const auto first = reinterpret_cast<std::uintptr_t>(&drive_image[image_live]) + image_header_size;
    const auto end = first + 2u * image_param_word_count;
    const auto at = reinterpret_cast<std::uintptr_t>(field);
    // Testing at >= end first keeps end - at from wrapping. The last word, w545 at byte 1108,
    // passes with size 2 and fails with size 4.
    if (at < first || at >= end || size > end - at || (at - first) % 2 != 0)
        return -1;
    return static_cast<int>((at - first) / 2);
}

void swap_words(std::uint8_t* bytes, std::size_t n)
{
    for (std::size_t i = 0; i + 1 < n; i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

void swap_image_words(_Dati_Drive& image)
{
    auto* bytes = reinterpret_cast<std::uint8_t*>(&image);
    swap_words(bytes + image_header_size, image_size - image_header_size);
}

void swap_long_fields(_Dati_Drive& image)
{
    auto* bytes = reinterpret_cast<std::uint8_t*>(&image);
    for (const auto offset : long_field_offsets) {
        std::swap(bytes[offset], bytes[offset + 2]);
        std::swap(bytes[offset + 1], bytes[offset + 3]);
    }
}

TransferBlock make_transfer_block(const _Dati_Drive& staging, _Dati_Drive& send_copy)
{
    send_copy = staging;
    swap_long_fields(send_copy);
    TransferBlock block;
    std::memcpy(block.data(), reinterpret_cast<const std::uint8_t*>(&send_copy) + image_header_size, block.size());
    // With both swaps 0x11223344 goes from 44 33 22 11 to 22 11 44 33, then 11 22 33 44.
    swap_words(block.data(), block.size());
    return block;
}
