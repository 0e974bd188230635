#pragma once
// What both print dialogs are made of: the printer group they open with (the
// installed printers by name, read afresh, so a printer installed or removed
// since the last printout counts now, the job's printer chosen) and the row
// of Print or Preview, and Cancel.
#include "widgets/text4.h"

class QComboBox;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
struct _Prw_Dat;

inline constexpr Text4 print_dialog_caption{"Stampa", "Print", "Imprimer", "Yazdır"};

struct PrinterChoice {
    QGroupBox* GroupBox_printer;
    QLabel* Panel_nome;
    QComboBox* ComboBox_list_printer;
};

PrinterChoice build_printer_choice(_Prw_Dat& job);

struct PrintButtons {
    QPushButton* BitBtn_print;
    QPushButton* BitBtn_preview;
    QPushButton* BitBtn_cancel;
    QHBoxLayout* row;
};

// Print shows for a printout, Preview for a preview; either accepts the
// dialog, Cancel rejects it.
PrintButtons build_print_buttons(const _Prw_Dat& job, QDialog& dialog);
