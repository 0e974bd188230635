#pragma once
// What a drive of an older data version takes of a data file. Such a drive
// keeps a shorter image: it takes the words of its own layout from w0 on, then
// w518..w535, and of a motor file the 30-byte record. The block is built as
// the drive receives it: 16-bit words big-endian, 32-bit fields high half first.
#include "link/records/drive_image.h"
#include "link/records/link_records.h"

#include <array>
#include <cstdint>

using CutBlock = std::array<std::uint8_t, xfer_block_size>;

// Whether a drive of data version `version` takes a cut drive data file (2 to
// 5) or a motor file (2 and 3).
bool drive_takes_cut_image(std::uint8_t version);
bool drive_takes_cut_motor(std::uint8_t version);

// The block for a drive of data version `version` (2 to 5) and its length;
// 0, with the block untouched, for a version no rule is known for.
std::uint16_t cut_image_for_drive(std::uint8_t version, const _Dati_Drive& image, CutBlock& block);

// The motor record for a drive of data version 2 or 3, and its length (30);
// 0, with the block untouched, for other versions.
std::uint16_t cut_motor_for_drive(std::uint8_t version, const _Dati_Motor& record, CutBlock& block);
