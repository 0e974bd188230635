#pragma once
// The print-extent dialog of the chart printouts (the scope window, the scope
// viewer and the cam editor): the printer, and whether the part of the chart
// on the screen or the whole recording is printed. Offers its print or its
// preview button by the job's preview flag.
#include "print/print_job.h"

#include <QDialog>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// 0 the part of the chart on the screen, 1 the whole recording; 0 whenever
// the dialog opens.
extern std::uint8_t print_whole_chart;

class TForm_Oscx_Set_Print : public QDialog {
public:
    // Reads the printers again (the job's printer becomes the system's
    // default) and sets print_whole_chart to 0.
    explicit TForm_Oscx_Set_Print(_Prw_Dat& job, QWidget* parent = nullptr);

    // Print or Preview: the chosen printer goes into the job.
    void done(int result) override;

    QGroupBox* GroupBox_printer;
    QLabel* Panel_nome;
    QComboBox* ComboBox_list_printer;
    QGroupBox* GroupBox_mode;
    QRadioButton* RadioButton_grafico_visualiz;
    QRadioButton* RadioButton_grafico_completo;
    QPushButton* BitBtn_print;
    QPushButton* BitBtn_preview;
    QPushButton* BitBtn_cancel;

private:
    _Prw_Dat& job_;
};

// Runs the dialog on the job; true when it was left with Print or Preview,
// the job's printer_name then the chosen printer and print_whole_chart the
// chosen extent.
bool choose_print_extent(_Prw_Dat& job, QWidget* parent);

// The print (preview 0) or preview (1) command of a chart up to its dialog:
// the printers read again; "Nessuna Stampante Rilevata !" without a printer,
// "Nessun dato da stampare!" without data, else the dialog with the job's
// preview flag set. True when it was left with Print or Preview.
bool ask_chart_print(_Prw_Dat& job, std::uint8_t preview, bool has_data, QWidget* parent);
