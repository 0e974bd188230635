/*
 * Runs the live scope window: user actions become changes to the shared set_dat.scope settings or
 * commands to the ScopeFeed, and repeating timers drive the rest. Timer_diagramx lets the feed
 * take in samples, which come back through the sink methods near the end and go on to scope_chart.
 * Timer_monitor follows link, capture and buffer state and updates actions and indicator images.
 * Where trigger level, range, time or window length changes, the settings are written first and
 * feed_->settings_changed() is called before derived values are read back. Closing stops the
 * capture, releases the generator and saves the settings.
 */
#include "scope/form_oscx.h"

#include "app/access_code.h"
#include "app/files/data_file_texts.h"
#include "app/files/settings_file.h"
#include "app/main_commands.h"
#include "app/main_hooks.h"
#include "app/modal.h"
#include "app/page_tree.h"
#include "link/answer_scope.h"
#include "link/dialogs/settings_save.h"
#include "link/expired_frames.h"
#include "link/frames.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "link/records/scope_variables.h"
#include "link/records/settings_record.h"
#include "link/scope_stream.h"
#include "pages/control/pos_quote_test.h"
#include "scope/diagramx.h"
#include "scope/form_oscx_load_dat.h"
#include "scope/form_oscx_pid.h"
#include "scope/form_oscx_set.h"
#include "scope/oscx_controls.h"
#include "scope/oscx_debug_panel.h"
#include "scope/oscx_indicators.h"
#include "scope/oscx_print.h"
#include "scope/oscx_texts.h"
#include "scope/scope_file_commands.h"
#include "scope/screen_frame.h"
#include "platform/tick.h"
#include "print/print_preview.h"
#include "widgets/canvas.h"
#include "widgets/scale_edits.h"
#include "widgets/spin_arrows.h"
#include "widgets/stbarx.h"
#include "widgets/ui_language.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>

// Null while no scope window exists. open_oscx sets it only once the constructor has returned, so
// code run during construction still sees null here; the destructor clears it again.
TForm_Oscx* Form_Oscx = nullptr;

namespace {

// Takes a new copy of the drive status on each call, so closeEvent can ask twice and act on what
// the status says at that moment.
bool generator_active()
{
    return (stato_drive.load().status & status_bit::generator) != 0;
}

} // namespace

// ---- building ------------------------------------------------------------------

TForm_Oscx::TForm_Oscx(QWidget* parent) : QMainWindow(parent), ScopeDisplay(this, set_dat.scope)
{
    // The order of construction matters: the actions, the trigger tab and the bottom strip create
    // the widgets, then the status bar and the feed are attached, and FormShow comes last because
    // it uses all of them. Handlers connected earlier may mention feed_ since they run only on
    // later events.
    setObjectName(QStringLiteral("Form_Oscx"));
    // An accepted close also deletes the window, so nothing may keep a pointer to it past that;
    // Form_Oscx is cleared by the destructor for the same reason.
    setAttribute(Qt::WA_DeleteOnClose);
    build_menus_and_tool_bars();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Panel_channels);
    auto* middle = new QHBoxLayout;
    middle->addWidget(Panel_graph, 1);
    TabSheet_trigger = build_trigger_tab();
    PageControl_scope->addTab(TabSheet_trigger, QString());
    // Index 2 is the trigger tab, the same position oscx_set_language gives its title to, so a tab
    // inserted before it means changing both numbers. Entering the tab brings the range bounds and
    // the readouts up to date with the present trigger channel.
    connect(PageControl_scope, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 2) {
            refresh_trigger_range_bounds();
            level_readouts();
        }
    });
    middle->addWidget(PageControl_scope);
    Panel_debug = new OscxDebugPanel(TabSheet_cursori);
    // The cast is unchecked: the cursor tab must keep a QVBoxLayout. Inserting at count() - 1 puts
    // the panel ahead of the layout's last item, so with three items it goes in at index 2 and the
    // old last one moves to index 3.
    auto* cursor_tab = static_cast<QVBoxLayout*>(TabSheet_cursori->layout());
    cursor_tab->insertWidget(cursor_tab->count() - 1, Panel_debug);
    layout->addLayout(middle, 1);
    layout->addWidget(build_bottom());
    setCentralWidget(central);

    // The status bar shares its row with the three state images; the bar
    // keeps its host as wide as its panels, so the window is as wide as both need.
    stbar = new Stbarx(PanelOscxStb, oscx_status_panels, false);
    // The larger of the two sizes wins in each direction: a minimum hint of 800 x 600 would give a
    // window of 800 x 642.
    resize(QSize(758, 642).expandedTo(minimumSizeHint()));
    connect(stbar, &Stbarx::operating_mode_repainted, this, [this] { paint_trigger_state(true); });
    // link_flags outlives the window. A configured bit left over from earlier would make the
    // restart test in Timer_monitorTimer take the scope as already set up.
    link_flags.C.clear(flag_c::scope_configured);
    // The feed works on the live settings and on this window as its sink, so its samples and state
    // changes arrive in add_sample, redraw, state_changed and their neighbours. It has to exist
    // before FormShow, which reaches it through apply_scope_settings.
    feed_ = std::make_unique<ScopeFeed>(set_dat.scope, static_cast<ScopeSink&>(*this));
    scope_chart->whole_window_span = 1;

    // The display and monitor ticks come at the screen's pace: each feed tick
    // takes every sample that arrived since the last, so none is lost, and
    // nothing they show can change faster than the screen shows it.
    Timer_diagramx.setTimerType(Qt::PreciseTimer);
    Timer_diagramx.setInterval(screen_frame_ms(*this));
    Timer_monitor.setTimerType(Qt::PreciseTimer);
    Timer_monitor.setInterval(screen_frame_ms(*this));
    Timer_buffer_overflow.setTimerType(Qt::PreciseTimer);
    // paint_cmp_state starts this timer when the capture has ended. The single shot moves the
    // question into an event of its own, so a modal message does not hold up the painting code
    // that noticed the end.
    Timer_buffer_overflow.setInterval(2);
    Timer_buffer_overflow.setSingleShot(true);
    connect(&Timer_diagramx, &QTimer::timeout, this, &TForm_Oscx::Timer_diagramxTimer);
    connect(&Timer_monitor, &QTimer::timeout, this, &TForm_Oscx::Timer_monitorTimer);
    connect(&Timer_buffer_overflow, &QTimer::timeout, this, &TForm_Oscx::Timer_buffer_overflowTimer);
    FormShow();
}

TForm_Oscx::~TForm_Oscx()
{
    // Clears the pointer only if it still means this window, so the end of one window cannot wipe
    // out the pointer to another.
    if (Form_Oscx == this)
        Form_Oscx = nullptr;
}

