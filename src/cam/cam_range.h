#pragma once
// The curve range of the cam editor: three point indices (start, an
// intermediate point, end) with the table values at them, and the rules that
// keep them inside the table with at least one point between start and end.
#include <cstdint>

struct cam_table;

struct cam_range {
    std::int32_t start = 0;
    std::int32_t inter = 0;
    std::int32_t end = 0;
    std::uint16_t start_value = 0;
    std::uint16_t inter_value = 0;
    std::uint16_t end_value = 0;
};

// What the index fields may take.
struct cam_range_limits {
    std::int32_t start_min, start_max;
    std::int32_t inter_min, inter_max;
    std::int32_t end_min, end_max;
};

// Which indices the rules moved (their values were read from the table).
struct cam_range_moved {
    bool start = false;
    bool inter = false;
    bool end = false;
};

// The whole table: start 0, end the last point, inter halfway; the values
// from the table.
void cam_range_reset(cam_range& range, const cam_table& table);

// The end inside the table, the intermediate point strictly between start
// and end, start at least two points below the end. The three corrections
// come first, so that each limit is then set from the final indices: a
// range whose end had to come down never gets limits that refuse the very
// indices it now holds. The table holds at least 3 points.
cam_range_moved cam_range_correct(cam_range& range, const cam_table& table);
cam_range_limits cam_range_limits_of(const cam_range& range, std::uint16_t count);
