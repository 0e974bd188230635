#pragma once
// The drive data file "*.ivt" (a whole parameter image) and the motor data
// file "*.mot" (a motor record). Both start with the same 26-byte header whose
// first byte makes the XOR of the whole file zero. Files of the program's data
// version are taken as they are, versions 2 to 6 are converted, newer ones are
// refused.
#include "link/records/drive_image.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

#pragma pack(push, 1)
struct file_header {
    std::uint8_t check;        // XOR of every other byte of the file
    std::uint8_t format;       // 1
    char tag[15];              // product-line tag, the rest zero
    std::uint8_t data_version;
    std::uint8_t release;
    std::uint8_t reserved[7];  // 0
};
#pragma pack(pop)

inline constexpr std::size_t file_header_size = sizeof(file_header);
inline constexpr std::size_t drive_file_size = file_header_size + image_size;         // 1138
inline constexpr std::size_t motor_file_size = file_header_size + sizeof(_Dati_Motor); // 56

static_assert(file_header_size == 26);
static_assert(offsetof(file_header, data_version) == 17);
static_assert(drive_file_size == 1138 && motor_file_size == 56);

using FileBytes = std::vector<std::uint8_t>;

// ---- writing -----------------------------------------------------------------

// The file as written: the header, then the image as in memory with its
// alarm history (image bytes 2..17) zero.
FileBytes drive_file_bytes(const _Dati_Drive& image);
// The header, then the 30-byte record.
FileBytes motor_file_bytes(const _Dati_Motor& record);

// ---- checking ----------------------------------------------------------------

enum class DataFileStatus {
    current,  // the program's data version: taken as it is
    older,    // versions 2 to 6: taken after a conversion
    newer,    // the program must be updated
    corrupt,  // wrong length or XOR, or a version no layout is known for
};

struct DataFileCheck {
    DataFileStatus status = DataFileStatus::corrupt;
    std::uint8_t data_version = 0;
    std::uint8_t release = 0;
};

// Length, XOR, legacy tag and version of a whole file's bytes.
DataFileCheck check_drive_file(std::span<const std::uint8_t> file);
DataFileCheck check_motor_file(std::span<const std::uint8_t> file);

// Fills `image` from a file that its check found current or older (older
// ones through the conversion); false, and `image` untouched, otherwise.
bool take_drive_data(const DataFileCheck& check, std::span<const std::uint8_t> file, _Dati_Drive& image);
bool take_motor_data(const DataFileCheck& check, std::span<const std::uint8_t> file, _Dati_Motor& record);

// ---- on disk -----------------------------------------------------------------

// Write the file in one piece (see write_file_replacing); an error leaves any
// earlier file of that name as it was.
std::error_code write_drive_file(const std::filesystem::path& path, const _Dati_Drive& image);
std::error_code write_motor_file(const std::filesystem::path& path, const _Dati_Motor& record);

// A file read and checked. `error` is set when the file could not be read;
// `check` is then corrupt.
struct DataFile {
    FileBytes bytes;
    DataFileCheck check;
    std::error_code error;
};
DataFile read_drive_file(const std::filesystem::path& path);
DataFile read_motor_file(const std::filesystem::path& path);

// The files in use (empty: none), set by a successful load or save.
extern std::filesystem::path drive_file_name;
extern std::filesystem::path motor_file_name;
