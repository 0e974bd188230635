#pragma once
// The drive's power sizes: word 533 stores the index of one of these records.
// Shared by the pages that show the size and by printing.
#include <array>
#include <cstdint>

struct DriveSize {
    const char* name;
    uint16_t probe;   // the probe's full-scale current, 0.01 A
    uint16_t nominal; // 0.01 A
    uint16_t peak;    // 0.01 A
};

inline constexpr std::array<DriveSize, 14> drive_size = {{
    {"1.3-2.6", 494, 200, 370},
    {"1.5-3.0", 397, 211, 367},
    {"1.5H3.0", 494, 226, 424},
    {"2.5-5.0", 740, 380, 707},
    {"3.0-6.0", 992, 440, 848},
    {"4.0-8.0", 1190, 620, 1131},
    {"4.0H8.0", 1851, 620, 1131},
    {"6.0-12", 1851, 920, 1697},
    {"10-20", 2976, 1600, 2828},
    {"11-22", 3589, 1600, 2828},
    {"20-40", 5981, 3111, 5656},
    {"35-70", 10990, 5656, 9900},
    {"45-90", 14153, 7071, 12727},
    {"70-14", 22415, 11312, 19800},
}};

// The name of size `index`; "-----" for a value that names no size (a damaged
// file or an unknown drive).
constexpr const char* drive_size_name(int index)
{
    return index >= 0 && index < static_cast<int>(drive_size.size()) ? drive_size[static_cast<std::size_t>(index)].name
                                                                        : "-----";
}
