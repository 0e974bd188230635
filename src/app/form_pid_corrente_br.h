#pragma once
// The current-regulator window of the motor data window: the three gains of
// `motor_edit` (record words 12..14), edited in place and never sent; the
// motor data window's compare then marks the record modified.
#include "widgets/text4.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SpinArrows;

// Its caption, also the motor data window's menu.
extern const Text4 text_current_pid;

class TForm_PID_corrente_BR : public QDialog {
    Q_OBJECT
public:
    explicit TForm_PID_corrente_BR(QWidget* parent = nullptr);
    ~TForm_PID_corrente_BR() override;

    struct FieldControls {
        QLabel* panel;
        QLineEdit* memo;
        SpinArrows* updown;
    };

    QGroupBox* GroupBox_PID_corr;
    std::array<FieldControls, 3> fields; // Panel_, Memo_, UpDown_ + PID_corr_kp, _ki, _kd
    QPushButton* BitBtn_chiudi;          // modal result 2

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pid_window_texts();
};

// The open current-regulator window, null while none is.
extern TForm_PID_corrente_BR* Form_PID_corrente_BR;
