/*
 * Builds the two groups of widgets that the print dialogs share and returns them as plain
 * pointers. Nothing is owned here: the caller has to put the group box and the button row into its
 * own layout, which then takes them over. The job is read while building, so a later change to its
 * printer or preview flag doesn't show in the widgets.
 */
#include "print/printer_choice.h"

#include "print/print_job.h"
#include "print/printers.h"
#include "widgets/text4.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const Text4 text_printer_group = {"Imposta Stampante", "Printer Setting", "Configurer Imprimante",
                                  "Yazıcı Ayarları"};
const Text4 text_name = {"Nome", "Name", "Nom", "İsim"};
const Text4 text_preview = {"Anteprima", "Preview", "Prévisualisation", "Önizleme"};
const Text4 text_cancel = {"Annulla", "Cancel", "Annuler", "İptal Et"};

} // namespace

PrinterChoice build_printer_choice(_Prw_Dat& job)
{
    PrinterChoice choice;
    choice.GroupBox_printer = new QGroupBox(text_now(text_printer_group));
    choice.Panel_nome = new QLabel(text_now(text_name));
    choice.ComboBox_list_printer = new QComboBox;
    choice.ComboBox_list_printer->setObjectName(QStringLiteral("ComboBox_list_printer"));
    auto* printer_row = new QHBoxLayout(choice.GroupBox_printer);
    printer_row->addWidget(choice.Panel_nome);
    printer_row->addWidget(choice.ComboBox_list_printer, 1);
    // Has to come before the list is filled and searched, since the job it is given supplies the
    // name looked up below.
    read_system_printers(job);
    choice.ComboBox_list_printer->addItems(printer_names());
    // Filling an empty list selects its first entry, so the choice is always set afterwards. A
    // name that isn't in the list gives -1, which leaves nothing selected instead of a printer
    // nobody chose.
    choice.ComboBox_list_printer->setCurrentIndex(choice.ComboBox_list_printer->findText(job.printer_name));
    return choice;
}

PrintButtons build_print_buttons(const _Prw_Dat& job, QDialog& dialog)
{
    PrintButtons buttons;
    buttons.BitBtn_print = new QPushButton(text_now(print_dialog_caption));
    buttons.BitBtn_preview = new QPushButton(text_now(text_preview));
    buttons.BitBtn_cancel = new QPushButton(text_now(text_cancel));
    // Both buttons exist in either case and one is hidden, so the caller's pointers are valid. Any
    // preview value other than 1 counts as a printout.
    buttons.BitBtn_print->setVisible(job.preview != 1);
    buttons.BitBtn_preview->setVisible(job.preview == 1);
    buttons.row = new QHBoxLayout;
    buttons.row->addStretch(1);
    buttons.row->addWidget(buttons.BitBtn_print);
    buttons.row->addWidget(buttons.BitBtn_preview);
    // The stretches share the spare width 1 : 3 : 1; of 100 spare pixels, 60 fall between the
    // action button and Cancel.
    buttons.row->addStretch(3);
    buttons.row->addWidget(buttons.BitBtn_cancel);
    buttons.row->addStretch(1);
    // Print and Preview end the dialog with the same result. The caller tells them apart by the
    // job's preview flag, not by the button.
    QObject::connect(buttons.BitBtn_print, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(buttons.BitBtn_preview, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(buttons.BitBtn_cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return buttons;
}
