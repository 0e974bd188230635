#pragma once
// The section dialog of the parameter list: the printer, and which sections
// are printed. Offers its print or its preview button by the job's preview
// flag; the reserved section only with the service access.
#include "print/print_job.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;

class TForm_Set_Print : public QDialog {
public:
    explicit TForm_Set_Print(_Prw_Dat& job, QWidget* parent = nullptr);
    ~TForm_Set_Print() override;

    void CheckBox_set_all_printClick();
    void done(int result) override;

    QGroupBox* GroupBox_printer;
    QLabel* Panel_nome;
    QComboBox* ComboBox_list_printer;
    QCheckBox* CheckBox_set_all_print;
    QGroupBox* GroupBox_print_select;
    QWidget* Panel_uno;
    QWidget* Panel_due;
    QCheckBox* CheckBox_data_drive;
    QCheckBox* CheckBox_data_speed;
    QCheckBox* CheckBox_data_torque;
    QCheckBox* CheckBox_data_position;
    QCheckBox* CheckBox_data_axis_el;
    QCheckBox* CheckBox_dati_motore;
    QCheckBox* CheckBox_data_bus;
    QCheckBox* CheckBox_data_drive_reserv;
    QCheckBox* CheckBox_data_camma;
    QPushButton* BitBtn_print;
    QPushButton* BitBtn_preview;
    QPushButton* BitBtn_cancel;
    QStatusBar* StatusBar_print;

private:
    struct SectionBox {
        QCheckBox* box;
        std::uint16_t bit;
    };
    std::array<SectionBox, 9> section_boxes() const;

    _Prw_Dat& job_;
};

// The open section dialog, if any.
extern TForm_Set_Print* Form_Set_Print;
