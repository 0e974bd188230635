/*
 * Lets the user change the serial line's settings, with set_dat as the source of what the combos
 * show. The constructor scans the ports, fills the combos and then connects their activated
 * signals. Each of those signals leads to a handler that stores the choice and passes the outcome
 * of saving to report_settings_save, so there is no OK or Cancel step. Form_set_ser points to the
 * dialog while it exists.
 */
#include "link/dialogs/form_set_ser.h"

#include "app/files/settings_file.h"
#include "link/dialogs/line_combos.h"
#include "link/dialogs/settings_save.h"
#include "link/records/settings_record.h"
#include "link/serial_link.h"
#include "widgets/named.h"
#include "widgets/status_painters.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <array>

TForm_set_ser* Form_set_ser = nullptr;

namespace {

const Text4 caption_text = {"Imposta Porta Seriale", "Set Serial Port", "Configurer Port Série", "Serial Port Ata"};
const Text4 pc_master_text = {"PC-Master", "PC-Master", "PC-Master", "PC-Birincil"};
const Text4 slave_text = {"Slave", "Address", "Esclave", "İkincil"};
const Text4 port_text = {"Porta Seriale", "Serial Port", "Port Série", "Serial Port"};
const Text4 parity_caption_text = {"Bit parità", "Parity bit", "Bit de parité", "Parity bit"};
const Text4 address_text = {"Indirizzo Slave", "Slave Address", "Adresse Esclave", "İkincil Adres"};
const Text4 close_text = {"Chiudi", "Close", "Fermer", "Kapalı"};
// The position in this table is the value kept in set_dat.parity: 0 none, 1 odd, 2 even.
// Reordering the entries would change the meaning of saved settings.
const Text4 parity_items[3] = {
    {"No-parità", "No-parity", "Pas-de parité", "No-parity"},
    {"Dispari", "Odd", "Impair", "Tek"},
    {"Pari", "Even", "Pair", "Çift"},
};

// The combo is filled in this order and its index is used to look the rate up again, so both must
// follow the same table.
const std::array<std::uint32_t, 6> baud_rates = {9600, 14400, 19200, 38400, 57600, 128000};

QComboBox* combo(const char* name)
{
    auto* box = named(new QComboBox, name);
    box->setMinimumContentsLength(12);
    return box;
}

// Rebuilds the entries and takes the selection from set_dat, not from the box, because clear()
// loses it. A stored 1 selects "Odd"; a stored value above 2 selects nothing.
void fill_parity_combo(QComboBox* box, int language)
{
    box->clear();
    for (const Text4& item : parity_items)
        box->addItem(text_in(item, language));
    box->setCurrentIndex(set_dat.parity <= 2 ? set_dat.parity : -1);
}

} // namespace

// The widgets are created without a parent; they get one when the layouts holding them are set on
// their containers and on the dialog.
TForm_set_ser::TForm_set_ser(QWidget* parent)
    : QDialog(parent)
    , StatusBar_main(named(new QStatusBar, "StatusBar_main"))
    , Panel_close(named(new QWidget, "Panel_close"))
    , GroupBox2(named(new QGroupBox, "GroupBox2"))
    , BitBtn_chiudi(named(new QPushButton, "BitBtn_chiudi"))
    , GroupBox_PC_Master(named(new QGroupBox, "GroupBox_PC_Master"))
    , Panel_porta_com(named(new QLabel, "Panel_porta_com"))
    , ComboBox_porta_com(combo("ComboBox_porta_com"))
    , Panel_modbus_parity(named(new QLabel, "Panel_modbus_parity"))
    , ComboBox_parity(combo("ComboBox_parity"))
    , Panel_BaudRate(named(new QLabel(QStringLiteral("Baud Rate")), "Panel_BaudRate"))
    , ComboBox_BitRate(combo("ComboBox_BitRate"))
    , GroupBox_Slave(named(new QGroupBox, "GroupBox_Slave"))
    , Panel_address_slave(named(new QLabel, "Panel_address_slave"))
    , ComboBox_address_slave(combo("ComboBox_address_slave"))
{
    setObjectName(QStringLiteral("Form_set_ser"));
    Form_set_ser = this;

    auto* pc_rows = new QFormLayout(GroupBox_PC_Master);
    pc_rows->addRow(Panel_porta_com, ComboBox_porta_com);
    pc_rows->addRow(Panel_modbus_parity, ComboBox_parity);
    pc_rows->addRow(Panel_BaudRate, ComboBox_BitRate);
    auto* slave_rows = new QFormLayout(GroupBox_Slave);
    slave_rows->addRow(Panel_address_slave, ComboBox_address_slave);
    auto* close_row = new QHBoxLayout(GroupBox2);
    close_row->addStretch();
    close_row->addWidget(BitBtn_chiudi);
    auto* close_panel = new QVBoxLayout(Panel_close);
    close_panel->setContentsMargins(0, 0, 0, 0);
    close_panel->addWidget(GroupBox2);
    StatusBar_main->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox_PC_Master);
    layout->addWidget(GroupBox_Slave);
    layout->addWidget(Panel_close);
    layout->addWidget(StatusBar_main);
    // The dialog keeps to its layout's size hint: it adapts when a translation is longer, and the
    // user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The scan comes first, since the port combo is filled from port_list on the next line.
    scan_serial_ports(this);
    fill_port_combo(ComboBox_porta_com, port_list);
    for (std::uint32_t baud : baud_rates)
        ComboBox_BitRate->addItem(QString::number(baud));
    // findText gives -1 for a stored rate that is not in the table, such as 115200. The combo then
    // shows no selection, and set_dat keeps its rate until the user picks another.
    ComboBox_BitRate->setCurrentIndex(ComboBox_BitRate->findText(QString::number(set_dat.baud_rate)));
    fill_parity_combo(ComboBox_parity, ui_language());
    fill_address_combo(ComboBox_address_slave);
    set_language(ui_language());

    connect(BitBtn_chiudi, &QPushButton::clicked, this, &QDialog::reject);
    // activated is emitted for the user's choices and not for changes made by code, so refilling a
    // combo saves nothing. It also comes when the present entry is picked again, which saves once
    // more.
    connect(ComboBox_porta_com, &QComboBox::activated, this, &TForm_set_ser::ComboBox_porta_comChange);
    connect(ComboBox_parity, &QComboBox::activated, this, &TForm_set_ser::ComboBox_parityChange);
    connect(ComboBox_BitRate, &QComboBox::activated, this, &TForm_set_ser::ComboBox_BitRateChange);
    connect(ComboBox_address_slave, &QComboBox::activated, this, &TForm_set_ser::ComboBox_address_slaveChange);
}