// One QAction serves both the menu and the tool bar, so a text set in oscx_set_language or a state
// set in update_enables shows in both places. The texts are left empty here, apart from a few
// fixed ones, because FormShow fills them in the current language.
void TForm_Oscx::build_menus_and_tool_bars()
{
    // The handler may be a member function or a lambda. Giving this window as the connection's
    // context ends the connection with the window.
    auto action = [this](const char* name, QStyle::StandardPixmap icon, auto handler) {
        auto* a = new QAction(style()->standardIcon(icon), QString(), this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // The viewer and the printouts' dialogs stand alone: closing this window
    // while one is open must not take them with it.
    Menu_open = action("Menu_open", QStyle::SP_DialogOpenButton, [] { open_oscx_viewer(); });
    Menu_Save = action("Menu_Save", QStyle::SP_DialogSaveButton, &TForm_Oscx::BitBtn_saveClick);
    Menu_Chiudi = action("Menu_Chiudi", QStyle::SP_DialogCloseButton, &QWidget::close);
    Menu_cmp_start = action("Menu_cmp_start", QStyle::SP_MediaPlay, &TForm_Oscx::BitBtn_cmp_startClick);
    Menu_cmp_stop = action("Menu_cmp_stop", QStyle::SP_MediaStop, &TForm_Oscx::BitBtn_cmp_stopClick);
    Menu_Retrigger = action("Menu_Retrigger", QStyle::SP_BrowserReload, &TForm_Oscx::BitBtn_retriggerClick);
    Menu_forza_trigger =
        action("Menu_forza_trigger", QStyle::SP_MediaSeekForward, &TForm_Oscx::BitBtn_forza_triggerClick);
    Menu_clear = action("Menu_clear", QStyle::SP_DialogResetButton, &TForm_Oscx::BitBtn_clearClick);
    Menu_unzoom = action("Menu_unzoom", QStyle::SP_ArrowBack, [this] { BitBtn_unzoomClick(); });
    Menu_ImpostaCanali =
        action("Menu_ImpostaCanali", QStyle::SP_FileDialogDetailedView, &TForm_Oscx::BitBtn_channels_setClick);
    Menu_Regolatori = action("Menu_Regolatori", QStyle::SP_ComputerIcon, [] { open_oscx_pid(); });
    Menu_AnteprimadiStampa = action("Menu_AnteprimadiStampa", QStyle::SP_FileDialogContentsView,
                                    [this] { oscx_print_command(nullptr, *scope_chart, 1); });
    Menu_Stampa = action("Menu_Stampa", QStyle::SP_FileIcon, [this] { oscx_print_command(nullptr, *scope_chart, 0); });
    Menu_Regolatori->setText(QStringLiteral("PID"));

    Menu_File = menuBar()->addMenu(QString());
    Menu_File->addActions({Menu_open, Menu_Save});
    Menu_File->addSeparator();
    Menu_File->addAction(Menu_Chiudi);
    Menu_Comandi = menuBar()->addMenu(QString());
    Menu_Comandi->addActions({Menu_cmp_start, Menu_cmp_stop, Menu_Retrigger, Menu_forza_trigger});
    Menu_Comandi->addSeparator();
    Menu_Comandi->addActions({Menu_clear, Menu_unzoom});
    Menu_Impostazioni = menuBar()->addMenu(QString());
    Menu_Impostazioni->addActions({Menu_ImpostaCanali, Menu_Regolatori});
    Menu_Printx = menuBar()->addMenu(QString());
    Menu_Printx->addActions({Menu_AnteprimadiStampa, Menu_Stampa});

    auto* bar = addToolBar(QStringLiteral("ToolBar_uno"));
    bar->setMovable(false);
    bar->addActions({Menu_open, Menu_Save});
    bar->addSeparator();
    bar->addActions({Menu_cmp_start, Menu_cmp_stop, Menu_Retrigger, Menu_forza_trigger, Menu_clear, Menu_unzoom});
    bar->addSeparator();
    bar->addActions({Menu_ImpostaCanali, Menu_Regolatori});
    BitBtn_test = new QToolButton(bar);
    BitBtn_test->setObjectName(QStringLiteral("BitBtn_test"));
    BitBtn_test->setText(QStringLiteral("Test"));
    connect(BitBtn_test, &QToolButton::clicked, this, [] {
        close_oscx_pid();
        open_pos_quote_test();
    });
    bar->addWidget(BitBtn_test);
    bar->addSeparator();
    bar->addActions({Menu_Stampa, Menu_AnteprimadiStampa});
    BitBtn_F1 = new QToolButton(bar);
    BitBtn_F2 = new QToolButton(bar);
    BitBtn_F1->setText(QStringLiteral("F1"));
    BitBtn_F2->setText(QStringLiteral("F2"));
    // Debug: as if the drive had reported the end of its capture.
    connect(BitBtn_F2, &QToolButton::clicked, this, [] { capture_status.fetch_or(capture_bit::ended); });
    // Inside a tool bar the visibility belongs to the QAction that addWidget returns; hiding the
    // button itself would not hold.
    bar->addWidget(BitBtn_F1)->setVisible(false);
    bar->addWidget(BitBtn_F2)->setVisible(false);
    // widgetForAction returns a plain QWidget, or null if the action has none in this bar, so the
    // cast result is tested before use.
    for (QAction* a : {Menu_cmp_start, Menu_cmp_stop})
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

// Creates the trigger tab and wires its controls straight to set_dat.scope. The tab has no parent
// until the constructor adds it to PageControl_scope. The signals chosen here (activated, clicked,
// actionTriggered) answer to the user and not to setCurrentIndex, setChecked or setValue, so
// apply_scope_settings can load the controls without setting off these handlers.
QWidget* TForm_Oscx::build_trigger_tab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    // The label and list come in as references to the member pointers, so the helper fills in the
    // members themselves.
    auto labelled_list = [tab, layout](QLabel*& label, QComboBox*& list) {
        label = new QLabel(tab);
        list = new QComboBox(tab);
        auto* row = new QHBoxLayout;
        row->addWidget(label);
        row->addWidget(list, 1);
        layout->addLayout(row);
    };
    labelled_list(Panel_trigger_type, ComboBox_trigger_type);
    labelled_list(Panel_trigger_pendenza, ComboBox_trigger_pendenza);
    labelled_list(Panel_trigger_ch, ComboBox_trigger_ch);
    CheckBox_trigger_dynamic = new QCheckBox(tab);
    CheckBox_trigger_show = new QCheckBox(tab);
    layout->addWidget(CheckBox_trigger_dynamic);
    layout->addWidget(CheckBox_trigger_show);
    auto* buffer_row = new QHBoxLayout;
    Panel_buffer = new QLabel(tab);
    Panel_time_data_set = readout_panel(tab);
    buffer_row->addWidget(Panel_buffer);
    buffer_row->addWidget(Panel_time_data_set, 1);
    layout->addLayout(buffer_row);
    ScrollBar_time_data_set = new QScrollBar(Qt::Horizontal, tab);
    // The scroll bar counts samples; the time shown is that count times the chart's period. At a
    // period of 0.001 s the range runs from 0.010 s to 20.000 s.
    ScrollBar_time_data_set->setRange(10, 20000);
    ScrollBar_time_data_set->setPageStep(10);
    layout->addWidget(ScrollBar_time_data_set);

    auto* scales = new QHBoxLayout;
    Image_trigger_asse_y = new DrawnImage(tab, QSize(40, 180));
    scales->addWidget(Image_trigger_asse_y);
    GroupBox_trigger_axis_Y = new QGroupBox(tab);
    auto* y_grid = new QGridLayout(GroupBox_trigger_axis_Y);
    Panel_trigger_y_max = new QLabel(GroupBox_trigger_axis_Y);
    Panel_trigger_y_min = new QLabel(GroupBox_trigger_axis_Y);
    Memo_trigger_y_max = new_number_memo(GroupBox_trigger_axis_Y);
    Memo_trigger_y_min = new_number_memo(GroupBox_trigger_axis_Y);
    Memo_trigger_y_max->setObjectName(QStringLiteral("Memo_trigger_y_max"));
    Memo_trigger_y_min->setObjectName(QStringLiteral("Memo_trigger_y_min"));
    UpDown_trigger_y_max = new SpinArrows(GroupBox_trigger_axis_Y);
    UpDown_trigger_y_min = new SpinArrows(GroupBox_trigger_axis_Y);
    Panel_trigger_y_asse_percent_str = new QLabel(GroupBox_trigger_axis_Y);
    Panel_trigger_y_asse_percent = readout_panel(GroupBox_trigger_axis_Y);
    Panel_trigger_y_asse_set_srt = new QLabel(GroupBox_trigger_axis_Y);
    Panel_trigger_y_asse_set = readout_panel(GroupBox_trigger_axis_Y);
    y_grid->addWidget(Panel_trigger_y_max, 0, 0);
    y_grid->addWidget(Memo_trigger_y_max, 0, 1);
    y_grid->addWidget(UpDown_trigger_y_max, 0, 2);
    y_grid->addWidget(Panel_trigger_y_min, 1, 0);
    y_grid->addWidget(Memo_trigger_y_min, 1, 1);
    y_grid->addWidget(UpDown_trigger_y_min, 1, 2);
    y_grid->addWidget(Panel_trigger_y_asse_percent_str, 2, 0);
    y_grid->addWidget(Panel_trigger_y_asse_percent, 2, 1, 1, 2);
    y_grid->addWidget(Panel_trigger_y_asse_set_srt, 3, 0);
    y_grid->addWidget(Panel_trigger_y_asse_set, 3, 1, 1, 2);
    scales->addWidget(GroupBox_trigger_axis_Y, 1);
    layout->addLayout(scales);
    Image_time_set = new DrawnImage(tab, QSize(200, 42));
    layout->addWidget(Image_time_set);
    GroupBox_trigger_axis_X = new QGroupBox(tab);
    auto* x_row = new QHBoxLayout(GroupBox_trigger_axis_X);
    Panel_trigger_time_percent = readout_panel(GroupBox_trigger_axis_X);
    Panel_trigger_time_sec = readout_panel(GroupBox_trigger_axis_X);
    x_row->addWidget(Panel_trigger_time_percent);
    x_row->addWidget(Panel_trigger_time_sec);
    layout->addWidget(GroupBox_trigger_axis_X);
    layout->addStretch(1);

    scope_settings& s = set_dat.scope;
    // The edits get the addresses of the live limits, so there is no separate copy to bring back.
    // The casts treat both fields as signed 32-bit integers and would hide a mismatch from the
    // compiler: if a field changes its type, this call has to change with it.
    trigger_edits_ = std::make_unique<ScaleEdits>(
        reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(&s) + offsetof(scope_settings, trigger_y_max)),
        reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(&s) + offsetof(scope_settings, trigger_y_min)),
        scale_edit_controls{Panel_trigger_y_max, Memo_trigger_y_max, UpDown_trigger_y_max, Panel_trigger_y_min,
                            Memo_trigger_y_min, UpDown_trigger_y_min},
        [this] { trigger_range_changed(); });

    connect(ComboBox_trigger_type, &QComboBox::activated, this, &TForm_Oscx::ComboBox_trigger_typeChange);
    connect(ComboBox_trigger_ch, &QComboBox::activated, this, &TForm_Oscx::ComboBox_trigger_chChange);
    connect(ComboBox_trigger_pendenza, &QComboBox::activated, this, [](int index) {
        std::uint8_t& flags = set_dat.scope.trigger_flags;
        // Entry 1 is the rising slope, matching the order in which oscx_set_language fills the
        // list. Only that one bit is replaced; the other trigger flags keep their values.
        flags = (flags & ~trigger_flag::rising) | ((index & 1) ? trigger_flag::rising : 0);
    });
    connect(CheckBox_trigger_dynamic, &QCheckBox::clicked, this, [](bool on) {
        std::uint8_t& flags = set_dat.scope.trigger_flags;
        flags = (flags & ~trigger_flag::dynamic) | (on ? trigger_flag::dynamic : 0);
    });
    connect(CheckBox_trigger_show, &QCheckBox::clicked, this, [this](bool on) {
        std::uint8_t& flags = set_dat.scope.trigger_flags;
        flags = (flags & ~trigger_flag::level_line) | (on ? trigger_flag::level_line : 0);
        // The chart holds its own copy of this switch, so the saved flag and the chart have to be
        // set together.
        scope_chart->show_trigger = on ? 1 : 0;
        scope_chart->diagram_redraw();
    });
    // actionTriggered comes before the scroll bar has taken over the new value, so the position is
    // read from sliderPosition(); value() would still give the old one.
    connect(ScrollBar_time_data_set, &QScrollBar::actionTriggered, this,
            [this] { ScrollBar_time_data_setChange(ScrollBar_time_data_set->sliderPosition()); });
    // Asked on the press and again on each move, so a switch to rolling mode in the middle of a
    // drag stops the marker at once.
    auto drag_allowed = [] { return set_dat.scope.trigger_mode != mode_rolling; };
    Image_trigger_asse_y->mouse_down = [this, drag_allowed](QPoint at) {
        // Repeats the marker geometry of draw_level_scale, and the two must change together. With
        // an image 180 high, h is 156; at a fraction of 0.5 top is 156 - 78 + 12 - 9 = 81, so a
        // press counts from x 6 to 24 and y 81 to 99.
        const int h = Image_trigger_asse_y->image.height() - 24;
        const int top = h - int(h * set_dat.scope.trigger_level_fraction) + 12 - 9;
        level_dragging = drag_allowed() && at.x() >= 6 && at.x() <= 6 + 18 && at.y() >= top && at.y() <= top + 18;
    };
    Image_trigger_asse_y->mouse_move = [this, drag_allowed](QPoint at) {
        if (level_dragging && drag_allowed())
            level_drag(at);
    };
    Image_trigger_asse_y->mouse_up = [this] { level_dragging = false; };
    Image_time_set->mouse_down = [this, drag_allowed](QPoint at) {
        // The same left edge as in draw_time_scale. For an image 200 wide and a fraction of 0.5 it
        // is int(183 * 0.5) = 91, so the handle can be gripped from x 91 to 107.
        const int left = int((Image_time_set->image.width() - 17) * set_dat.scope.trigger_time_fraction);
        time_dragging = drag_allowed() && at.x() >= left && at.x() <= left + 16 && at.y() >= 4 && at.y() <= 4 + 20;
    };
    Image_time_set->mouse_move = [this, drag_allowed](QPoint at) {
        if (time_dragging && drag_allowed())
            time_drag(at);
    };
    Image_time_set->mouse_up = [this] { time_dragging = false; };
    return tab;
}

