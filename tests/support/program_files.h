#pragma once
// Where the program keeps its files, as a start in a folder sets it.
#include "app/files/settings_file.h"

#include <filesystem>

// The program's files where a start in `folder` puts them: the settings file
// and the data folders, none of them made yet. An empty folder gives none,
// as before the main window's start: a save then fails.
inline void program_files_in(const std::filesystem::path& folder)
{
    base_dir = folder;
    set_dat_path = folder.empty() ? folder : folder / "set_dat.dat";
    drive_dir = folder.empty() ? folder : folder / "Inverter";
    motor_dir = folder.empty() ? folder : folder / "Motor";
}
