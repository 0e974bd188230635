/*
 * Turns a recording and its settings into the bytes of a scope file and back. Writing fills a
 * zeroed header, appends both pieces of samples and sums the whole last; reading tests the length
 * and the sum before it uses a field, then the version, then the count, and only after that copies
 * settings and samples. Both directions copy the structures as they lie in memory, so a change to
 * their layout changes the file format.
 */
#include "scope/capture/scope_file.h"

#include "app/files/file_io.h"
#include "app/files/settings_file.h"
#include "link/records/link_records.h"

#include <algorithm>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "scope files are little-endian");
// Samples are copied as whole blocks of memory, so a point has to be exactly one record: four
// doubles of 8 bytes make 32.
static_assert(sizeof(scope_point) == scope_record_size);

namespace {

constexpr std::size_t checksum_at = 0;
constexpr std::size_t format_at = 2;
constexpr std::size_t tag_at = 3;
// Bytes 3 to 17, right up to the version byte; a longer tag is cut, a shorter one leaves zeros
// behind it.
constexpr std::size_t tag_room = 15;
constexpr std::size_t version_at = 18;
constexpr std::size_t release_at = 19;
constexpr std::size_t count_at = 28;
constexpr std::size_t settings_at = 32;
// Files of releases 7.00 to 7.03 put their samples two bytes early.
constexpr std::size_t early_samples_at = 126;
// 128 + 32 * 20001 = 640160 bytes.
constexpr std::size_t longest_file = scope_file_header_size + scope_record_size * scope_file_max_samples;

std::uint32_t u32_at(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // Copied, not cast: the offset need not be aligned for a 32-bit read. The caller must have
    // made sure that four bytes lie there.
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

void add_samples(std::vector<std::uint8_t>& file, std::span<const scope_point> samples)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
    file.insert(file.end(), bytes, bytes + samples.size_bytes());
}

} // namespace

void checksum16_add(const std::uint8_t* buffer, std::uint16_t& sum, std::size_t length)
{
    // The 32 bits hold the carry until it is folded in. Two 16-bit values add up to at most
    // 0x1FFFE, so one fold is enough: 0xFFFF + 0x0002 = 0x10001 becomes 0x0002.
    std::uint32_t s = sum;
    for (std::size_t i = 0; i + 1 < length; i += 2) {
        s += static_cast<std::uint32_t>(buffer[i] | buffer[i + 1] << 8);
        s = (s & 0xFFFF) + (s >> 16); // end-around carry
    }
    if (length % 2 != 0) {
        s += buffer[length - 1];
        s = (s & 0xFFFF) + (s >> 16);
    }
    sum = static_cast<std::uint16_t>(s);
}

std::vector<std::uint8_t> scope_file_bytes(const scope_settings& settings, std::span<const scope_point> first,
                                           std::span<const scope_point> second)
{
    std::vector<std::uint8_t> file(scope_file_header_size, 0);
    file.reserve(scope_file_header_size + first.size_bytes() + second.size_bytes());
    file[format_at] = 1;
    std::memcpy(&file[tag_at], ver_soft.tag, std::min<std::size_t>(ver_soft.tag_len, tag_room));
    file[version_at] = ver_soft.data_version;
    file[release_at] = ver_soft.release;
    const auto count = static_cast<std::uint32_t>(first.size() + second.size());
    std::memcpy(&file[count_at], &count, sizeof count);
    std::memcpy(&file[settings_at], &settings, sizeof settings);
    add_samples(file, first);
    add_samples(file, second);
    // The checksum field is still zero here, so it adds nothing. Storing the complement then
    // brings the sum of the file to 0xFFFF: a sum of 0x1234 stores 0xEDCB.
    std::uint16_t sum = 0;
    checksum16_add(file.data(), sum, file.size());
    const auto check = static_cast<std::uint16_t>(~sum);
    file[checksum_at] = static_cast<std::uint8_t>(check & 0xFF);
    file[checksum_at + 1] = static_cast<std::uint8_t>(check >> 8);
    return file;
}

std::error_code write_scope_file(const std::filesystem::path& path, const scope_settings& settings,
                                 std::span<const scope_point> first, std::span<const scope_point> second)
{
    return write_file_replacing(path, scope_file_bytes(settings, first, second));
}

ScopeFile read_scope_file_bytes(std::span<const std::uint8_t> file)
{
    // Starts out as wrong, which the early returns rely on; ok is set only when the samples are in
    // place.
    ScopeFile read;
    // A header alone is refused too. Past this test every header field can be read without a
    // further length check.
    if (file.size() <= scope_file_header_size)
        return read;
    std::uint16_t sum = 0;
    checksum16_add(file.data(), sum, file.size());
    // Without the cast the sum would be widened to int first, and the complement of 0xFFFF would
    // not be zero.
    if (static_cast<std::uint16_t>(~sum) != 0)
        return read;
    const std::uint8_t version = file[version_at];
    if (version > ver_soft.data_version) {
        read.status = ScopeFileStatus::incompatible;
        return read;
    }
    const std::size_t samples_at =
        version == 7 && file[release_at] <= 3 ? early_samples_at : scope_file_header_size;
    // A count beyond what a chart keeps or what the file holds is no recording.
    const std::uint32_t count = u32_at(file, count_at);
    // The limit is tested first, which keeps the product at 640032 bytes or less. Bytes after the
    // last sample are accepted.
    if (count > scope_file_max_samples || file.size() < samples_at + std::size_t{count} * scope_record_size)
        return read;
    std::memcpy(&read.settings, &file[settings_at], sizeof read.settings);
    scope_settings_repair(read.settings);
    read.samples.resize(count);
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count > 0)
        std::memcpy(read.samples.data(), &file[samples_at], std::size_t{count} * scope_record_size);
    read.status = ScopeFileStatus::ok;
    return read;
}

ScopeFileRead read_scope_file(const std::filesystem::path& path)
{
    ScopeFileRead read;
    std::vector<std::uint8_t> bytes;
    // One byte more than the longest recording tells a longer file.
    read.error = read_file_head(path, longest_file + 1, bytes);
    // After a read error or for a file that is too long, the content keeps its initial status,
    // wrong.
    if (!read.error && bytes.size() <= longest_file)
        read.content = read_scope_file_bytes(bytes);
    return read;
}
