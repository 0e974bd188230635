#pragma once
// The alarm list window: lives for the whole run, shown by the state command.
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

class TForm_allarmi : public QWidget {
    Q_OBJECT
public:
    explicit TForm_allarmi(QWidget* parent = nullptr);
    ~TForm_allarmi() override;

    void alarm_list_set_language();

    QGroupBox* GroupBox_Allarme;
    QLabel* Panel_alarm;
    QPushButton* BitBtn_chiudi;
};

extern TForm_allarmi* Form_allarmi;
