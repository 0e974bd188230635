#pragma once
// What a drive of an older data version takes of a data file. Such a drive
// keeps a shorter image: it takes the words of its own layout from w0 on, then
// w518..w535, and of a motor file the whole 30-byte record.
#include "link/records/drive_image.h"

#include <cstdint>
#include <vector>

// Whether a drive of data version `version` takes a drive data file (2 to 5)
// or a motor file (2 and 3).
bool drive_takes_cut_image(std::uint8_t version);
bool drive_takes_cut_motor(std::uint8_t version);

// The block a drive of data version `version` takes of `image`, as it
// receives it: 16-bit words big-endian, 32-bit fields high half first. Empty
// for a version no rule is known for.
std::vector<std::uint8_t> cut_image_for_drive(std::uint8_t version, const _Dati_Drive& image);
