#pragma once
// The serial ports present on the machine: tty devices with real hardware
// behind them, and virtual ports made as /dev/ttyV<N> links to a
// pseudo-terminal (socat and the like).
#include <filesystem>
#include <string>
#include <vector>

struct _Port_List {
    std::vector<std::string> names; // sorted, numbers in numeric order: ttyS2 before ttyS10
    int error = 0;                  // the system error of a failing scan, 0 when it worked

    bool operator==(const _Port_List&) const = default;
};

// Scans the ports into list; a failing scan leaves the names empty and sets
// the error. The roots are parameters so that a fake tree can stand in.
void enum_serial_ports(_Port_List& list, const std::filesystem::path& sys_tty = "/sys/class/tty",
                       const std::filesystem::path& dev = "/dev");
