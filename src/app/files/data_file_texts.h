#pragma once
// The texts the data file commands show, one entry per language (Italian,
// English, French, Turkish), UTF-8.
#include <array>
#include <cstdint>
#include <string>
#include <system_error>

using FileTexts = std::array<const char*, 4>;

extern const FileTexts text_attention;       // title of every message
extern const FileTexts text_corrupt_file;
extern const FileTexts text_newer_file;
extern const FileTexts text_data_saved;      // followed by text_exclamation
extern const FileTexts text_write_failed;
extern const FileTexts text_read_failed;
extern const FileTexts text_open;            // open dialog title
extern const FileTexts text_save_as;         // save dialog title
inline constexpr const char* text_exclamation = " !";

// Why a write failed: the common reasons in the language `lang`, any other
// in the system's words.
std::string write_failure_reason(std::uint8_t lang, std::error_code error);
// "Write error, Data NOT Saved !" and, on the next line, why.
std::string write_failed_text(std::uint8_t lang, std::error_code error);

// "Do you want to convert data from Ver. 6.27 to Ver. 7.04 ?" in the language
// `lang` (English for an unknown one), for a file of that version and release.
std::string conversion_question(std::uint8_t lang, std::uint8_t file_version, std::uint8_t file_release);