// Builds the strip under the chart. PanelOscxStb is just an empty host here; the constructor puts
// the status bar into it afterwards, so this has to run first.
QWidget* TForm_Oscx::build_bottom()
{
    auto* bottom = new QWidget(this);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    PanelOscxStb = new QWidget(bottom);
    PanelOscxStb->setMinimumHeight(22);
    row->addWidget(PanelOscxStb, 1);
    Image_trigger_state = new DrawnImage(bottom, QSize(trigger_state_width(), 22));
    Image_buf_cmp = new DrawnImage(bottom, QSize(100, 22));
    Image_stato_cmp = new DrawnImage(bottom, QSize(capture_state_width(), 22));
    for (DrawnImage* image : {Image_trigger_state, Image_buf_cmp, Image_stato_cmp}) {
        // Fixed to the size of their pictures, the three images leave all spare width to the
        // status bar's host, the one item with a stretch factor.
        image->setFixedSize(image->image.size());
        row->addWidget(image);
    }
    return bottom;
}

// ---- showing, texts, settings --------------------------------------------------------

void TForm_Oscx::FormShow()
{
    // Called once at the end of the constructor, not by a show event. The texts come first because
    // oscx_set_language fills the mode and slope lists in which apply_scope_settings then selects
    // an entry. The timers start last, when the display and the indicators are in a known state.
    Panel_debug->hide();
    oscx_set_language();
    apply_scope_settings();
    display_show();
    // Forgets what the indicators last showed, so that the paint calls below find a difference and
    // draw instead of returning early.
    capture_image_state = capture_shown_none;
    capture_bar_shown = 0xFFFF;
    trigger_state_shown_look = look_none;
    paint_cmp_state();
    paint_trigger_state(true);
    update_enables();
    Timer_monitor.start();
    Timer_diagramx.start();
}

