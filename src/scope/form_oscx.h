#pragma once
// The oscilloscope window: modeless, one at a time, opened from the main
// window. It starts and stops captures of four drive signals, shows them in
// its chart with the software trigger, and holds the channel, cursor, scale
// and trigger settings (the live scope settings of set_dat) and the
// indicators of link, capture, buffer and trigger.
#include "scope/capture/scope_feed.h"
#include "scope/capture/scope_sink.h"
#include "scope/drawn_image.h"
#include "scope/oscx_indicators.h"
#include "scope/scope_display.h"

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QToolButton;
class ScaleEdits;
class SpinArrows;
class OscxDebugPanel;
class Stbarx;

// The display controls (channel groups, cursor and scale tabs, chart) are
// the shared scope display on the live scope settings.
class TForm_Oscx : public QMainWindow, public ScopeDisplay, private ScopeSink {
    Q_OBJECT
public:
    explicit TForm_Oscx(QWidget* parent = nullptr);
    ~TForm_Oscx() override;

    // Commands
    void BitBtn_cmp_startClick();
    void BitBtn_cmp_stopClick();
    void BitBtn_retriggerClick();
    void BitBtn_forza_triggerClick();
    void BitBtn_clearClick();
    void BitBtn_channels_setClick();
    void BitBtn_saveClick();
    void ComboBox_trigger_typeChange(int index);
    void ComboBox_trigger_chChange(int index);
    void ScrollBar_time_data_setChange(int position);

    // Texts, settings and indicators (also called by the main window).
    void oscx_set_language();
    void apply_scope_settings();
    void paint_cmp_state();
    void paint_trigger_state(bool blink_override);
    // The main window's language change: indicators drawn anew in the new texts.
    void language_changed();

    // Timers
    void Timer_monitorTimer();
    void Timer_diagramxTimer();
    void Timer_buffer_overflowTimer();

    Diagramx* const& scope_chart = chart;
    ScopeFeed* feed() { return feed_.get(); }
    Stbarx* stbar = nullptr;

    // Tool bars and menus (a button and its menu item share one action)
    QAction* Menu_open;
    QAction* Menu_Save;
    QAction* Menu_Chiudi;
    QAction* Menu_cmp_start;
    QAction* Menu_cmp_stop;
    QAction* Menu_Retrigger;
    QAction* Menu_forza_trigger;
    QAction* Menu_clear;
    QAction* Menu_unzoom;
    QAction* Menu_ImpostaCanali;
    QAction* Menu_Regolatori;
    QAction* Menu_AnteprimadiStampa;
    QAction* Menu_Stampa;
    QMenu* Menu_File;
    QMenu* Menu_Comandi;
    QMenu* Menu_Impostazioni;
    QMenu* Menu_Printx;
    QToolButton* BitBtn_test;
    QToolButton* BitBtn_F1;
    QToolButton* BitBtn_F2;

    // Centre
    QWidget* TabSheet_trigger;
    OscxDebugPanel* Panel_debug;

    // Trigger tab
    QLabel* Panel_trigger_type;
    QComboBox* ComboBox_trigger_type;
    QLabel* Panel_trigger_pendenza;
    QComboBox* ComboBox_trigger_pendenza;
    QLabel* Panel_trigger_ch;
    QComboBox* ComboBox_trigger_ch;
    QCheckBox* CheckBox_trigger_dynamic;
    QCheckBox* CheckBox_trigger_show;
    QLabel* Panel_buffer;
    QLabel* Panel_time_data_set;
    QScrollBar* ScrollBar_time_data_set;
    DrawnImage* Image_trigger_asse_y;
    DrawnImage* Image_time_set;
    QGroupBox* GroupBox_trigger_axis_X;
    QGroupBox* GroupBox_trigger_axis_Y;
    QLabel* Panel_trigger_time_percent;
    QLabel* Panel_trigger_time_sec;
    QLabel* Panel_trigger_y_max;
    QLabel* Panel_trigger_y_min;
    QLineEdit* Memo_trigger_y_max;
    QLineEdit* Memo_trigger_y_min;
    SpinArrows* UpDown_trigger_y_max;
    SpinArrows* UpDown_trigger_y_min;
    QLabel* Panel_trigger_y_asse_percent_str;
    QLabel* Panel_trigger_y_asse_percent;
    QLabel* Panel_trigger_y_asse_set_srt;
    QLabel* Panel_trigger_y_asse_set;

    // Bottom
    QWidget* PanelOscxStb;
    DrawnImage* Image_trigger_state;
    DrawnImage* Image_buf_cmp;
    DrawnImage* Image_stato_cmp;

    QTimer Timer_diagramx;
    QTimer Timer_monitor;
    QTimer Timer_buffer_overflow;

    // The monitor tick saw the drive connected last time.
    bool link_seen = true;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // ScopeSink over the chart.
    void add_sample(const scope_point& values) override;
    void clear_samples() override;
    void reset() override;
    void redraw() override;
    scope_marks marks() const override;
    void set_marks(const scope_marks& marks) override;
    void state_changed() override;

    void build_menus_and_tool_bars();
    QWidget* build_trigger_tab();
    QWidget* build_bottom();
    void FormShow();
    // A capture start taken out by a link loss, told as the drive may have it or not.
    void tell_capture_start_cut();
    void update_enables();
    void set_enabled(QAction* action, bool enabled);
    void release_generator();
    void refresh_trigger_range_bounds();
    void reset_trigger_range();
    void trigger_range_changed();
    void grey_by_mode();
    void draw_level_scale();
    void draw_time_scale();
    void level_readouts();
    void level_drag(QPoint at);
    void time_drag(QPoint at);
    void repaint_indicators();

    std::unique_ptr<ScopeFeed> feed_;
    std::unique_ptr<ScaleEdits> trigger_edits_;
    std::uint8_t capture_image_state = 255;
    std::uint32_t capture_bar_shown = 0xFFFF;
    // What the buffer bar and the trigger-state picture show (see the
    // indicators' looks): each is drawn again only when it changes.
    std::uint32_t buffer_bar_shown_look = look_none;
    std::uint32_t trigger_state_shown_look = look_none;
    std::uint32_t blink_tick = 0;
    bool level_dragging = false;
    bool time_dragging = false;
    bool overflow_prompt_open = false;
};

extern TForm_Oscx* Form_Oscx;

// The main window's oscilloscope button: creates the window once and shows it.
void open_oscx();
// Sets the main window's hooks of the oscilloscope (open, language, close).
void install_oscx_hooks();
