#pragma once
// The serial ports present and the combo boxes that offer them (the main
// window's and the serial settings dialog's). The list is scanned at start-up
// and then at most once a second by the main timer; every registered combo is
// refilled whenever the set of ports changes.
//
//     scan_serial_ports(this);
//     fill_port_combo(*ComboBox_porta_com, port_list);
//     register_port_combo(ComboBox_porta_com);
//     ... every tick: refresh_port_list(tick_ms());
#include "platform/port_list.h"

#include <cstdint>
#include <filesystem>

class QComboBox;
class QWidget;

// The ports of the last scan.
extern _Port_List port_list;

// Where ports are looked for and opened: the system's folders, or a fake tree
// (tests put a virtual port there).
struct Port_Roots {
    std::filesystem::path sys_tty = "/sys/class/tty";
    std::filesystem::path dev = "/dev";
};
extern Port_Roots port_roots;

// The single entry of a combo when no port is present.
inline constexpr const char* no_port_entry = "- - - - -";

inline constexpr std::uint32_t port_scan_period_ms = 1000;

// Scans the ports into port_list now. A failing scan is reported (once, until
// a scan works again) with `parent` as the message's owner.
void scan_serial_ports(QWidget* parent);

// The ports of `list`, the settings' port name selected (the first when it is
// not present); without ports the single "- - - - -" entry.
void fill_port_combo(QComboBox& combo, const _Port_List& list);

// Selects the settings' slave address in a combo holding "1".."247".
void select_address_combo(QComboBox& combo);

// The combo is refilled by refresh_port_list for as long as it exists.
void register_port_combo(QComboBox* combo);

// Main timer: when more than port_scan_period_ms have passed since the last
// scan, scans again and refills every registered combo when the list changed.
void refresh_port_list(std::uint32_t now);
