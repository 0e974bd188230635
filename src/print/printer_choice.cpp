#include "print/printer_choice.h"

#include "print/print_job.h"
#include "print/printers.h"
#include "widgets/text4.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

const Text4 text_printer_group = {"Imposta Stampante", "Printer Setting", "Configurer Imprimante",
                                  "Yazıcı Ayarları"};
const Text4 text_name = {"Nome", "Name", "Nom", "İsim"};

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
    read_system_printers(job);
    choice.ComboBox_list_printer->addItems(printer_names());
    choice.ComboBox_list_printer->setCurrentIndex(choice.ComboBox_list_printer->findText(job.printer_name));
    return choice;
}
