#pragma once
// The window's handle on the drive link: start the threads once, connect,
// disconnect, and read the state of the link.
//
//   link_init();                                   // once, at start-up
//   if (!link_connect(set_dat.port_name, baud, parity)) report link_last_error();
//   switch (link_state()) { ... }                  // at every tick
//   link_disconnect();                             // returns within link_stop_bound_ms
//   ser_shutdown();                                // once, at exit
#include "link/link_error.h"
#include "platform/serial_port.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

enum class Link_State : std::uint8_t {
    off,          // the link does not run
    probing,      // port open, the drive does not answer
    connected,    // the drive answers with the program's data version
    partial,      // the drive's data version is older than the program's
    incompatible, // the drive's data version is newer
};

// Bound of a Disconnect: each thread gets this long to park.
inline constexpr int link_stop_bound_ms = 3000;

// Once, at start-up: builds the static poll and probe frames (for the slave
// address of the settings) and starts both link threads parked.
void link_init();

// Sets the answer time-out of the baud rate, opens the port and starts the
// threads, which then probe the drive. False, with nothing left open, when
// the port cannot be opened, a descriptor cannot be made or the last link has
// not yet stopped: link_last_error() tells which.
bool link_connect(std::string_view port_name, std::uint32_t baud, Parity parity,
                  const std::filesystem::path& dev_root = "/dev");
// Why the last link_connect failed (none after a success).
Link_Error link_last_error();

// Stops both threads and waits, at most link_stop_bound_ms for each, until
// they are parked and the port is closed (the queue is then empty). True when
// that happened in time; a later link_connect waits for the rest.
bool link_disconnect();

Link_State link_state();

// While the link runs: the port went away (an adapter unplugged). The link
// tries to open the same port again by itself and carries on once it is back.
bool link_port_lost();
