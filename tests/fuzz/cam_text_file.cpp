// Arbitrary bytes as a cam text file: the reader takes 16 to 256 values or
// nothing, and what it takes, written again, reads back the same.
#include "cam/table/cam_text_file.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    const cam_file_content read = cam_file_parse(file);
    if (read.fault != cam_file_fault::none) {
        if (!read.values.empty() || read.row > cam_max_points)
            std::abort();
        return 0;
    }
    // The file reader reads no further than the longest file taken.
    if (read.values.size() < cam_min_points || read.values.size() > cam_max_points || read.row != read.values.size()
        || size > cam_file_max_size)
        std::abort();
    // Fed in two pieces, the file reads the same.
    CamFileReader pieces;
    pieces.feed(file.first(size / 2));
    pieces.feed(file.subspan(size / 2));
    if (pieces.finish().values != read.values)
        std::abort();
    const cam_file_content again = cam_file_parse(cam_file_bytes(read.values));
    if (again.fault != cam_file_fault::none || again.values != read.values)
        std::abort();
    return 0;
}