// Can be run again at any time: the two lists are emptied, refilled in the current language and
// set back to the entry the settings call for.
void TForm_Oscx::oscx_set_language()
{
    using namespace oscx_text;
    setWindowTitle(text_now(caption));
    Menu_File->setTitle(text_now(file));
    Menu_open->setText(text_now(open));
    Menu_Save->setText(text_now(save));
    // Needs the namespace in front, since inside a member function a bare close finds
    // QWidget::close before the text.
    Menu_Chiudi->setText(text_now(oscx_text::close));
    Menu_Comandi->setTitle(text_now(commands));
    Menu_Printx->setTitle(text_now(print));
    Menu_Stampa->setText(text_now(print));
    Menu_AnteprimadiStampa->setText(text_now(preview));
    Menu_Retrigger->setText(text_now(retrigger));
    Menu_forza_trigger->setText(text_now(force));
    Menu_Impostazioni->setTitle(text_now(settings));
    Menu_ImpostaCanali->setText(text_now(channels));
    Menu_Regolatori->setText(text_now(regulators));
    Menu_unzoom->setText(text_now(unzoom));
    Menu_clear->setText(text_now(clear));
    Menu_cmp_start->setText(text_now(start));
    Menu_cmp_start->setToolTip(text_now(start_hint));
    Menu_cmp_stop->setText(text_now(stop));
    Menu_cmp_stop->setToolTip(text_now(stop_hint));
    display_set_language();
    PageControl_scope->setTabText(2, text_now(trigger_tab));
    Panel_trigger_type->setText(text_now(type));
    Panel_trigger_pendenza->setText(text_now(slope));
    CheckBox_trigger_dynamic->setText(text_now(dynamic));
    CheckBox_trigger_show->setText(text_now(show_trigger));
    Panel_buffer->setText(text_now(buffer));
    GroupBox_trigger_axis_X->setTitle(text_now(axis_x));
    GroupBox_trigger_axis_Y->setTitle(text_now(axis_y));
    Panel_trigger_y_max->setText(text_now(max));
    Panel_trigger_y_min->setText(text_now(min));
    Panel_trigger_y_asse_percent_str->setText(text_now(set) + QStringLiteral(" [%]"));
    Panel_trigger_y_asse_set_srt->setText(text_now(set));
    // The order of mode_names has to match the trigger mode numbers, because
    // ComboBox_trigger_typeChange passes the list index on as the mode. A stored mode of 3 or more
    // shows the first entry while the setting itself stays as it is.
    ComboBox_trigger_type->clear();
    for (const Text4& name : mode_names)
        ComboBox_trigger_type->addItem(text_now(name));
    ComboBox_trigger_type->setCurrentIndex(set_dat.scope.trigger_mode < 3 ? set_dat.scope.trigger_mode : 0);
    ComboBox_trigger_pendenza->clear();
    ComboBox_trigger_pendenza->addItems({text_now(falling), text_now(rising)});
    ComboBox_trigger_pendenza->setCurrentIndex((set_dat.scope.trigger_flags & trigger_flag::rising) ? 1 : 0);
}

// Brings the controls, the chart and the feed into line with set_dat.scope, both when the window
// opens and after the settings or the language have changed.
void TForm_Oscx::apply_scope_settings()
{
    scope_settings& s = set_dat.scope;
    // Variables 24 and 25 can be chosen only with service access. Without it a channel stored as
    // 25 goes back to variable 0, and 26 or above does so in either case. This is written into the
    // live settings before the display reads them.
    const std::uint8_t allowed = service_access_open() ? 26 : 24;
    for (scope_channel_rec& channel : s.ch)
        if (channel.variable >= allowed)
            channel.variable = 0;
    display_apply_settings();
    ComboBox_trigger_ch->clear();
    ComboBox_trigger_ch->addItems(
        {QStringLiteral("CH 1"), QStringLiteral("CH 2"), QStringLiteral("CH 3"), QStringLiteral("CH 4")});
    // The mask keeps the index within the four channels whatever was stored: a value of 5 selects
    // entry 1, CH 2.
    ComboBox_trigger_ch->setCurrentIndex(s.trigger_channel & 3);
    scope_chart->trigger_channel = s.trigger_channel & 3;
    Panel_trigger_ch->setText(QStringLiteral("CH [") + signal_unit(s.ch[s.trigger_channel & 3].variable)
                              + QStringLiteral("]"));
    CheckBox_trigger_show->setChecked((s.trigger_flags & trigger_flag::level_line) != 0);
    CheckBox_trigger_dynamic->setChecked((s.trigger_flags & trigger_flag::dynamic) != 0);
    ComboBox_trigger_pendenza->setCurrentIndex((s.trigger_flags & trigger_flag::rising) ? 1 : 0);
    ComboBox_trigger_type->setCurrentIndex(s.trigger_mode < 3 ? s.trigger_mode : 0);
    // Range bounds and feed are brought up to date before grey_by_mode, which redraws both scales
    // and reads the trigger level and pretrigger from the feed.
    refresh_trigger_range_bounds();
    feed_->settings_changed();
    grey_by_mode();

    // setValue does not raise actionTriggered, so loading the position here does not run
    // ScrollBar_time_data_setChange.
    ScrollBar_time_data_set->setValue(static_cast<int>(s.window_length));
    Panel_time_data_set->setText(fixed_text(s.window_length * scope_chart->period, 3) + QStringLiteral(" s"));
}

