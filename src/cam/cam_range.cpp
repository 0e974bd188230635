/*
 * Sets a three-point range to the whole table, pulls it back into the table after a change and
 * works out what the index fields may hold. Correction settles the end first, as the other two
 * points are measured against it.
 */
#include "cam/cam_range.h"

#include "link/records/drive_image.h"

void cam_range_reset(cam_range& range, const cam_table& table)
{
    range.start = 0;
    // The table needs at least one point here. With 10 points the end is 9 and the intermediate
    // point (0 + 9) >> 1 = 4.
    range.end = table.num_punti - 1;
    range.inter = (range.start + range.end) >> 1;
    range.start_value = table.valori[range.start];
    range.inter_value = table.valori[range.inter];
    range.end_value = table.valori[range.end];
}

cam_range_moved cam_range_correct(cam_range& range, const cam_table& table)
{
    cam_range_moved moved;
    const std::int32_t count = table.num_punti;
    if (range.end >= count || range.end < 2) {
        range.end = range.end < 2 ? 2 : count - 1;
        range.end_value = table.valori[range.end];
        moved.end = true;
    }
    if (range.inter >= range.end || range.inter <= range.start) {
        range.inter = range.inter < range.end ? range.start + 1 : range.end - 1;
        moved.inter = true;
    }
    if (range.start + 2 > range.end || range.start < 0) {
        range.start = range.start < 0 ? 0 : range.end - 2;
        range.start_value = table.valori[range.start];
        moved.start = true;
    }
    // A start that came down may have left the intermediate point on it.
    if (range.inter <= range.start || range.inter >= range.end) {
        // With 10 points and the range 9, 5, 9, the first pass puts inter at 10 and start comes
        // down to 7, so inter becomes 8 here.
        range.inter = range.start + 1;
        moved.inter = true;
    }
    if (moved.inter)
        range.inter_value = table.valori[range.inter];
    return moved;
}

cam_range_limits cam_range_limits_of(const cam_range& range, std::uint16_t count)
{
    // With 10 points and the range 0, 4, 9: start 0 to 7, inter 1 to 8, end 2 to 9.
    return {0, range.end - 2, range.start + 1, range.end - 1, range.start + 2, count - 1};
}
