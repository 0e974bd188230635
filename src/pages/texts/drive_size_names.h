#pragma once
// The names of the drive sizes (rated-peak current), shared by the drive page
// and the printed list.
#include <cstddef>

inline constexpr const char* drive_size_names[] = {"1.3-2.6", "1.5-3.0", "1.5H3.0", "2.5-5.0", "3.0-6.0",
                                                   "4.0-8.0", "4.0H8.0", "6.0-12",  "10-20",   "11-22",
                                                   "20-40",   "35-70",   "45-90",   "70-14"};
inline constexpr std::size_t drive_size_count = std::size(drive_size_names);
