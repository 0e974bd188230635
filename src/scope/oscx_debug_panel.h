#pragma once
// The scope window's debug panel, hidden when the window is shown: the
// drive's status word, speed, current and bus voltage; a terminal character
// and the terminal window; and a number written into word 58 of the live
// image and sent to the drive.
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

class OscxDebugPanel : public QWidget {
public:
    explicit OscxDebugPanel(QWidget* parent);

    // The read-outs from the drive's status block (each monitor tick).
    void refresh();
    // Enter in Edit_deb1: the number into word 58 of the live image, sent.
    void Edit_deb1Enter();

    QLabel* Panel_deb1; // generator bit "," status word in hexadecimal
    QLabel* Panel_deb2; // speed
    QLabel* Panel_deb3; // current
    QLabel* Panel_deb4; // DC bus voltage
    QToolButton* BitBtn1;
    QToolButton* BitBtn_Terminal;
    QLineEdit* Edit_deb1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
