/*
 * Moves numeric fields between an image and a 64-bit integer, which holds every value of the four
 * field kinds, so callers need not know a field's width or sign.
 */
#include "link/records/image_field.h"

std::int64_t read_field(const ImageField& field, const _Dati_Drive& image)
{
    // The cast is only needed because in() takes a mutable image; nothing is written through the
    // pointer.
    const void* at = field.in(const_cast<_Dati_Drive&>(image));
    switch (field.kind) {
    case FieldKind::u16:
        return *static_cast<const std::uint16_t*>(at);
    case FieldKind::s16:
        return *static_cast<const std::int16_t*>(at);
    case FieldKind::u32:
        return *static_cast<const std::uint32_t*>(at);
    case FieldKind::s32:
        return *static_cast<const std::int32_t*>(at);
    }
    return 0;
}

void write_field(const ImageField& field, _Dati_Drive& image, std::int64_t value)
{
    void* at = field.in(image);
    switch (field.kind) {
    // Values out of range wrap instead of being clamped: 70000 is stored as 4464.
    case FieldKind::u16:
        *static_cast<std::uint16_t*>(at) = static_cast<std::uint16_t>(value);
        break;
    case FieldKind::s16:
        *static_cast<std::int16_t*>(at) = static_cast<std::int16_t>(value);
        break;
    case FieldKind::u32:
        *static_cast<std::uint32_t*>(at) = static_cast<std::uint32_t>(value);
        break;
    case FieldKind::s32:
        *static_cast<std::int32_t*>(at) = static_cast<std::int32_t>(value);
        break;
    }
}