TForm_set_ser::~TForm_set_ser()
{
    // Leaves the pointer alone if another instance has taken it over.
    if (Form_set_ser == this)
        Form_set_ser = nullptr;
}

void TForm_set_ser::showEvent(QShowEvent* event)
{
    set_language(ui_language());
    QDialog::showEvent(event);
}

void TForm_set_ser::set_language(int language)
{
    setWindowTitle(text_in(caption_text, language));
    GroupBox_PC_Master->setTitle(text_in(pc_master_text, language));
    GroupBox_Slave->setTitle(text_in(slave_text, language));
    Panel_porta_com->setText(text_in(port_text, language));
    Panel_modbus_parity->setText(text_in(parity_caption_text, language));
    Panel_address_slave->setText(text_in(address_text, language));
    BitBtn_chiudi->setText(text_in(close_text, language));
    // The parity entries are words and must be rebuilt in the new language. The other three combos
    // are not touched.
    fill_parity_combo(ComboBox_parity, language);
}

// Unlike the parity and baud rate handlers, this one does not write set_dat itself;
// change_port_name does the work and its result is reported.
void TForm_set_ser::ComboBox_porta_comChange()
{
    // "- - - - -" is no port to keep.
    if (const QString port = selected_port(ComboBox_porta_com); !port.isEmpty())
        report_settings_save(this, change_port_name(port));
}

void TForm_set_ser::ComboBox_parityChange()
{
    // Without this test an index of -1 would be stored as 255 by the cast to eight bits.
    if (ComboBox_parity->currentIndex() < 0)
        return;
    set_dat.parity = static_cast<std::uint8_t>(ComboBox_parity->currentIndex());
    report_settings_save(this, save_set_dat());
}

void TForm_set_ser::ComboBox_BitRateChange()
{
    const int index = ComboBox_BitRate->currentIndex();
    // An index of -1, cast to size_t, would read far outside the table. Index 3 gives 38400.
    if (index < 0)
        return;
    set_dat.baud_rate = baud_rates[static_cast<std::size_t>(index)];
    // The answer timeout and the status display get the new rate at once, before the settings are
    // saved.
    set_answer_timeout(set_dat.baud_rate);
    set_status_baud_rate(set_dat.baud_rate);
    report_settings_save(this, save_set_dat());
}

void TForm_set_ser::ComboBox_address_slaveChange()
{
    const int index = ComboBox_address_slave->currentIndex();
    if (index < 0)
        return;
    // The entries start at address 1, so index 0 is stored as 1 and index 9 as 10.
    report_settings_save(this, change_slave_address(static_cast<std::uint8_t>(index + 1)));
    // Sent after the change, so that a receiver finds the new address in place. It is sent
    // whatever the outcome of the save.
    emit address_changed();
}
