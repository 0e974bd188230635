#pragma once
// The parameter list's print and preview commands of the main window (live
// image) and of the drive data window (file image), and what the main window's
// start-up and close do for printing; hooked into the main window.
#include <cstdint>

class QWidget;

// The printer check, the section dialog, then the list. For the live image
// the data file name is emptied and the drive's alarm history requested first.
void print_param_command(QWidget* parent, std::uint8_t preview, std::uint8_t image_set);

// Sets the main window's print hooks.
void install_print_commands();
