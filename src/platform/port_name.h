#pragma once
// A serial port is named by its device name without "/dev/" (ttyS0, ttyUSB0,
// ttyACM0), which fits the 9 characters of the settings field.
#include <cstddef>
#include <string_view>

constexpr std::size_t port_name_max = 9;

// 1 to 9 ASCII letters and digits: a name from the settings file or the user
// can then only name a device directly under /dev.
bool port_name_valid(std::string_view name);