// Passes on the limits and decimals that suit the trigger channel's variable, and leaves the
// chosen maximum and minimum alone; reset_trigger_range is the one that replaces them. A variable
// beyond the table falls back to row 0.
void TForm_Oscx::refresh_trigger_range_bounds()
{
    const scope_settings& s = set_dat.scope;
    const std::uint8_t variable = s.ch[s.trigger_channel & 3].variable;
    const cmp_variable_row& row = cmp_variable[variable < cmp_variable_count ? variable : 0];
    trigger_edits_->set_signal_range(row.range_max, row.range_min, s.trigger_decimals);
}

// Puts the trigger range back to the defaults of the trigger channel's variable, for use when that
// variable may have changed and the old limits would belong to another quantity. The decimals are
// stored before refresh_trigger_range_bounds, which reads them from the settings.
void TForm_Oscx::reset_trigger_range()
{
    scope_settings& s = set_dat.scope;
    const std::uint8_t variable = s.ch[s.trigger_channel & 3].variable;
    const cmp_variable_row& row = cmp_variable[variable < cmp_variable_count ? variable : 0];
    s.trigger_y_max = row.default_max;
    s.trigger_y_min = row.default_min;
    s.trigger_decimals = row.decimals;
    refresh_trigger_range_bounds();
    feed_->settings_changed();
    level_readouts();
}

// Called by trigger_edits_ after the user edits a limit. The feed is told first, because
// level_readouts shows the level that the feed returns.
void TForm_Oscx::trigger_range_changed()
{
    feed_->settings_changed();
    level_readouts();
    scope_chart->view.automatic = 1;
    scope_chart->diagram_redraw();
}

void TForm_Oscx::BitBtn_channels_setClick()
{
    TForm_Oscx_Set dialog(this);
    const bool ok = run_dialog(dialog) == QDialog::Accepted;
    // A byte comparison of the whole record: if nothing was edited, accepting the dialog has no
    // more effect than cancelling it, and the samples on the chart stay.
    if (ok && std::memcmp(&scope_set_edit, &set_dat.scope, sizeof(scope_settings)) != 0) {
        for (int k = 0; k < 4; ++k) {
            const scope_channel_rec& live = set_dat.scope.ch[k];
            scope_channel_rec& edited = scope_set_edit.ch[k];
            // A channel that keeps its variable also keeps the scale now in use, so the dialog's
            // copy cannot undo it. If CH 2 goes from variable 5 to 7, the dialog's scale for it is
            // taken; if it stays at 5, the live maximum, minimum and decimals win.
            if (edited.variable == live.variable) {
                edited.scale_max = live.scale_max;
                edited.scale_min = live.scale_min;
                edited.decimals = live.decimals;
            }
        }
        set_dat.scope = scope_set_edit;
        apply_scope_settings();
        // Has to follow apply_scope_settings, which may have put a forbidden variable back to 0;
        // the default range must be that of the variable finally in use.
        reset_trigger_range();
        // period_index counts from zero in steps of a millisecond: index 0 gives 0.001 s and index
        // 9 gives 0.010 s. The samples already drawn belong to the former setup, so the chart is
        // emptied next.
        scope_chart->period = (set_dat.scope.period_index + 1) * 0.001;
        scope_chart->diagram_reset();
        scope_chart->diagram_redraw();
        draw_time_scale();
    }
    // Done after a cancelled dialog too.
    stbar->paint_all();
    paint_trigger_state(true);
}

// ---- commands --------------------------------------------------------------------

void TForm_Oscx::BitBtn_cmp_startClick()
{
    feed_->cmp_start();
}

void TForm_Oscx::BitBtn_cmp_stopClick()
{
    feed_->cmp_stop();
    // A restart still queued would switch the capture on again.
    withdraw_capture_frames();
}

void TForm_Oscx::BitBtn_retriggerClick()
{
    feed_->retrigger();
}

void TForm_Oscx::BitBtn_forza_triggerClick()
{
    feed_->force_trigger();
}

void TForm_Oscx::BitBtn_clearClick()
{
    scope_chart->diagram_reset();
    scope_chart->diagram_redraw();
}

void TForm_Oscx::BitBtn_saveClick()
{
    oscx_save_chart(this, *scope_chart, set_dat.scope);
}

void TForm_Oscx::ComboBox_trigger_typeChange(int index)
{
    // The feed is given the new mode first; grey_by_mode then reads the mode from set_dat.scope,
    // not from the list.
    feed_->change_trigger_mode(static_cast<std::uint8_t>(index));
    grey_by_mode();
}

void TForm_Oscx::ComboBox_trigger_chChange(int index)
{
    // The settings and the chart each hold the trigger channel, so both are set. The old limits
    // belong to the former channel's variable, hence the reset of the range below.
    set_dat.scope.trigger_channel = static_cast<std::uint8_t>(index);
    scope_chart->trigger_channel = static_cast<std::uint8_t>(index);
    Panel_trigger_ch->setText(QStringLiteral("CH [") + signal_unit(set_dat.scope.ch[index & 3].variable)
                              + QStringLiteral("]"));
    reset_trigger_range();
    scope_chart->diagram_redraw();
}

void TForm_Oscx::ScrollBar_time_data_setChange(int position)
{
    // The position is a number of samples: 2500 at a period of 0.001 s reads "2.500 s".
    // draw_time_scale comes last because it writes the new length under the scale and refreshes
    // the pretrigger figures.
    set_dat.scope.window_length = static_cast<std::uint32_t>(position);
    Panel_time_data_set->setText(fixed_text(position * scope_chart->period, 3) + QStringLiteral(" s"));
    scope_chart->view.automatic = 1;
    feed_->settings_changed();
    draw_time_scale();
}

// ---- trigger tab -----------------------------------------------------------------------

void TForm_Oscx::grey_by_mode()
{
    // Rolling mode works without a trigger, so its readouts turn grey and its controls are
    // disabled. The settings behind them are not touched and apply again when another mode is
    // chosen.
    const bool trigger = set_dat.scope.trigger_mode != mode_rolling;
    for (QWidget* w : std::initializer_list<QWidget*>{
             Panel_trigger_pendenza, Panel_trigger_ch, Panel_trigger_time_percent, Panel_trigger_time_sec,
             Panel_trigger_y_max, Panel_trigger_y_min, Panel_trigger_y_asse_percent_str, Panel_trigger_y_asse_percent,
             Panel_trigger_y_asse_set_srt, Panel_trigger_y_asse_set})
        set_text_colour(w, trigger ? color_black : color_grey);
    for (QWidget* w : std::initializer_list<QWidget*>{UpDown_trigger_y_max, UpDown_trigger_y_min, CheckBox_trigger_show,
                                                      CheckBox_trigger_dynamic, ComboBox_trigger_ch,
                                                      ComboBox_trigger_pendenza})
        w->setEnabled(trigger);
    // The line shows only if the mode has a trigger and the user asked for it. The user's flag
    // stays as it is in rolling mode, so the line returns afterwards.
    scope_chart->show_trigger = trigger && (set_dat.scope.trigger_flags & trigger_flag::level_line) ? 1 : 0;
    scope_chart->diagram_redraw();
    draw_time_scale();
    draw_level_scale();
}

