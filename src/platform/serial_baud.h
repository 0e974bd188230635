#pragma once
// Baud rates that have no B-constant (14400, 56000, 128000, 256000) go to the
// driver as a plain number. This lives apart because the kernel's termios2
// header clashes with <termios.h>: its .cpp must not include that.
#include <cstdint>

// Sets both directions of the open tty to baud, leaving every other line
// setting as it is; false when the driver refuses it (errno tells why).
bool set_custom_baud(int fd, std::uint32_t baud);

// The output baud rate the tty runs at now, standard or not; 0 when unknown.
std::uint32_t line_baud(int fd);
