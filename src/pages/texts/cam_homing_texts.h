#pragma once
// The homing methods of the cam axis, shared by the cam homing page and the
// printed list. The 32 methods offered are 0..14, 17..30 and 33..35.
#include <QString>
#include <cstdint>

inline constexpr int cam_homing_method_count = 32;

// Item index to method number and back (16-bit unsigned, as the page keeps
// them); an offered method and its index round-trip.
std::uint16_t cam_homing_method_of(std::uint16_t index);
std::uint16_t cam_homing_index_of(std::uint16_t method);
// The text of item `index` (0..31), beginning with its method number.
QString cam_homing_item_text(int index, std::uint8_t language);
// The text of a stored method; empty for a number no item has.
QString cam_homing_method_text(std::uint16_t method, std::uint8_t language);
