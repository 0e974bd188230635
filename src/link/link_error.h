#pragma once
// Why the link could not start: the window tells the user what to do about it.
#include <cstdint>
#include <system_error>

enum class Link_Error : std::uint8_t {
    none,
    port_missing,   // no such port (an unplugged adapter, a name that is gone)
    no_access,      // the user may not open the port (not in the dialout group)
    port_busy,      // another program holds the port
    no_descriptor,  // the system gave no descriptor for the port or the stop event
    port_setting,   // the port refused the line settings, or failed otherwise
    still_stopping, // the last link has not stopped yet
};

// The reason behind a failed open of the port.
Link_Error link_error_of(std::error_code error);
