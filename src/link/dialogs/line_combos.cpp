#include "link/dialogs/line_combos.h"

#include "app/files/settings_file.h"
#include "link/dialogs/form_set_ser.h"
#include "link/frames.h"
#include "link/records/settings_record.h"
#include "platform/port_watch.h"
#include "widgets/message_box.h"
#include "widgets/text4.h"

#include <QComboBox>
#include <algorithm>
#include <cstring>
#include <memory>

_Port_List port_list;

namespace {

constexpr std::uint32_t rescan_ms = 1000;
constexpr int address_count = 247;

std::uint32_t scan_tick = 0;
std::filesystem::path sys_tty_root = "/sys/class/tty";
std::filesystem::path dev_root = "/dev";
bool scan_error_reported = false;
// Made before each rescan; none until the first, and none after the roots change.
std::unique_ptr<Port_Watch> port_watch;
// A port's node in /dev and its sysfs entry come and go a moment apart: the
// scan that follows a change is made once more a second later.
bool settling = false;

// The entry of a saved port that is not present.
constexpr int missing_role = Qt::UserRole + 1;
const Text4 missing_port_text = {"%1 (assente)", "%1 (missing)", "%1 (absent)", "%1 (yok)"};

// Scans into list; the first failure of a run of failures is reported.
void scan(_Port_List& list, QWidget* parent)
{
    enum_serial_ports(list, sys_tty_root, dev_root);
    if (list.error == 0) {
        scan_error_reported = false;
        return;
    }
    if (scan_error_reported)
        return;
    scan_error_reported = true;
    show_warning(parent, QStringLiteral("Enum Serial Ports - Code Error: ") + QString::number(list.error));
}

} // namespace

QString no_port_entry()
{
    return QStringLiteral("- - - - -");
}

void scan_serial_ports(QWidget* parent)
{
    scan(port_list, parent);
}

void fill_port_combo(QComboBox* combo, const _Port_List& list)
{
    combo->clear();
    if (list.names.empty()) {
        combo->addItem(no_port_entry());
        combo->setCurrentIndex(0);
        return;
    }
    for (const std::string& name : list.names)
        combo->addItem(QString::fromStdString(name), QString::fromStdString(name));
    const QString saved = QString::fromLatin1(set_dat.port_name);
    int selected = combo->findData(saved);
    if (selected < 0) {
        combo->addItem(text_now(missing_port_text).arg(saved), saved);
        selected = combo->count() - 1;
        combo->setItemData(selected, true, missing_role);
    }
    combo->setCurrentIndex(selected);
}

QString selected_port(const QComboBox* combo)
{
    return combo->currentData().toString();
}

bool selected_port_missing(const QComboBox* combo)
{
    return combo->currentData(missing_role).toBool();
}

void fill_address_combo(QComboBox* combo)
{
    combo->clear();
    for (int address = 1; address <= address_count; ++address)
        combo->addItem(QString::number(address));
    select_address_combo(combo);
}

void select_address_combo(QComboBox* combo)
{
    combo->setCurrentIndex(set_dat.slave_address - 1);
}

file_error change_port_name(const QString& name)
{
    const QByteArray bytes = name.toLatin1().left(sizeof set_dat.port_name - 1);
    std::memset(set_dat.port_name, 0, sizeof set_dat.port_name);
    std::memcpy(set_dat.port_name, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return save_set_dat();
}

file_error change_slave_address(std::uint8_t address)
{
    set_dat.slave_address = address;
    free_poll_frame();
    make_poll_frame();
    free_probe_frame();
    make_probe_frame();
    return save_set_dat();
}

void refresh_port_list(QComboBox* main_combo, std::uint32_t now)
{
    // Due at a full second: the idle main tick comes exactly once a second,
    // and a scan it found not yet due would wait for the tick after.
    if (now - scan_tick < rescan_ms)
        return;
    scan_tick = now;
    // A failed scan is tried again each time: its folder may be back.
    const bool moved = port_watch == nullptr || port_watch->changed() || port_list.error != 0;
    if (!moved && !settling)
        return;
    settling = moved;
    // Made before the scan: a change during it is seen at the next tick.
    port_watch = std::make_unique<Port_Watch>(
        std::vector<std::filesystem::path>{sys_tty_root, dev_root, dev_root / "pts"});
    _Port_List list;
    scan(list, main_combo != nullptr ? main_combo->window() : nullptr);
    if (list == port_list)
        return;
    port_list = std::move(list);
    if (main_combo != nullptr)
        fill_port_combo(main_combo, port_list);
    if (Form_set_ser != nullptr)
        fill_port_combo(Form_set_ser->ComboBox_porta_com, port_list);
}

void set_port_scan_roots(const std::filesystem::path& sys_tty, const std::filesystem::path& dev)
{
    sys_tty_root = sys_tty;
    dev_root = dev;
    port_watch.reset();
}
