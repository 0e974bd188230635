#pragma once
// A numeric field of the parameter image named by its member, so that tables
// of pages and printouts can say which word a row shows.
#include "link/records/drive_image.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Where a numeric field lies in the image; its width and sign follow its type
// (u16 Dato_usn_short, s16 Dato_short, u32 Dato_usn_long, s32 Dato_long).
enum class FieldKind : std::uint8_t { u16, s16, u32, s32 };

struct ImageField {
    std::size_t offset = 0;
    FieldKind kind = FieldKind::u16;

    ImageField() = default;
    // &_Dati_Drive::PID_speed_kp
    template <typename T>
    ImageField(T _Dati_Drive::*member)
        : offset(offset_of(&(drive_image[0].*member)))
        , kind(kind_of<T>())
    {
    }
    // {&_Dati_Drive::motor, &_Dati_Motor::PID_corr_kp}
    template <typename R, typename T>
    ImageField(R _Dati_Drive::*record, T R::*member)
        : offset(offset_of(&((drive_image[0].*record).*member)))
        , kind(kind_of<T>())
    {
    }
    // {&_Dati_Drive::quote_select, 2, &position_target::speed}
    template <typename R, std::size_t N, typename T>
    ImageField(R (_Dati_Drive::*rows)[N], std::size_t row, T R::*member)
        : offset(offset_of(&((drive_image[0].*rows)[row].*member)))
        , kind(kind_of<T>())
    {
    }

    void* in(_Dati_Drive& image) const { return reinterpret_cast<std::byte*>(&image) + offset; }
    unsigned size() const { return kind == FieldKind::u16 || kind == FieldKind::s16 ? 2u : 4u; }

private:
    static std::size_t offset_of(const void* field)
    {
        return static_cast<std::size_t>(static_cast<const std::byte*>(field)
                                        - reinterpret_cast<const std::byte*>(&drive_image[0]));
    }
    template <typename T>
    static constexpr FieldKind kind_of()
    {
        static_assert(std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::uint32_t>
                          || std::is_same_v<T, std::int32_t>,
                      "a numeric field is a 16- or 32-bit word");
        if constexpr (std::is_same_v<T, std::uint16_t>)
            return FieldKind::u16;
        else if constexpr (std::is_same_v<T, std::int16_t>)
            return FieldKind::s16;
        else if constexpr (std::is_same_v<T, std::uint32_t>)
            return FieldKind::u32;
        else
            return FieldKind::s32;
    }
};

// The value of a field in an image, and storing one (cut to the field's width).
std::int64_t read_field(const ImageField& field, const _Dati_Drive& image);
void write_field(const ImageField& field, _Dati_Drive& image, std::int64_t value);
