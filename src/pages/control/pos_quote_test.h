#pragma once
// The position-target test window: the list of targets with its floating
// editor, the power, test, jog, home and reset buttons, the test settings and
// a small data monitor. One at most; it frees itself when closed, after the
// drive has been given back the words the test changed.
#include "widgets/text4.h"

#include <QWidget>
#include <cstdint>
#include <memory>

struct _Dati_Drive;
class DrawnGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimer;
class QToolBar;
class QToolButton;
class SpinArrows;
class Stbarx;
class Dato_usn_short;
template <typename T>
class MemoUpDwx;

class TForm_pos_quote_test : public QWidget {
    Q_OBJECT
public:
    explicit TForm_pos_quote_test(QWidget* parent = nullptr);
    ~TForm_pos_quote_test() override;

    void SpeedButton_power_on_offClick();
    void SpeedButton_test_on_offClick();
    static constexpr int coil_jog_plus = 7;
    static constexpr int coil_jog_minus = 6;
    void SpeedButton_jog_piuClick() { jog_click(SpeedButton_jog_piu, SpeedButton_jog_meno, coil_jog_plus, coil_jog_minus); }
    void SpeedButton_jog_menoClick() { jog_click(SpeedButton_jog_meno, SpeedButton_jog_piu, coil_jog_minus, coil_jog_plus); }
    void BitBtn_set_homeClick();
    void BitBtn_pos_test_resetClick();
    void BitBtn_insClick();
    void BitBtn_cancClick();
    void BitBtn_list_upClick();
    void BitBtn_list_dwClick();
    void ComboBox_type_profiloChange();
    // Every 20 ms: re-application after a link loss, advancing, monitor.
    void Timer_testTimer();
    void pos_quote_test_set_texts();

    QWidget* PanelPosTestStb;
    Stbarx* stbar_pos_test = nullptr;
    QToolBar* ToolBar_uno;
    QToolButton* SpeedButton_power_on_off;
    QToolButton* SpeedButton_test_on_off;
    QToolButton* BitBtn_pos_test_reset;
    QToolButton* SpeedButton_jog_piu;
    QToolButton* SpeedButton_jog_meno;
    QToolButton* BitBtn_set_home;
    QToolBar* ToolBar_due;
    QToolButton* BitBtn_Close;
    QToolButton* BitBtn_ins;
    QToolButton* BitBtn_canc;
    QToolButton* BitBtn_list_up;
    QToolButton* BitBtn_list_dw;
    QLabel* Panel_numq;
    DrawnGrid* StringGrid_pos_dati;
    QWidget* FlowPanel_dat_grid;
    std::unique_ptr<MemoUpDwx<std::int32_t>> list_editor;
    QGroupBox* GroupBoxmonitor_dati;
    QLabel* Label_speed;
    QLabel* Panel_speed;
    QLabel* Label_pos;
    QLabel* Panel_giri;
    QLabel* Panel_offset_giro;
    QLabel* Label_current;
    QLabel* Panel_corr;
    QGroupBox* GroupBox_Pos;
    QLabel* Panel_type_profilo;
    QComboBox* ComboBox_type_profilo;
    QLabel* FlowPanel_k_pos;
    QLineEdit* Memo_k_pos;
    SpinArrows* UpDown_k_pos;
    QGroupBox* GroupBox_Jog;
    QLabel* FlowPanel_jog_vel;
    QLineEdit* Memo_jog_vel;
    SpinArrows* UpDown_jog_vel;
    QLabel* FlowPanel_jog_acc;
    QLineEdit* Memo_jog_acc;
    SpinArrows* UpDown_jog_acc;
    QLabel* FlowPanel_jog_dec;
    QLineEdit* Memo_jog_dec;
    SpinArrows* UpDown_jog_dec;
    QTimer* Timer_test;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build_tool_bars();
    QWidget* build_right_column();
    void build_grid();
    void bind_fields();
    void jog_click(QToolButton* self, QToolButton* other, int coil, int other_coil);
    void set_running_look(bool running);
    void select_entry(int index);
    void place_editor(int col, int row);
    void follow_cell();
    void show_count();
    void show_monitor();
    void FormShow();
    QString FormDestroy();
    void apply_again();
    void stop_and_tell(bool& told, const Text4& text);
    void show_inputs_released();

    std::unique_ptr<Dato_usn_short> field_k_pos, field_jog_vel, field_jog_acc, field_jog_dec;
    bool shown_once = false;
    bool step_running = false;
    bool fields_ready = false;
    // Status records taken when the drive was last seen silent: one more
    // shows its present power stage.
    std::uint32_t status_seen = 0;
    // The drive's returns when the window last looked: one more is a loss
    // its ticks may not have seen.
    std::uint32_t returns_seen = 0;
    bool told_other_drive = false;
    bool told_power_on = false;
    bool told_config_waits = false;
    // A run the link's loss stopped: told once the drive is back.
    bool run_cut_by_loss = false;
};

extern TForm_pos_quote_test* Form_pos_quote_test;

// Opens the window, modeless, unless the power stage of the drive that
// answers is on (then a warning). While the link runs and no status has been
// read since the drive answered (again) there is no power stage to judge:
// nothing opens.
void open_pos_quote_test();
// Whether an opener may act now: the window is there to show, or the link
// is off (the window waits for a drive), or a drive answers and a status has
// been read since.
bool pos_quote_test_can_open();
// Closes the window when it exists and starts the main window's timed
// operation, which a main-window close waits for.
void close_pos_quote_test();
// The oscilloscope button hides the window (it goes on running).
void hide_pos_quote_test();
// Settings a position test would leave on the drive at a quit: a restore
// owed or on its way, or an open test whose close cannot give them back now
// (no drive, the power stage on, its configuration waiting aside).
bool test_restore_left();
// Asks whether to quit all the same, naming the settings left on the drive;
// the default answer stays: true to quit.
bool quit_leaving_test_restore(QWidget* parent);
