#pragma once
// Whole-file reads and writes for the data files. A write is the program's
// one atomic save (write_file_atomic): a failed write keeps whatever file was
// there. Errors are returned, never shown.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

// Writes `bytes` as the whole content of `path`, creating its folder when
// missing; the file is replaced only once every byte is on disk.
std::error_code write_file_replacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Reads at most `limit` bytes of `path` into `bytes`; a caller that must
// refuse longer files passes one byte more than it accepts. Anything but a
// regular file (a named pipe, a device, a folder) is refused at once.
std::error_code read_file_head(const std::filesystem::path& path, std::size_t limit, std::vector<std::uint8_t>& bytes);
