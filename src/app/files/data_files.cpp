/*
 * Builds, checks and unpacks the drive and motor data files, both through the same helpers. For
 * writing, a record is copied behind a fresh header, sealed with the XOR byte and handed to
 * write_file_replacing. For reading, read_file loads the bytes and runs the check for that kind of
 * file, and the caller then passes the resulting DataFileCheck with the same bytes to
 * take_drive_data or take_motor_data. Those two trust the status they are given and do not compute
 * the XOR again.
 */
#include "app/files/data_files.h"

#include "app/files/data_file_convert.h"
#include "app/files/file_io.h"
#include "link/records/link_records.h"

#include <algorithm>
#include <cstring>
#include <string_view>

std::filesystem::path drive_file_name;
std::filesystem::path motor_file_name;

namespace {

// Version-2 files carry a plain text tag in place of the header, stored with
// this byte subtracted from every character. Our choice: no character of
// either tag equals it, so no stored character is ever zero.
constexpr std::uint8_t legacy_tag_offset = 0x20;

// Bytes 1..25 of the header that the legacy tag test looks at.
constexpr std::size_t legacy_area = file_header_size - 1;

std::uint8_t xor_of(std::span<const std::uint8_t> bytes)
{
    std::uint8_t x = 0;
    for (const auto b : bytes)
        x ^= b;
    return x;
}

// Leaves the check byte at 0, so the result is not a valid file until seal has run on it.
FileBytes file_bytes(const void* payload, std::size_t payload_size)
{
    file_header header{};
    header.format = 1;
    // The length is cut to the smaller of the two arrays, so a tag_len that is too large can
    // neither read nor write past them; the rest of the tag stays zero.
    std::memcpy(header.tag, ver_soft.tag, std::min<std::size_t>({ver_soft.tag_len, sizeof header.tag, sizeof ver_soft.tag}));
    header.data_version = ver_soft.data_version;
    header.release = ver_soft.release;

    FileBytes bytes(file_header_size + payload_size);
    std::memcpy(bytes.data(), &header, file_header_size);
    std::memcpy(bytes.data() + file_header_size, payload, payload_size);
    return bytes;
}

// Must be the last change to the bytes. If bytes 1 onward XOR to 0x5A, byte 0 becomes 0x5A and the
// whole file XORs to 0.
void seal(FileBytes& bytes)
{
    bytes[0] = xor_of(std::span(bytes).subspan(1));
}

// True when header bytes 1..25, each raised by the legacy offset up to the
// first zero, spell exactly `tag`. Reads only those 25 bytes.
bool has_legacy_tag(std::span<const std::uint8_t> file, std::string_view tag)
{
    const auto area = file.subspan(1, legacy_area);
    const auto end = std::find(area.begin(), area.end(), std::uint8_t{0});
    // Comparing lengths first keeps std::equal from reading past the end of `tag`, and refuses a
    // stored text that merely begins with it.
    if (static_cast<std::size_t>(end - area.begin()) != tag.size())
        return false;
    return std::equal(area.begin(), end, tag.begin(), [](std::uint8_t stored, char plain) {
        return static_cast<std::uint8_t>(stored + legacy_tag_offset) == static_cast<std::uint8_t>(plain);
    });
}

DataFileCheck check_file(std::span<const std::uint8_t> file, std::size_t max_size, std::string_view legacy_tag,
                         std::size_t (*min_size)(std::uint8_t))
{
    DataFileCheck check;
    // The size tests come first because has_legacy_tag and the header offsets below need 26 bytes.
    // A refusal here returns the initial values: corrupt, version 0, release 0.
    if (file.size() > max_size || file.size() < file_header_size || xor_of(file) != 0)
        return check;

    // Tested before the version byte is read, since a version-2 file has no header and its byte 17
    // is not a version.
    if (has_legacy_tag(file, legacy_tag)) {
        check.data_version = 2;
        check.release = 0;
    } else {
        check.data_version = file[offsetof(file_header, data_version)];
        check.release = file[offsetof(file_header, release)];
    }

    if (check.data_version > ver_soft.data_version) {
        check.status = DataFileStatus::newer;
        return check;
    }
    // Versions 0 and 1 have no known layout: nothing in them can be taken.
    const std::size_t needed = min_size(check.data_version);
    // The status is still corrupt here, but the version and release found are already filled in.
    if (needed == 0 || file.size() < needed)
        return check;
    check.status = check.data_version == ver_soft.data_version ? DataFileStatus::current : DataFileStatus::older;
    return check;
}

// The same size serves every accepted version; 0 tells check_file that the version has no layout.
std::size_t min_motor_file_size(std::uint8_t version)
{
    return version >= oldest_data_version && version <= ver_soft.data_version ? motor_file_size : 0;
}

DataFile read_file(const std::filesystem::path& path, std::size_t max_size,
                   DataFileCheck (*check)(std::span<const std::uint8_t>))
{
    DataFile file;
    // One byte more than a valid file holds, so that a longer file shows.
    file.error = read_file_head(path, max_size + 1, file.bytes);
    // After a read error `check` is not run and keeps its initial corrupt status.
    if (!file.error)
        file.check = check(file.bytes);
    return file;
}

} // namespace

FileBytes drive_file_bytes(const _Dati_Drive& image)
{
    FileBytes bytes = file_bytes(&image, sizeof image);
    // Clears the history in the copy, not in `image`, and before seal, because the check byte has
    // to cover the zeros.
    std::fill_n(bytes.begin() + file_header_size + offsetof(_Dati_Drive, alarm_hist), sizeof image.alarm_hist, 0);
    seal(bytes);
    return bytes;
}

FileBytes motor_file_bytes(const _Dati_Motor& record)
{
    FileBytes bytes = file_bytes(&record, sizeof record);
    seal(bytes);
    return bytes;
}

DataFileCheck check_drive_file(std::span<const std::uint8_t> file)
{
    return check_file(file, drive_file_size, ver_soft.drive_v2_tag, min_drive_file_size);
}

DataFileCheck check_motor_file(std::span<const std::uint8_t> file)
{
    return check_file(file, motor_file_size, ver_soft.motor_v2_tag, min_motor_file_size);
}

// `check` must come from these same bytes. An older file goes to the converter whole, header
// included, while a current one is copied from just behind the header.
bool take_drive_data(const DataFileCheck& check, std::span<const std::uint8_t> file, _Dati_Drive& image)
{
    if (check.status == DataFileStatus::older)
        return convert_drive_data(check.data_version, image, file);
    if (check.status != DataFileStatus::current || file.size() < drive_file_size)
        return false;
    std::memcpy(&image, file.data() + file_header_size, sizeof image);
    return true;
}

bool take_motor_data(const DataFileCheck& check, std::span<const std::uint8_t> file, _Dati_Motor& record)
{
    if (check.status == DataFileStatus::older)
        return convert_motor_data(check.data_version, record, file);
    if (check.status != DataFileStatus::current || file.size() < motor_file_size)
        return false;
    std::memcpy(&record, file.data() + file_header_size, sizeof record);
    return true;
}

std::error_code write_drive_file(const std::filesystem::path& path, const _Dati_Drive& image)
{
    return write_file_replacing(path, drive_file_bytes(image));
}

std::error_code write_motor_file(const std::filesystem::path& path, const _Dati_Motor& record)
{
    return write_file_replacing(path, motor_file_bytes(record));
}

DataFile read_drive_file(const std::filesystem::path& path)
{
    return read_file(path, drive_file_size, check_drive_file);
}

DataFile read_motor_file(const std::filesystem::path& path)
{
    return read_file(path, motor_file_size, check_motor_file);
}
