#pragma once
// The printer group both print dialogs open with: the installed printers by
// name, read afresh (a printer installed or removed since the last printout
// counts now), the job's printer chosen.
class QComboBox;
class QGroupBox;
class QLabel;
struct _Prw_Dat;

struct PrinterChoice {
    QGroupBox* GroupBox_printer;
    QLabel* Panel_nome;
    QComboBox* ComboBox_list_printer;
};

PrinterChoice build_printer_choice(_Prw_Dat& job);
