#pragma once
// Older data file layouts (data versions 2 to 6) and their conversion into
// the current image and motor record.
#include "link/records/drive_image.h"

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::uint8_t oldest_data_version = 2;

// The fewest bytes a drive file of `version` (2 to the current one) must hold:
// the header and every payload byte the conversion reads. 0 for versions no
// layout is known for.
std::size_t min_drive_file_size(std::uint8_t version);

// Fills `image` from the drive file `file` of data version 2 to 6. The image
// starts cleared with the defaults applied, so nothing it held before
// survives. False, and the image unchanged, for other versions or a file
// shorter than min_drive_file_size(version).
bool convert_drive_data(std::uint8_t version, _Dati_Drive& image, std::span<const std::uint8_t> file);

// Every older version keeps the 30-byte record right after the header. False,
// and the record unchanged, for other versions or a file shorter than that.
bool convert_motor_data(std::uint8_t version, _Dati_Motor& record, std::span<const std::uint8_t> file);
