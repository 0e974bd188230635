// Arbitrary bytes as a settings file: the check and the range repair must
// never read out of bounds, and a repaired record must be wholly in range.
#include "app/files/settings_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    _Set_Dat record;
    set_dat_fill_defaults(record, 1);
    if (set_dat_from_bytes(data, size, record)) {
        set_dat_repair(record, 1);
        if (set_dat_repair(record, 1) != 0)
            __builtin_trap();
    }
    return 0;
}
