#pragma once
// "set_dat.dat": the settings record behind a one-byte check (the XOR of the
// 930 record bytes), in the folder the program was started from, beside the
// data folders "Inverter" and "Motor".
#include "app/files/atomic_file.h"
#include "link/records/settings_record.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

constexpr std::size_t set_dat_file_size = 1 + sizeof(_Set_Dat);
// The size the main window and the drive data window open at by default.
constexpr std::uint16_t default_window_width = 800;
constexpr std::uint16_t default_window_height = 560;

// Set once by load_set_dat.
extern std::filesystem::path base_dir;
extern std::filesystem::path set_dat_path;
extern std::filesystem::path drive_dir;
extern std::filesystem::path motor_dir;

// What the start-up load found, for the main window to tell once.
struct settings_load {
    file_error folder;   // a data folder that could not be made
    file_error settings; // why the settings file cannot be written (path: the file, or where its link leads)
    bool from_file = false; // the settings in force are the file's, else the defaults
    // The file held a wrong size or check byte: it was set aside as
    // `damaged_copy` before the defaults were written, or, when it could not
    // be, left as it was under its own name (then `damaged_copy`).
    bool damaged = false;
    std::filesystem::path damaged_copy;
    explicit operator bool() const { return folder || settings || damaged; }
};

// The name a damaged settings file is kept under: "set_dat.damaged.dat",
// then "set_dat.damaged-2.dat" and on, the first one not taken, up to the
// last number.
std::filesystem::path damaged_settings_name(int number);
constexpr int last_damaged_settings_number = 1000;
// Why a damaged file stays under its own name when every name above is taken.
std::error_code no_free_damaged_settings_name();

// Start-up: takes `start_dir` (the current folder) as `base_dir`, creates a
// missing "Inverter" or "Motor" folder and loads the settings. A missing
// file gives the defaults, which are written at once; so does a short, long
// or damaged one, once it has been set aside. A file that is there but
// cannot be read (no right to it, a named pipe, a folder) is left alone: the
// defaults are in force, in memory. A loaded file is checked for whether it
// can be written back. A field out of its range takes its default (the window
// sizes, which depend on the screen, are checked by the windows). The
// settings are in force whatever happens.
settings_load load_set_dat();
settings_load load_set_dat(const std::filesystem::path& start_dir);
// Fills `set_dat` with the defaults and writes the file.
file_error default_set_dat();
// Writes `set_dat` with its check byte; the old file stays whole on an error.
file_error save_set_dat();

// The parts of the above that need no file.
std::uint8_t set_dat_check_byte(const _Set_Dat& record);
void set_dat_fill_defaults(_Set_Dat& record, std::uint8_t language);
// Takes the record from a file's bytes when there are 931 of them and they
// XOR to 0; otherwise false and `record` untouched.
bool set_dat_from_bytes(const std::uint8_t* bytes, std::size_t n, _Set_Dat& record);
// Puts every field outside its range back to its default; returns how many.
unsigned set_dat_repair(_Set_Dat& record, std::uint8_t default_language);
// The same for a scope settings block alone (as a scope data file holds one).
unsigned scope_settings_repair(scope_settings& settings);

// The baud rates the link has an answer time-out for.
bool is_known_baud_rate(std::uint32_t baud);
// 0 (Italian) for an Italian-Italy locale name such as "it_IT.UTF-8", else 1 (English).
std::uint8_t language_from_locale(const char* locale_name);
// The language of the user's locale (LC_ALL, LC_MESSAGES, LANG).
std::uint8_t system_language();
