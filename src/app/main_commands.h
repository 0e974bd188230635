#pragma once
// The main window's link commands and what they share with other windows:
// the virtual inputs, the disconnect and the enabling of the defaults and
// calibration commands. The handlers themselves are members of TForm_main.
#include "link/link_error.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include <QString>

// Inputs I.0..I.9 forced on through Modbus coils (bit n = input n). Written by
// the main window's input buttons, the position test and the scope windows.
extern std::uint16_t virtual_inputs;

// Stops the link; the monitor tick then draws the offline layout. Also called
// by the incompatible-drive window. Inputs the program forced on are released
// first: their coil-off writes go out (the queue drains while the drive
// answers, at most release_drain_ms) before the link stops.
void disconnect_drive();

// How long a close or a disconnect waits for queued frames to go out.
inline constexpr std::uint32_t release_drain_ms = 2000;

// The wait that began at start_tick is over: nothing left to send, the drive
// no longer answering, or release_drain_ms passed.
bool release_drain_over(std::uint32_t start_tick);

// Queues the coil-off write of every input in virtual_inputs; each input whose
// write was queued is cleared there and its button released. True when a
// write was queued.
bool release_virtual_inputs();

// Enables "Load Default" and the resolver calibration for a page access state:
// only connected, with the whole image read, and the power stage off.
void update_command_enables(std::uint8_t state);

// What Connect says when the port did not open: the port is not there, the
// user may not open it (and how to fix that), another program holds it, or
// the general setting error.
QString port_open_failure_text(Link_Error error, const QString& port);

// The folder Connect opens the port in: "/dev", or a folder of a test's own
// (with set_port_scan_roots for the port list).
void set_connect_dev_root(const std::filesystem::path& dev);
