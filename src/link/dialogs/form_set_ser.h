#pragma once
// The serial settings dialog: port, parity, baud rate and slave address, each
// stored in the settings (and saved) as soon as the user chooses it. The main
// window opens it modally and destroys it when it closes.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QWidget;

class TForm_set_ser : public QDialog {
    Q_OBJECT
public:
    // Scans the ports and fills the four combos from the settings.
    explicit TForm_set_ser(QWidget* parent = nullptr);
    ~TForm_set_ser() override;

    // Captions and parity items in the language; the selections stay.
    void set_language(int language);

    // The user's choices.
    void ComboBox_porta_comChange();
    void ComboBox_parityChange();
    void ComboBox_BitRateChange();
    void ComboBox_address_slaveChange();

    QStatusBar* StatusBar_main;
    QWidget* Panel_close;
    QGroupBox* GroupBox2;
    QPushButton* BitBtn_chiudi;
    QGroupBox* GroupBox_PC_Master;
    QLabel* Panel_porta_com;
    QComboBox* ComboBox_porta_com;
    QLabel* Panel_modbus_parity;
    QComboBox* ComboBox_parity;
    QLabel* Panel_BaudRate;
    QComboBox* ComboBox_BitRate;
    QGroupBox* GroupBox_Slave;
    QLabel* Panel_address_slave;
    QComboBox* ComboBox_address_slave;

signals:
    // The slave address changed: the main window selects it in its own combo.
    void address_changed();

protected:
    void showEvent(QShowEvent* event) override;
};

// The dialog while it exists (the port list refills its port combo).
extern TForm_set_ser* Form_set_ser;
