#pragma once
// The main window's link commands and what they share with other windows:
// the virtual inputs, the disconnect and the enabling of the defaults and
// calibration commands. The handlers themselves are members of TForm_main.
#include <cstdint>
#include <filesystem>

// Inputs I.0..I.9 forced on through Modbus coils (bit n = input n). Written by
// the main window's input buttons, the position test and the scope windows.
extern std::uint16_t virtual_inputs;

// Stops the link; the monitor tick then draws the offline layout. Also called
// by the incompatible-drive window.
void disconnect_drive();

// Enables "Load Default" and the resolver calibration for a page access state:
// only connected, with the whole image read, and the power stage off.
void update_command_enables(std::uint8_t state);

// The folder Connect opens the port in: "/dev", or a folder of a test's own
// (with set_port_scan_roots for the port list).
void set_connect_dev_root(const std::filesystem::path& dev);
