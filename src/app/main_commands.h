#pragma once
// The main window's link commands and what they share with other windows:
// the virtual inputs, the disconnect, the enabling of the defaults and
// calibration commands and the end of a defaults transfer. The handlers
// themselves are members of TForm_main.
#include "link/records/drive_image.h"

#include <cstdint>

// Inputs I.0..I.9 forced on through Modbus coils (bit n = input n). Written by
// the main window's input buttons, the position test and the scope windows.
extern std::uint16_t virtual_inputs;

// The image the factory defaults are built in before they are sent: a buffer
// of its own, which neither an image read nor a file load touches.
extern _Dati_Drive defaults_image;

// Stops the link; the monitor tick then draws the offline layout. Also called
// by the incompatible-drive window.
void disconnect_drive();

// Enables "Load Default" and the resolver calibration for a page access state:
// only connected, with the whole image read, and the power stage off.
void update_command_enables(std::uint8_t state);

// The drive send window calls it once when the defaults have been written:
// the live image takes them and every view reloads.
void defaults_send_done();

// Builds the defaults in defaults_image, keeping the drive-owned words of the
// live image (words 536..538 from release 5 on, 536..544 before), and fills
// the transfer record with them. The caller then opens the send window.
void prepare_defaults_transfer(std::uint8_t release);
