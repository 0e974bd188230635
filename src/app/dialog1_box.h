#pragma once
// The warning dialog: three lines of the caller's and Continue / Close.
#include <QDialog>

class QGroupBox;
class QPushButton;
class QTextEdit;

class TForm_dialog1_box : public QDialog {
    Q_OBJECT
public:
    // Results: continue, close; the window's close box gives the cancel result (2).
    enum { result_continue = 1, result_close = 7, result_cancel = 2 };

    explicit TForm_dialog1_box(QWidget* parent = nullptr);

    void BitBtn_continuaClick() { done(result_continue); }
    void BitBtn_closeClick() { done(result_close); }
    void reject() override { done(result_cancel); }

    QGroupBox* GroupBox_attenzione;
    QTextEdit* RichEdit_dialog;
    QPushButton* BitBtn_close;
    QPushButton* BitBtn_continua;

protected:
    void showEvent(QShowEvent* event) override;
};
