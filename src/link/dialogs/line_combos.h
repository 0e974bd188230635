#pragma once
// The port and slave-address combos that the main window and the serial
// settings dialog share, and the list of ports they show.
#include "app/files/atomic_file.h"
#include "platform/port_list.h"
#include "platform/tick.h"

#include <QString>
#include <cstdint>
#include <filesystem>

class QComboBox;
class QWidget;

// The ports of the last scan.
extern _Port_List port_list;

// The single entry of a port combo when no port is present.
QString no_port_entry();

// Scans the ports into port_list. A failing scan is reported (parent owns the
// box) the first time only, until a scan works again.
void scan_serial_ports(QWidget* parent);

// The ports of the list with the settings' port selected; a saved port that
// is not present is added, marked missing, and selected, so that nothing
// else is taken for it. Without any port the single entry "- - - - -".
void fill_port_combo(QComboBox* combo, const _Port_List& list);

// The port the selected entry stands for (the saved one for the entry marked
// missing); empty for "- - - - -".
QString selected_port(const QComboBox* combo);
// The selected entry is the saved port marked missing.
bool selected_port_missing(const QComboBox* combo);

// "1" to "247", the settings' address selected.
void fill_address_combo(QComboBox* combo);
void select_address_combo(QComboBox* combo);

// The user chose a port (or Connect takes the combo's text): at most 9
// characters of it go into the settings, which are saved.
file_error change_port_name(const QString& name);

// The user chose a slave address: it goes into the settings, the status poll
// and the version probe are built again with it (every later frame carries
// it), and the settings are saved.
file_error change_slave_address(std::uint8_t address);

// Main timer: once a second has passed since the last scan, scans again; a
// changed list refills main_combo and the settings dialog's combo.
void refresh_port_list(QComboBox* main_combo, std::uint32_t now = tick_ms());

// Tests scan a tree of their own instead of /sys/class/tty and /dev.
void set_port_scan_roots(const std::filesystem::path& sys_tty, const std::filesystem::path& dev);
