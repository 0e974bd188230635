/*
 * Asks for the printer and the sections of a parameter printout and leaves both in the job. The
 * printer group and the button row come from the shared builders; this dialog adds the box for
 * everything and nine section boxes. Every box state is read in one place, done(), which accept
 * and reject both pass through and which builds section_mask anew. The job's preview flag must be
 * set before the dialog is constructed, because the button row is chosen then, and the job must
 * outlive the dialog.
 */
#include "print/print_select_dialog.h"

#include "print/printer_choice.h"
#include "app/access_code.h"
#include "print/param_sections.h"
#include "widgets/text4.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

const Text4 text_all = {"Stampa Tutto", "Print All", "Imprimer Tout", "Hepsini Yazdır"};
const Text4 text_select = {"Selezione Stampa", "Print Select", "Sélectionner Impression", "Yazıcı Seç"};
const Text4 text_drive = {"Dati Drive", "Drive Data", "Données Variateur", "Sürücü Veri"};
const Text4 text_speed = {"Dati Velocità", "Drive Speed", "Données Vitesse", "Sürücü Hız"};
const Text4 text_torque = {"Dati coppia", "Torque Data", "Données Couple", "Tork Veri"};
const Text4 text_position = {"Dati Posizione", "Position Data", "Données Position", "Pozisyon Veri"};
const Text4 text_axis = {"Dati Asse Elettrico", "Eletric Axis Data", "Données Axe Électrique",
                         "Elektrik Axis Veri"};
const Text4 text_motor = {"Dati Motore", "Motor Data", "Données Moteur", "Motor Verisi"};
const Text4 text_bus = {"Dati Bus", "Bus Data", "Données Bus", "Bus Veri"};
const Text4 text_reserved = {"Dati Riservati", "Reserved Data", "Données Réservées", "Kaydedilmiş Veri"};
const Text4 text_cam = {"Dati Camma", "Cam Data", "Données Cam", "Cam Veri"};

// Every section, and every section but the service data.
constexpr std::uint16_t all_sections = 0x1FF;
// The two masks differ only in 0x100: nine low bits against eight. A further section needs its bit
// in both, or it is missing when everything is printed.
constexpr std::uint16_t all_public_sections = 0x0FF;

// Makes one section box, unticked, and adds it to its column, whose panel becomes its owner.
QCheckBox* section_box(const char* name, const Text4& caption, QVBoxLayout* column)
{
    auto* box = new QCheckBox(text_now(caption));
    box->setObjectName(QString::fromLatin1(name));
    // Disabled to match the box for everything, which the constructor ticks without running its
    // click handler.
    box->setEnabled(false);
    column->addWidget(box);
    return box;
}

} // namespace

TForm_Set_Print* Form_Set_Print = nullptr;