void TForm_Oscx::level_readouts()
{
    // Shows the level as a share of the range, 0.25 giving "25.0 %", and as the value worked out
    // by the feed. A unit of "---" stands for no unit and is left out. Callers that change the
    // range or the level must have told the feed before this.
    const scope_settings& s = set_dat.scope;
    Panel_trigger_y_asse_percent->setText(fixed_text(100.0 * s.trigger_level_fraction, 1) + QStringLiteral(" %"));
    const QString unit = signal_unit(s.ch[s.trigger_channel & 3].variable);
    QString text = fixed_text(feed_->trigger_level(), s.trigger_decimals);
    if (unit != QLatin1String("---"))
        text += QLatin1Char(' ') + unit;
    Panel_trigger_y_asse_set->setText(text);
}

void TForm_Oscx::draw_level_scale()
{
    const bool trigger = set_dat.scope.trigger_mode != mode_rolling;
    QImage& image = Image_trigger_asse_y->image;
    image.fill(bgr_color(color_button_face));
    // Leaves 12 pixels above and below the axis for the max and min texts. level_drag and the
    // mouse_down handler use the same margins.
    const int h = image.height() - 24;
    {
        // The Canvas lives only inside this block, so drawing has ended before show_image asks for
        // the repaint.
        Canvas canvas(image);
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(8);
        canvas.set_font(font);
        canvas.set_font_color(trigger ? color_navy : color_grey);
        canvas.clear_brush();
        canvas.text_out(12, 0, text_now(oscx_text::max));
        canvas.text_out(12, 12 + h, text_now(oscx_text::min));
        canvas.set_pen(color_black);
        canvas.line({5, 12}, {5, 12 + h});
        // One tick about every 10 pixels, the first and last drawn longer: h = 156 gives n = 15,
        // and tick 1 falls at 12 + int(10.4) = 22. With h below 10 there are no ticks, and the n >
        // 0 test also guards the division.
        const int n = h / 10;
        for (int i = 0; i <= n && n > 0; ++i) {
            const int y = 12 + int(i * double(h) / n);
            canvas.line({i == 0 || i == n ? 3 : 5, y}, {9, y});
        }
        // The diamond's left tip, 9 pixels below top, marks the level on the axis. With h = 156, a
        // fraction of 1 puts the tip at y = 12 and a fraction of 0 at y = 168, the two ends of the
        // line.
        const int top = h - int(h * set_dat.scope.trigger_level_fraction) + 12 - 9;
        const QPoint arrow[4] = {{6, top + 9}, {15, top}, {24, top}, {15, top + 18}};
        canvas.set_pen(color_grey);
        canvas.set_brush(trigger ? color_yellow : color_white);
        canvas.polygon(arrow);
        canvas.set_brush(trigger ? color_red : color_grey);
        canvas.ellipse({13, top + 5, 21, top + 13});
        canvas.set_font_color(color_white);
        canvas.clear_brush();
        canvas.text_out(15, top + 3, QStringLiteral("T"));
    }
    Image_trigger_asse_y->show_image();
    level_readouts();
}

// Besides drawing the time scale this tells the feed about the settings and refreshes the chart's
// pretrigger, so time_drag needs no further call after changing the fraction.
void TForm_Oscx::draw_time_scale()
{
    const bool trigger = set_dat.scope.trigger_mode != mode_rolling;
    QImage& image = Image_time_set->image;
    image.fill(bgr_color(color_button_face));
    const int w = image.width() - 16;
    {
        Canvas canvas(image);
        canvas.set_pen(color_black);
        canvas.set_brush(color_white);
        canvas.rectangle({8, 8, 8 + w, 20});
        canvas.set_brush(color_green);
        canvas.fill_rect({10, 11, 6 + w, 17});
        for (const int x : {8, 8 + w}) {
            canvas.set_pen(color_black);
            canvas.line({x, 4}, {x, 24});
            const QPoint head[3] = {{x - 3, 21}, {x + 3, 21}, {x, 25}};
            canvas.set_pen(color_red);
            canvas.set_brush(color_navy);
            canvas.polygon(head);
        }
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(8);
        canvas.set_font(font);
        canvas.set_font_color(color_black);
        canvas.clear_brush();
        canvas.text_out(2, 27, QStringLiteral("0.0"));
        const QString length = fixed_text(set_dat.scope.window_length * scope_chart->period, 3);
        canvas.text_out(image.width() - 2 - canvas.text_width(length), 27, length);
        canvas.set_pen(color_black);
        // The 17 keeps the handle, which reaches 16 pixels to the right of left, inside the
        // picture: at a width of 200 and a fraction of 1, left is 183 and the right edge falls on
        // 199, the last column.
        const int left = int((image.width() - 17) * set_dat.scope.trigger_time_fraction);
        const QPoint upper[4] = {{left, 4}, {left + 16, 4}, {left + 8, 14}, {left, 4}};
        const QPoint lower[3] = {{left + 8, 14}, {left + 16, 24}, {left, 24}};
        canvas.set_brush(trigger ? color_yellow : color_white);
        canvas.polygon(upper);
        canvas.set_brush(trigger ? color_red : color_grey);
        canvas.polygon(lower);
    }
    Image_time_set->show_image();
    // Must come before the feed is asked for pretrigger() and pretrigger_time() below, as the time
    // fraction or the window length may just have changed.
    feed_->settings_changed();
    const scope_settings& s = set_dat.scope;
    scope_chart->pretrigger = feed_->pretrigger();
    Panel_trigger_time_percent->setText(fixed_text(100.0 * s.trigger_time_fraction, 1) + QStringLiteral(" %"));
    Panel_trigger_time_sec->setText(fixed_text(feed_->pretrigger_time(), 3) + QStringLiteral(" s"));
}

void TForm_Oscx::level_drag(QPoint at)
{
    // Turns the mouse height into a level from 1 at the top of the axis to 0 at the bottom,
    // holding those values beyond the ends. With h = 156, y = 51 gives (168 - 51) / 156 = 0.75.
    // The division is reached only when y lies strictly between the ends, so h cannot be zero
    // there.
    const int h = Image_trigger_asse_y->image.height() - 24;
    float fraction = 0.0f;
    if (at.y() <= 12)
        fraction = 1.0f;
    else if (at.y() < 12 + h)
        fraction = float(12 + h - at.y()) / float(h);
    set_dat.scope.trigger_level_fraction = fraction;
    // The feed has to see the new fraction before its trigger level is copied to the chart and
    // shown in the readouts.
    feed_->settings_changed();
    scope_chart->trigger_level = feed_->trigger_level();
    draw_level_scale();
    scope_chart->diagram_redraw();
}

