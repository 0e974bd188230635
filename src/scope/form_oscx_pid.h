#pragma once
// The tuning window of the scope: the regulator gains of the connected drive
// and the drive's signal generator (wave type, amplitude, period), which the
// PC starts by forcing the drive's inputs I.0 (power) and I.5 (reference).
// Modeless, made once by the scope window and shown again on request. It
// works on the live image only.
//
// However it goes (its close button, the scope's Test button or close, the
// main window's closing of the secondary windows, its destruction), it
// leaves the drive with the generator switched off and every input it forced
// released.
#include <QWidget>
#include <QTimer>
#include <array>
#include <cstdint>
#include <memory>

class Dato_usn_short;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class SpinArrows;
class Stbarx;

class TForm_Oscx_PID : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Oscx_PID(QWidget* parent = nullptr);
    ~TForm_Oscx_PID() override;

    void CheckBox_waveg_enableClick();
    void SpeedButton_power_on_offClick();
    void SpeedButton_rifClick();
    void ComboBox_waveg_typeChange(int index);
    void ComboBox_input_0Change(int index);
    void ComboBox_input_5Change(int index);
    void oscx_pid_set_language();
    // Every 2 ms: access, then the main window's regulator page.
    void Timer_monitorTimer();
    // Generator off, forced inputs released; runs once per showing.
    void release_generator();
    // The same while the window stays open (the link is about to stop); true
    // when a frame was queued.
    bool switch_generator_off();

    QGroupBox* GroupBox_waveg;
    QCheckBox* CheckBox_waveg_enable;
    QToolButton* SpeedButton_power_on_off;
    QToolButton* SpeedButton_rif;
    QLabel* Label_input_0;
    QLabel* Panel_input_0;
    QComboBox* ComboBox_input_0;
    QLabel* Label_input_5;
    QLabel* Panel_input_5;
    QComboBox* ComboBox_input_5;
    QLabel* Panel_waveg_type;
    QComboBox* ComboBox_waveg_type;
    QWidget* Panel_ampz;
    QLabel* Panel_ampz_vel;
    QLineEdit* Memo_ampz_vel;
    SpinArrows* UpDown_ampz_vel;
    QLabel* Panel_ampz_cor;
    QLineEdit* Memo_ampz_cor;
    SpinArrows* UpDown_ampz_cor;
    QLabel* Panel_periodo;
    QLineEdit* Memo_periodo;
    SpinArrows* UpDown_periodo;

    QGroupBox* GroupBox_Regolator;
    QTabWidget* PageControl_pid;
    QWidget* TabSheet_pid_cor;
    QWidget* TabSheet_pid_vel;
    QWidget* TabSheet_pid_pos;
    QToolButton* BitBtn_Close;
    QWidget* Panel_stb;
    Stbarx* stbar = nullptr;
    QTimer Timer_monitor;

    // The gains in table order: current kp, ki, kd; speed kp, ki, kd; position kp.
    struct GainRow {
        QLabel* caption;
        QLineEdit* memo;
        SpinArrows* updown;
    };
    std::array<GainRow, 7> gains{};

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* build_generator();
    QWidget* build_gains();
    void bind_fields();
    void FormShow();
    void fill_gains(QWidget* tab);
    void pid_reset_generator();
    void pid_show_generator();
    void show_amplitude_row();
    void fill_wave_types();
    void fill_input_rows();
    void pid_refresh_access();
    void apply_access_classes();
    void refresh_main_pid_page();
    void input_button(QToolButton* button, std::uint16_t coil);
    void release_coil(std::uint16_t coil);
    void input_mode_change(int input, int index);

    std::array<std::unique_ptr<Dato_usn_short>, 7> gain_fields;
    std::unique_ptr<Dato_usn_short> field_ampz_vel, field_ampz_cor, field_periodo;
    // The coils this window has written on and not yet off.
    std::uint16_t forced_coils = 0;
    bool pid_gain_changed = false;
    bool open = false; // shown and not yet released
    // What the controls were last enabled from; -1 nothing yet.
    int link_shown = -1;
    int power_shown = -1;
    int file_set_shown = -1;
};

extern TForm_Oscx_PID* Form_Oscx_PID;

// The scope window's tuning command: makes the window once and shows it.
void open_oscx_pid();
// Closes the window when it is shown (the Test button).
void close_oscx_pid();
// Closes and frees the window (the scope window's close, the main window's
// closing of the secondary windows).
void destroy_oscx_pid();
// Sets the main window's hooks of the tuning window (language, secondary windows).
void install_oscx_pid_hooks();
