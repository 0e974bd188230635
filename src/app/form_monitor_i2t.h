#pragma once
// The thermal monitor: the drive's and the motor's temperatures from the
// drive's I2t model, asked for every 50 ms while the window is visible.
// Created on first use, hidden by Close, deleted by the main window. Its
// reads are its own: they leave the queue when it is hidden.
#include <QWidget>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

// The temperature bytes last shown, [0] drive, [1] motor; the complement of
// the current bytes makes the next tick write both values.
extern std::array<std::uint8_t, 2> i2t_temps_shown;

// "265 °" for byte 240: the drive reports degrees above 25.
QString i2t_temperature_text(std::uint8_t byte);

class TForm_monitor_I2t : public QWidget {
    Q_OBJECT
public:
    explicit TForm_monitor_I2t(QWidget* parent = nullptr);
    ~TForm_monitor_I2t() override; // FormDestroy

    // Texts of the language, and both values written again at the next tick.
    void monitor_i2t_set_language();
    // Every 50 ms: with full access asks for the temperatures (only while
    // visible and fewer than 10 frames wait) and shows what changed.
    void Timer_check_i2tTimer();

    QGroupBox* GroupBoxmonitor_dati;
    QGroupBox* GroupBox_I2t_drive;
    QGroupBox* GroupBox_I2t_motor;
    QLabel* Panel_I2t_drive;
    QLabel* Panel_I2t_motore;
    QPushButton* BitBtn_close;
    QTimer* Timer_check_i2t;

protected:
    void showEvent(QShowEvent* event) override; // FormShow
    void hideEvent(QHideEvent* event) override;
};

extern TForm_monitor_I2t* Form_monitor_I2t;
