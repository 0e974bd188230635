// Arbitrary bytes as a scope data file: the reader must take only what the
// file holds, and what it takes, written again, must read back the same.
#include "scope/capture/scope_file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto read = read_scope_file_bytes(std::span<const std::uint8_t>(data, size));
    if (read.status != ScopeFileStatus::ok) {
        if (!read.samples.empty())
            std::abort();
        return 0;
    }
    if (read.samples.size() > scope_file_max_samples)
        std::abort();
    if (read.samples.empty()) // a recording without samples is never written
        return 0;
    const auto again = read_scope_file_bytes(scope_file_bytes(read.settings, read.samples));
    if (again.status != ScopeFileStatus::ok || again.samples.size() != read.samples.size()
        || std::memcmp(&again.settings, &read.settings, sizeof read.settings) != 0
        || std::memcmp(again.samples.data(), read.samples.data(), read.samples.size() * scope_record_size) != 0)
        std::abort();
    return 0;
}
