#pragma once
// The text a drive prints through its terminal answer: a zero-terminated printf
// format and, right behind it, the arguments in the drive's byte order
// (integers 4 bytes and doubles 8 bytes big-endian, strings inline and
// zero-terminated).
#include <cstddef>
#include <cstdint>

// Formats the drive's text into `text`: at most `room` characters, no
// terminating zero; returns the number written. The format is interpreted here
// one conversion at a time, so the drive's bytes never reach the C library as
// a format; arguments are read only from within the payload, and a missing one
// ends the text. A string argument shows at most 49 characters, %n writes
// nothing, %p shows the 32-bit value as 8 hex digits, and a directive that is
// not understood is shown as written.
std::size_t format_drive_printf(char* text, std::size_t room, const std::uint8_t* payload,
                                std::size_t length);
