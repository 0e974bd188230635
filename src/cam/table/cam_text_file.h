#pragma once
// The cam text file: one point value a line, 16 to 256 lines. Written as
// 12-byte lines (the value right-aligned in 10 columns, CR, LF); read with a
// looser grammar: any number of blanks or TABs in front, the digits, at most
// one blank or TAB, CR, LF; blanks after the last line are ignored. The file's
// size bounds the work it can cost. A file is taken whole or not at all.
#include "app/files/atomic_file.h"
#include "app/files/data_file_texts.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

inline constexpr std::size_t cam_file_line_size = 12;
inline constexpr std::uint32_t cam_min_points = 16;
inline constexpr std::uint32_t cam_max_points = 256;
// The largest file read: room for any hand-made layout of 256 rows.
inline constexpr std::size_t cam_file_max_size = std::size_t{64} << 10;

enum class cam_file_fault : std::uint8_t {
    none,
    value_error,    // a byte the grammar does not allow
    value_overflow, // a value above 65535
    too_many,       // more than 256 values
    too_few,        // fewer than 16 values
    too_big,        // more bytes than the largest file read
};

struct cam_file_content {
    cam_file_fault fault = cam_file_fault::none;
    // The row of the fault (for a file too big the last row begun, or 1
    // before any); the rows read when none.
    std::uint32_t row = 0;
    std::vector<std::uint16_t> values; // empty unless fault is none
};

// The file's bytes for these values.
std::vector<std::uint8_t> cam_file_bytes(std::span<const std::uint16_t> values);
// Writes them through the program's atomic save.
file_error write_cam_file(const std::filesystem::path& path, std::span<const std::uint16_t> values);

// Reads a file fed in pieces, stopping at the first fault.
class CamFileReader {
public:
    void feed(std::span<const std::uint8_t> bytes);
    bool failed() const { return content.fault != cam_file_fault::none; }
    // The end of the file: a last value without CR LF is taken; fewer than
    // 16 values are refused.
    cam_file_content finish();

private:
    void fail(cam_file_fault fault);
    void take(std::uint8_t byte);

    cam_file_content content;
    std::uint8_t state = 0;
    std::uint32_t value = 0;
    std::uint32_t rows = 0;
    std::size_t size = 0;
    std::vector<std::uint16_t> read;
};

cam_file_content cam_file_parse(std::span<const std::uint8_t> bytes);

// `error` is set when the file could not be read; the content is then empty.
struct cam_file_read {
    cam_file_content content;
    std::error_code error;
};
cam_file_read read_cam_file(const std::filesystem::path& path);

// "Row: 2 - Number Value Error!" in the language (English for an unknown one);
// empty without a fault.
std::string cam_file_message(const cam_file_content& content, std::uint8_t language);

extern const FileTexts text_cam_row;
extern const FileTexts text_cam_value_error;
extern const FileTexts text_cam_value_overflow;
extern const FileTexts text_cam_too_many;
extern const FileTexts text_cam_too_few;
extern const FileTexts text_cam_too_big;