void TForm_Oscx::time_drag(QPoint at)
{
    // The inverse of the handle position in draw_time_scale. At a width of 200, w is 182 and x =
    // 99 gives 91 / 182 = 0.5, which draws the handle from 91 with its middle back at 99, under
    // the mouse.
    const int w = Image_time_set->image.width() - 18;
    float fraction = 1.0f;
    if (at.x() <= 8)
        fraction = 0.0f;
    else if (at.x() < 8 + w)
        fraction = float(at.x() - 8) / float(w);
    set_dat.scope.trigger_time_fraction = fraction;
    draw_time_scale();
}

// ---- timers and indicators -------------------------------------------------------------

void TForm_Oscx::Timer_diagramxTimer()
{
    feed_->diagram_feed_tick();
}

void TForm_Oscx::Timer_buffer_overflowTimer()
{
    // The message runs its own event loop, so the monitor tick goes on and paint_cmp_state still
    // sees the ended capture. This timer is no longer active by then; the flag is what prevents a
    // second question on top of the first.
    overflow_prompt_open = true;
    feed_->buffer_overflow_question([this] {
        return show_message({this, QMessageBox::Warning, text_now(text_attention), text_now(oscx_text::overflow_question),
                             QMessageBox::Yes | QMessageBox::No})
            == QMessageBox::Yes;
    });
    overflow_prompt_open = false;
    repaint_indicators();
}

void TForm_Oscx::Timer_monitorTimer()
{
    const Window_Tick tick;
    tell_capture_start_cut();
    const bool ready = oscx_drive_ready();
    // link_seen limits the restart to the first tick on which the drive is ready again. When the
    // link drops it becomes false; on the return a capture still switched on and not yet
    // configured is started once, and from then on link_seen holds the branch back.
    if (!ready) {
        link_seen = false;
    } else {
        if (capture_on.load() != 0 && !link_flags.C.test(flag_c::scope_configured) && !link_seen)
            feed_->cmp_start(); // the link came back: the capture carries on by itself
        link_seen = true;
    }
    update_enables();
    paint_cmp_state();
    if (Panel_debug->isVisible())
        Panel_debug->refresh();
}

void TForm_Oscx::tell_capture_start_cut()
{
    // A start the loss took out: Start is there again once the drive
    // answers. One that had gone out unanswered may have reached the drive,
    // and the window says so. A capture that ran before the loss starts
    // again by itself then.
    const Start_Fate fate = take_start_fate(Start::scope_capture);
    if ((fate != Start_Fate::cut_unsent && fate != Start_Fate::cut_unanswered) || capture_on.load() != 0)
        return;
    const Text4& text =
        fate == Start_Fate::cut_unanswered ? oscx_text::capture_unconfirmed : oscx_text::capture_not_started;
    show_message({this, QMessageBox::Warning, text_now(text_attention), text_now(text), QMessageBox::Ok});
}

// update_enables runs on each monitor tick, so actions whose state has not changed are left alone.
void TForm_Oscx::set_enabled(QAction* action, bool enabled)
{
    if (action->isEnabled() != enabled)
        action->setEnabled(enabled);
}

void TForm_Oscx::update_enables()
{
    // capture_on may stay set through a loss of the link. Since capturing also needs the drive to
    // be ready, Start, Stop and force trigger are then all disabled, while the channel settings
    // become available.
    const bool ready = oscx_drive_ready();
    const bool capturing = ready && capture_on.load() != 0;
    set_enabled(Menu_cmp_start, ready && !capturing);
    set_enabled(Menu_cmp_stop, capturing);
    set_enabled(Menu_ImpostaCanali, !capturing);
    // Retrigger makes sense only when a one-shot capture has had its trigger; in the other modes
    // and before that point it stays disabled.
    set_enabled(Menu_Retrigger,
                capturing && set_dat.scope.trigger_mode == mode_one_shot && feed_->trigger_state() == trigger_done);
    set_enabled(Menu_forza_trigger, capturing);
    set_enabled(Menu_Regolatori, ready);
    if (BitBtn_test->isEnabled() != pos_quote_test_can_open())
        BitBtn_test->setEnabled(pos_quote_test_can_open());
}

// Runs on each monitor tick, so each picture is redrawn only when what it shows has changed. Three
// things are remembered for this: the blink phase, the capture state and the look of the buffer
// bar.
void TForm_Oscx::paint_cmp_state()
{
    const std::uint32_t now = tick_ms();
    bool toggled = false;
    // The phase flips after more than 500 ms, so a full blink takes a little over a second.
    // Changes to the down or idle picture restart this interval.
    if (now - blink_tick > 500) {
        oscx_blink = !oscx_blink;
        blink_tick = now;
        toggled = true;
        const std::uint8_t mode = set_dat.scope.trigger_mode;
        // The trigger picture is repainted here only in the cases that blink: automatic mode,
        // one-shot still waiting for its trigger, or an ended capture. Passing false lets the real
        // phase show.
        if (mode == mode_automatic || (mode == mode_one_shot && feed_->trigger_state() != trigger_done)
            || (capture_status.load() & capture_bit::ended)) {
            paint_trigger_state(false);
            // Of the status bar only the buffer panel blinks.
            if (capture_status.load() & capture_bit::ended)
                stbar->paint_panel(oscx_buffer_panel);
        }
    }
    // A lost link takes precedence over a capture that is still switched on. The down and idle
    // pictures are drawn once on entry; the running one is drawn again at each flip of the phase.
    if (!oscx_link_up()) {
        if (capture_image_state != capture_shown_down) {
            capture_image_state = capture_shown_down;
            draw_capture_state(Image_stato_cmp->image, capture_shown_down, false);
            Image_stato_cmp->show_image();
            blink_tick = now;
        }
    } else if (capture_on.load() != 0) {
        if (toggled || capture_image_state != capture_shown_on) {
            capture_image_state = capture_shown_on;
            draw_capture_state(Image_stato_cmp->image, capture_shown_on, oscx_blink);
            Image_stato_cmp->show_image();
        }
    } else if (capture_image_state != capture_shown_idle) {
        capture_image_state = capture_shown_idle;
        draw_capture_state(Image_stato_cmp->image, capture_shown_idle, false);
        Image_stato_cmp->show_image();
        blink_tick = now;
    }
    const bool overflow = (capture_status.load() & capture_bit::ended) != 0;
    const std::uint32_t average = rx_len_avg.load();
    if (capture_bar.load() == 0xFFFF)
        capture_bar_shown = 0xFFFF; // the end flag asks for a redraw
    if (average != capture_bar_shown) {
        // Has to be read before capture_bar_shown is overwritten on the next line. Writing the
        // average into capture_bar also takes back the 0xFFFF request, so it is served once.
        const bool forced = capture_bar_shown == 0xFFFF;
        capture_bar_shown = average;
        capture_bar = static_cast<std::uint16_t>(average);
        // The look stands for what the bar would show. If a new average gives the same look, the
        // number is remembered but nothing is drawn, unless a redraw was asked for.
        const std::uint32_t look = buffer_bar_look(Image_buf_cmp->image, average, overflow);
        if (forced || look != buffer_bar_shown_look) {
            buffer_bar_shown_look = look;
            draw_buffer_bar(Image_buf_cmp->image, average, overflow);
            Image_buf_cmp->show_image();
        }
    }
    // Reached on each tick while the ended bit is set, so it checks both for a question about to
    // come and for one already open.
    if (overflow && !Timer_buffer_overflow.isActive() && !overflow_prompt_open)
        Timer_buffer_overflow.start();
}

