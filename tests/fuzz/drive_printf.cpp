// Arbitrary terminal payloads through the drive printf interpreter: nothing may
// be written or read out of bounds, and the text never exceeds its room.
#include "link/drive_printf.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The payload on a heap block of its own size, so a read past it is caught.
    const std::vector<std::uint8_t> payload(data, data + size);
    for (const std::size_t room : {std::size_t{300}, std::size_t{7}}) {
        std::vector<char> text(room);
        if (format_drive_printf(text.data(), room, payload.data(), payload.size()) > room)
            std::abort();
    }
    return 0;
}