TForm_Set_Print::TForm_Set_Print(_Prw_Dat& job, QWidget* parent) : QDialog(parent), job_(job)
{
    // The first dialog open keeps the global pointer; a later one neither takes it nor clears it.
    if (Form_Set_Print == nullptr)
        Form_Set_Print = this;
    setObjectName(QStringLiteral("Form_Set_Print"));
    setWindowTitle(text_now(print_dialog_caption));
    setWindowFlag(Qt::Tool);

    const PrinterChoice printer = build_printer_choice(job_);
    GroupBox_printer = printer.GroupBox_printer;
    Panel_nome = printer.Panel_nome;
    ComboBox_list_printer = printer.ComboBox_list_printer;

    CheckBox_set_all_print = new QCheckBox(text_now(text_all));
    CheckBox_set_all_print->setObjectName(QStringLiteral("CheckBox_set_all_print"));
    GroupBox_print_select = new QGroupBox(text_now(text_select));
    Panel_uno = new QWidget;
    Panel_due = new QWidget;
    auto* left = new QVBoxLayout(Panel_uno);
    auto* right = new QVBoxLayout(Panel_due);
    CheckBox_data_drive = section_box("CheckBox_data_drive", text_drive, left);
    CheckBox_data_speed = section_box("CheckBox_data_speed", text_speed, left);
    CheckBox_data_torque = section_box("CheckBox_data_torque", text_torque, left);
    CheckBox_data_position = section_box("CheckBox_data_position", text_position, left);
    CheckBox_data_axis_el = section_box("CheckBox_data_axis_el", text_axis, left);
    CheckBox_dati_motore = section_box("CheckBox_dati_motore", text_motor, right);
    CheckBox_data_bus = section_box("CheckBox_data_bus", text_bus, right);
    CheckBox_data_drive_reserv = section_box("CheckBox_data_drive_reserv", text_reserved, right);
    CheckBox_data_camma = section_box("CheckBox_data_camma", text_cam, right);
    left->addStretch(1);
    right->addStretch(1);
    auto* columns = new QHBoxLayout(GroupBox_print_select);
    columns->addWidget(Panel_uno, 1);
    columns->addWidget(Panel_due, 1);
    // The service data only for whoever entered the service code.
    CheckBox_data_drive_reserv->setVisible(service_access_open());

    const PrintButtons buttons = build_print_buttons(job_, *this);
    BitBtn_print = buttons.BitBtn_print;
    BitBtn_preview = buttons.BitBtn_preview;
    BitBtn_cancel = buttons.BitBtn_cancel;
    StatusBar_print = new QStatusBar;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox_printer);
    layout->addWidget(CheckBox_set_all_print);
    layout->addWidget(GroupBox_print_select);
    layout->addLayout(buttons.row);
    layout->addWidget(StatusBar_print);

    // Only a starting value: done() works the mask out again from the boxes.
    job_.section_mask = all_sections;
    CheckBox_set_all_print->setChecked(true);

    // The clicked signal comes from the user and not from setChecked, so code that ticks this box
    // itself has to call the handler to bring the section boxes into line.
    connect(CheckBox_set_all_print, &QCheckBox::clicked, this, &TForm_Set_Print::CheckBox_set_all_printClick);
}

TForm_Set_Print::~TForm_Set_Print()
{
    if (Form_Set_Print == this)
        Form_Set_Print = nullptr;
}

// The one table that pairs a box with its bit, used both to enable the boxes and to collect the
// mask. A new section box has to be entered here, with the array size raised in the header too;
// the order of the entries has no effect.
std::array<TForm_Set_Print::SectionBox, 9> TForm_Set_Print::section_boxes() const
{
    return {{{CheckBox_data_drive, SECTION_DRIVE},
             {CheckBox_data_speed, SECTION_SPEED},
             {CheckBox_data_torque, SECTION_TORQUE},
             {CheckBox_data_position, SECTION_POSITION},
             {CheckBox_data_axis_el, SECTION_AXIS},
             {CheckBox_data_camma, SECTION_CAM},
             {CheckBox_dati_motore, SECTION_MOTOR},
             {CheckBox_data_bus, SECTION_BUS},
             {CheckBox_data_drive_reserv, SECTION_RESERVED}}};
}

// Only enables or greys the section boxes. Their ticks stay, so a selection made earlier is still
// there when the box for everything is unticked again.
void TForm_Set_Print::CheckBox_set_all_printClick()
{
    const bool pick = !CheckBox_set_all_print->isChecked();
    for (const SectionBox& section : section_boxes())
        section.box->setEnabled(pick);
}

// Overridden because accept and reject both end here, which makes it the one spot to store the
// choices. A cancelled dialog therefore still rewrites section_mask; the caller has to go by the
// result.
void TForm_Set_Print::done(int result)
{
    // The printer changes only on accept. If no entry of the list is selected, the text taken over
    // is empty.
    if (result == QDialog::Accepted)
        job_.printer_name = ComboBox_list_printer->currentText();
    if (CheckBox_set_all_print->isChecked()) {
        // Service access is asked for again here, so what counts is its state at closing and not
        // when the dialog was built.
        job_.section_mask = service_access_open() ? all_sections : all_public_sections;
    } else {
        // Starts from nothing and adds the bit of each ticked box: drive and bus ticked give
        // SECTION_DRIVE | SECTION_BUS, and no tick at all gives 0. The reserved box, when hidden,
        // can't be ticked by the user and so adds nothing.
        job_.section_mask = 0;
        for (const SectionBox& section : section_boxes())
            if (section.box->isChecked())
                job_.section_mask |= section.bit;
    }
    // Called last, since it closes the dialog and sends its finished signals; whoever listens to
    // them finds the job already filled in.
    QDialog::done(result);
}