// Draws the trigger picture only if its look differs from the last one. blink_override forces the
// lit phase, for repaints that follow an event and should not land in the dark half of a blink.
void TForm_Oscx::paint_trigger_state(bool blink_override)
{
    const std::uint8_t mode = set_dat.scope.trigger_mode;
    const std::uint8_t state = feed_->trigger_state();
    const bool link_up = oscx_link_up();
    const bool capturing = capture_on.load() != 0;
    const bool blink_on = oscx_blink || blink_override;
    // The language goes into the top byte, so a change of language alone counts as a new look and
    // the texts are redrawn; trigger_state_look must leave that byte free. A language number of 2,
    // for example, adds 0x02000000.
    const std::uint32_t look = trigger_state_look(mode, state, link_up, capturing, blink_on) | std::uint32_t(ui_language()) << 24;
    if (look == trigger_state_shown_look)
        return;
    trigger_state_shown_look = look;
    draw_trigger_state(Image_trigger_state->image, mode, state, link_up, capturing, blink_on);
    Image_trigger_state->show_image();
}

void TForm_Oscx::language_changed()
{
    // The comparisons for the capture picture and the buffer bar know nothing of the language, so
    // what they last showed has to be forgotten for them to be drawn again.
    capture_image_state = capture_shown_none;
    capture_bar_shown = 0xFFFF;
    trigger_state_shown_look = look_none;
    oscx_set_language();
    paint_cmp_state();
    paint_trigger_state(true);
    apply_scope_settings();
}

// Brings the indicators and actions up to date at once, without waiting for the next monitor tick;
// used after the overflow question and when the feed reports a change of state.
void TForm_Oscx::repaint_indicators()
{
    stbar->paint_all();
    paint_trigger_state(true);
    update_enables();
}

// ---- the chart as the feed sees it -----------------------------------------------------

void TForm_Oscx::add_sample(const scope_point& values)
{
    scope_chart->diagram_add_sample(values);
}

void TForm_Oscx::clear_samples()
{
    scope_chart->diagram_clear_samples();
}

void TForm_Oscx::reset()
{
    scope_chart->diagram_reset();
}

void TForm_Oscx::redraw()
{
    // The feed redraws after samples: the chart draws what they change.
    scope_chart->diagram_redraw_samples();
}

scope_marks TForm_Oscx::marks() const
{
    // The values fill scope_marks by position, so their order must follow its declaration.
    // set_marks writes the same three back, and a new mark has to be added in both.
    return {scope_chart->view.kept, scope_chart->pretrigger, scope_chart->trigger_level};
}

void TForm_Oscx::set_marks(const scope_marks& marks)
{
    scope_chart->view.kept = marks.kept;
    scope_chart->pretrigger = marks.pretrigger;
    scope_chart->trigger_level = marks.trigger_level;
    // Marks can change the picture without a new sample, so this asks for a full redraw, unlike
    // redraw().
    scope_chart->diagram_redraw();
}

void TForm_Oscx::state_changed()
{
    repaint_indicators();
}

// ---- closing -----------------------------------------------------------------------------

void TForm_Oscx::release_generator()
{
    // Switched off here before send_scope_param is called. Coils 0 and 5 are then turned off at
    // the drive and the matching bits cleared in the local copy, the other virtual inputs keeping
    // their state: 0x0023 becomes 0x0022 and then 0x0002.
    waveg_enable = 0;
    send_scope_param(1);
    send_modbus_write_coil(0, coil_off);
    virtual_inputs &= static_cast<std::uint16_t>(~(1u << 0));
    send_modbus_write_coil(5, coil_off);
    virtual_inputs &= static_cast<std::uint16_t>(~(1u << 5));
}

void TForm_Oscx::closeEvent(QCloseEvent* event)
{
    // The drive is not told: its capture ends when the polls stop.
    capture_on = 0;
    // As with Stop, a queued start must not switch the capture on again, here after the window has
    // gone. The flags cleared next are global and would otherwise carry over to the next window.
    withdraw_capture_frames();
    link_flags.C.clear(flag_c::scope_configured | flag_c::capture_dropped | flag_c::capture_restarted);
    if (generator_active())
        release_generator();
    destroy_oscx_pid(); // it releases what it forced
    // The timers stop before the position test is closed and the settings are saved, so no tick
    // can restart a capture or raise a question while the window is closing.
    Timer_monitor.stop();
    Timer_diagramx.stop();
    Timer_buffer_overflow.stop();
    // The bit comes from the drive's status, which may still show the generator running after the
    // first release; the same commands are then sent once more.
    if (generator_active())
        release_generator();
    // The position test, hidden or not, ends as its own Close ends it.
    close_pos_quote_test();
    // Saved last, so that whatever the steps above changed in the settings is included.
    report_settings_save(this, save_set_dat());
    event->accept();
}

// ---- the main window's side ----------------------------------------------------------------

void open_oscx()
{
    // There is one scope window at a time: a second call only brings the existing one to the
    // front.
    if (Form_Oscx == nullptr)
        Form_Oscx = new TForm_Oscx;
    Form_Oscx->show();
    Form_Oscx->raise();
    Form_Oscx->activateWindow();
    refresh_current_page(image_live);
}

void install_oscx_hooks()
{
    // The main window reaches the scope through these hooks. They look at Form_Oscx when called,
    // not when installed, because the window comes and goes in between.
    main_hooks.open_oscx = open_oscx;
    main_hooks.oscx_set_language = [] {
        if (Form_Oscx != nullptr)
            Form_Oscx->language_changed();
    };
    main_hooks.open_oscx_viewer = [] {
        open_oscx_viewer();
        refresh_current_page(image_live);
    };
    main_hooks.close_oscx = [] {
        // Reports whether anything was open to close. The viewer and the print preview stand on
        // their own, so they are closed even when the scope window itself is not there.
        bool was_open = false;
        for (QDialog* window : std::initializer_list<QDialog*>{Form_Oscx_load_dat, Form_Oscx_print_preview}) {
            if (window != nullptr) {
                window->close();
                was_open = true;
            }
        }
        if (Form_Oscx == nullptr)
            return was_open;
        // The channel dialog is a child of the window and may be waiting inside
        // BitBtn_channels_setClick. Rejecting it first ends that wait and drops its edits, so they
        // are not applied to a closing window.
        for (TForm_Oscx_Set* dialog : Form_Oscx->findChildren<TForm_Oscx_Set*>())
            dialog->reject();
        Form_Oscx->close();
        return true;
    };
}
