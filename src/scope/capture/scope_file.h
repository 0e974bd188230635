#pragma once
// The scope data file "*.qvz": one recording, the samples in physical units
// with the scope settings that describe them. Little-endian: a 128-byte
// header (checksum, format, product tag, data version and release, sample
// count, the 96-byte settings block), then the samples oldest first, four
// doubles each. The 16-bit ones'-complement sum of a good file is 0xFFFF.
#include "link/records/settings_record.h"
#include "scope/capture/scope_sink.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

inline constexpr std::size_t scope_file_header_size = 128;
inline constexpr std::size_t scope_record_size = 32;
// A chart keeps at most a window of 20000 samples plus one.
inline constexpr std::uint32_t scope_file_max_samples = 20001;

// Adds `length` bytes, taken as little-endian 16-bit words, to the running
// ones'-complement sum; an odd last byte counts as a word with a zero high
// byte. Every piece but the last must have an even length.
void checksum16_add(const std::uint8_t* buffer, std::uint16_t& sum, std::size_t length);

// The file of a recording whose samples lie in one or two pieces, oldest first
// (a chart's ring that has wrapped gives two).
std::vector<std::uint8_t> scope_file_bytes(const scope_settings& settings, std::span<const scope_point> first,
                                           std::span<const scope_point> second = {});
// Writes it in one piece: an error leaves any earlier file of that name whole.
std::error_code write_scope_file(const std::filesystem::path& path, const scope_settings& settings,
                                 std::span<const scope_point> first, std::span<const scope_point> second = {});

enum class ScopeFileStatus {
    ok,
    wrong,        // too short, a bad sum, or a count the file does not hold
    incompatible, // a newer data version than the program's
};

struct ScopeFile {
    ScopeFileStatus status = ScopeFileStatus::wrong;
    scope_settings settings{}; // with every field outside its range put back to its default
    std::vector<scope_point> samples;
};

ScopeFile read_scope_file_bytes(std::span<const std::uint8_t> file);

// `error` is set when the file could not be read; the content is then wrong.
struct ScopeFileRead {
    ScopeFile content;
    std::error_code error;
};
ScopeFileRead read_scope_file(const std::filesystem::path& path);
