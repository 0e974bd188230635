#pragma once
// The page-range dialog: which pages of a paginated printout go to the
// printer: all, the page shown in the preview (offered only when the job was
// opened for the preview) or an interval. Writes page_first and page_last.
#include "print/print_job.h"
#include "print/print_pages.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class TForm_printer_data : public QDialog {
public:
    explicit TForm_printer_data(_Prw_Dat& job, QWidget* parent = nullptr);
    ~TForm_printer_data() override;

    void BitBtn_printClick();

    QGroupBox* GroupBox_printer;
    QLabel* Panel_name_printer;
    QLabel* Panel_printer;
    QGroupBox* GroupBox_print_interval;
    QRadioButton* RadioButton_pages_all;
    QRadioButton* RadioButtonl_page_current;
    QRadioButton* RadioButtonl_page_interval;
    QLineEdit* Memo_page_start;
    QLabel* Panel_page_tol;
    QLineEdit* Memo_page_end;
    QPushButton* BitBtn_print;
    QPushButton* BitBtn_cancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choice_changed();

    _Prw_Dat& job_;
};

// The open page-range dialog, if any.
extern TForm_printer_data* Form_printer_data;

// Runs the dialog on the job; true when it was left with Print.
bool choose_print_range(_Prw_Dat& job, QWidget* parent);
// Asks for the range, then prints it (with the first-page drawer, if any);
// the action behind every print button of a paginated printout.
void print_chosen_range(_Prw_Dat& job, QWidget* parent, const FirstPageDrawer& first_page = {});
