/*
 * Keeps the serial port list and the combos that show it up to date. scan_serial_ports takes the
 * first list and the parent for warnings; refresh_port_list rescans at intervals and refills the
 * registered combos when the list changed. Registering a combo does not fill it.
 */
#include "widgets/port_combo.h"

#include "link/records/settings_record.h"
#include "widgets/message_box.h"

#include <QComboBox>
#include <QPointer>
#include <QSignalBlocker>
#include <algorithm>
#include <cstring>
#include <vector>

_Port_List port_list;
Port_Roots port_roots;

namespace {

std::vector<QPointer<QComboBox>> port_combos;
QPointer<QWidget> scan_parent;
std::uint32_t last_scan_tick = 0;
bool scan_error_reported = false;

_Port_List scan()
{
    _Port_List list;
    enum_serial_ports(list, port_roots.sys_tty, port_roots.dev);
    if (list.error == 0) {
        // A good scan rearms the warning, so a later failure is reported again.
        scan_error_reported = false;
    } else if (!scan_error_reported) {
        // Said once: the scan is tried again every second and would repeat it.
        scan_error_reported = true;
        show_warning(scan_parent, QStringLiteral("Enum Serial Ports - Code Error: ") + QString::number(list.error));
    }
    return list;
}

} // namespace

void scan_serial_ports(QWidget* parent)
{
    scan_parent = parent;
    port_list = scan();
}

void fill_port_combo(QComboBox& combo, const _Port_List& list)
{
    const QSignalBlocker quiet(&combo);
    combo.clear();
    if (list.names.empty()) {
        combo.addItem(QString::fromLatin1(no_port_entry));
        combo.setCurrentIndex(0);
        return;
    }
    // The length is bounded by the array, so a name that fills it needs no terminator.
    const std::string saved(set_dat.port_name, strnlen(set_dat.port_name, sizeof set_dat.port_name));
    for (const std::string& name : list.names)
        combo.addItem(QString::fromStdString(name));
    const auto at = std::find(list.names.begin(), list.names.end(), saved);
    combo.setCurrentIndex(at == list.names.end() ? 0 : int(at - list.names.begin()));
}

void select_address_combo(QComboBox& combo)
{
    const QSignalBlocker quiet(&combo);
    // Address 1 is entry 0; address 0 gives -1, which selects nothing.
    combo.setCurrentIndex(int(set_dat.slave_address) - 1);
}

void register_port_combo(QComboBox* combo)
{
    port_combos.emplace_back(combo);
}

void refresh_port_list(std::uint32_t now)
{
    // Unsigned subtraction survives the counter's wrap: from 0xFFFFFFFB to 5 is 10.
    if (now - last_scan_tick <= port_scan_period_ms)
        return;
    last_scan_tick = now;
    _Port_List list = scan();
    // Refilling selects the saved port again, so an unchanged list leaves the combos alone.
    if (list == port_list)
        return;
    port_list = std::move(list);
    // A destroyed combo leaves a null pointer, which must go before the loop dereferences it.
    std::erase_if(port_combos, [](const QPointer<QComboBox>& combo) { return combo.isNull(); });
    for (const QPointer<QComboBox>& combo : port_combos)
        fill_port_combo(*combo, port_list);
}
