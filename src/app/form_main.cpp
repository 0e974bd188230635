#include "app/form_main.h"

#include "app/about_box.h"
#include "app/block_page.h"
#include "app/file_commands.h"
#include "app/main_hooks.h"
#include "app/files/settings_file.h"
#include "app/form_allarmi.h"
#include "app/form_load_data_drive.h"
#include "app/form_load_motor_br.h"
#include "app/form_monitor_i2t.h"
#include "app/form_pid_corrente_br.h"
#include "app/form_send_drive.h"
#include "app/form_send_motor.h"
#include "app/form_tar_resolv.h"
#include "app/link_state_machine.h"
#include "app/main_commands.h"
#include "app/main_hooks.h"
#include "app/main_texts.h"
#include "app/modal.h"
#include "app/monitor_panels.h"
#include "app/page_tree.h"
#include "app/password_dialog.h"
#include "app/splash.h"
#include "link/dialogs/form_com_off.h"
#include "link/dialogs/form_com_parz.h"
#include "link/dialogs/form_terminal.h"
#include "link/dialogs/line_combos.h"
#include "link/dialogs/settings_save.h"
#include "link/frames.h"
#include "link/held_frames.h"
#include "link/link_control.h"
#include "link/records/drive_image.h"
#include "link/records/image_defaults.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "link/records/window_wake.h"
#include "pages/control/pos_quote_test.h"
#include "pages/control/pos_test_runner.h"
#include "link/serial_link.h"
#include "link/tx_queue.h"
#include "platform/tick.h"
#include "widgets/link_view_state.h"
#include "widgets/message_box.h"
#include "widgets/named.h"
#include "widgets/status_painters.h"
#include "widgets/stbarx.h"
#include "widgets/text_room.h"
#include "widgets/ui_language.h"
#include "widgets/value_panel.h"
#include "widgets/window_size.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

TForm_main* Form_main = nullptr;

namespace {

// How long a refused close may be carried out by the timer.
constexpr std::uint32_t timed_op_bound_ms = 2000;
// The main tick's pace while something changes or is due, and while nothing
// is: the answer rate and the port list are looked at once a second.
constexpr std::uint32_t main_tick_ms = 30;
constexpr int main_tick_idle_ms = 1000;

// The program ends with a release that never reached the drive.
const Text4 exit_releases_owed_text = {
    "Il drive non ha ricevuto lo spegnimento del generatore o il rilascio degli ingressi forzati:"
    " potrebbe mantenerli attivi.",
    "The drive did not receive the generator switch-off or the release of the forced inputs:"
    " it may still hold them.",
    "Le drive n'a pas reçu l'arrêt du générateur ou le relâchement des entrées forcées :"
    " il pourrait les maintenir actifs.",
    "Sürücü jeneratörün kapatılmasını veya zorlanan girişlerin bırakılmasını almadı:"
    " bunları hâlâ etkin tutabilir."};

QToolButton* tool_button(QToolBar* bar, const char* name, QStyle::StandardPixmap icon)
{
    auto* button = named(new QToolButton(bar), name);
    button->setIcon(bar->style()->standardIcon(icon));
    bar->addWidget(button);
    return button;
}

// A file button shows its caption beside its icon.
QToolButton* file_button(QToolBar* bar, const char* name, QStyle::StandardPixmap icon)
{
    auto* button = tool_button(bar, name, icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

// A monitor value, as wide as the widest value it shows, so that the column leaves the pages their room.
QLabel* value_panel(const char* name, const QString& widest)
{
    auto* panel = named(new QLabel, name);
    set_value_panel_look(panel);
    panel->setMinimumWidth(widest_text_width(panel, {widest}) + panel->indent());
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return panel;
}

void set_control_text(QObject* control, TextRole role, const QString& text)
{
    if (auto* menu = qobject_cast<QMenu*>(control)) {
        menu->setTitle(text);
    } else if (auto* action = qobject_cast<QAction*>(control)) {
        role == TextRole::caption ? action->setText(text) : action->setToolTip(text);
    } else if (auto* widget = qobject_cast<QWidget*>(control); widget && role == TextRole::hint) {
        widget->setToolTip(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    }
}

} // namespace

TForm_main::TForm_main(QWidget* parent)
    : QMainWindow(parent)
    , Timer_com(named(new QTimer(this), "Timer_com"))
    , Timer_com_control(named(new QTimer(this), "Timer_com_control"))
{
    setObjectName(QStringLiteral("Form_main"));
    Form_main = this;
    // Precise: the slow tick must not come early and miss its once-a-second work.
    Timer_com->setTimerType(Qt::PreciseTimer);
    Timer_com->setInterval(int(main_tick_ms));
    Timer_com_control->setInterval(30);

    build_menus();
    build_tool_bars();
    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout;
    // The page area takes what the monitor column leaves.
    columns->setSpacing(2);
    columns->addWidget(build_monitor_column());
    columns->addWidget(build_page_area(), 1);
    PanelMainStb = named(new QWidget(central), "PanelMainStb");
    PanelMainStb->setFixedHeight(24);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->addLayout(columns, 1);
    layout->addWidget(PanelMainStb);
    setCentralWidget(central);

    init_all_defaults(drive_image[image_staging]);
    init_all_defaults(drive_image[image_live]);
    init_all_defaults(drive_image[image_file]);
    const settings_load load = load_set_dat();
    set_ui_language(set_dat.language);
    report_settings_load(load);
    // The status bar before the size: a stored width narrower than its panels
    // need is refused like any the window cannot take.
    stbar_main = new Stbarx(PanelMainStb, main_status_panels, true);

    resize(stored_window_size(*this, set_dat.main_width, set_dat.main_height,
                              {default_window_width, default_window_height}));
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    keep_on_screen(*this);
    language_item(set_dat.language)->setChecked(true);
    set_answer_timeout(set_dat.baud_rate);
    set_status_baud_rate(set_dat.baud_rate);

    fill_address_combo(ComboBox_address_slave);
    scan_serial_ports(this);
    fill_port_combo(ComboBox_porta_com, port_list);
    link_init();

    drive_image[image_live].type_control = 0;
    control_type_shown = 0;
    tree_connect(TreeView_menu, image_live, ScrollBox_Menu);
    main_set_language(ui_language());
    if (main_hooks.print_start)
        main_hooks.print_start();

    link_flags.A.set(flag_a::offline_to_draw);
    // Nothing shows the terminal item; the monitor menu waits for the service code.
    Menu_Terminal->setVisible(false);
    Menu_Monitor->menuAction()->setVisible(false);
    connect_commands();

    TForm_Splash splash;
    run_dialog(splash);
    set_window_wake([this] { QMetaObject::invokeMethod(this, &TForm_main::tick_soon, Qt::QueuedConnection); });
    Timer_com->start();
}

TForm_main::~TForm_main()
{
    // A window that never went through its close still ends its link.
    ser_shutdown();
    if (Form_main == this) {
        set_window_wake({});
        Form_main = nullptr;
    }
}

void TForm_main::connect_commands()
{
    connect(Timer_com, &QTimer::timeout, this, &TForm_main::Timer_comTimer);
    connect(Timer_com_control, &QTimer::timeout, this, &TForm_main::Timer_com_controlTimer);
    connect(BitBtn_connect, &QToolButton::clicked, this, &TForm_main::BitBtn_connectClick);
    connect(BitBtn_disconnect, &QToolButton::clicked, this, &TForm_main::BitBtn_disconnectClick);
    connect(ComboBox_porta_com, &QComboBox::activated, this, &TForm_main::ComboBox_porta_comChange);
    connect(ComboBox_address_slave, &QComboBox::activated, this, &TForm_main::ComboBox_address_slaveChange);
    for (int k = 0; k < 10; ++k)
        connect(SpeedButton_input[k], &QToolButton::clicked, this, [this, k] { SpeedButton_inputClick(k); });
    connect(BitBtn_carica_default, &QToolButton::clicked, this, &TForm_main::BitBtn_carica_defaultClick);
    connect(Menu_CaricaDefault, &QAction::triggered, this, &TForm_main::BitBtn_carica_defaultClick);
    connect(BitBtn_tar_resolv, &QToolButton::clicked, this, &TForm_main::BitBtn_tar_resolvClick);
    connect(Menu_TaraturaResolver, &QAction::triggered, this, &TForm_main::BitBtn_tar_resolvClick);
    connect(BitBtn_stato, &QToolButton::clicked, this, &TForm_main::BitBtn_statoClick);
    connect(BitBtn_oscx, &QToolButton::clicked, this, [] {
        hide_pos_quote_test();
        if (main_hooks.open_oscx)
            main_hooks.open_oscx();
    });
    connect(BitBtn_oscx_open, &QToolButton::clicked, this, [] {
        if (main_hooks.open_oscx_viewer)
            main_hooks.open_oscx_viewer();
    });
    connect(BitBtn_print, &QToolButton::clicked, this, &TForm_main::BitBtn_printClick);
    connect(Menu_Stampa, &QAction::triggered, this, &TForm_main::BitBtn_printClick);
    connect(BitBtn_preview, &QToolButton::clicked, this, &TForm_main::BitBtn_previewClick);
    connect(Menu_AnteprimadiStampa, &QAction::triggered, this, &TForm_main::BitBtn_previewClick);
    connect(Menu_Terminal, &QAction::triggered, this, &TForm_main::Menu_TerminalClick);
    connect(Menu_MonitorI2t, &QAction::triggered, this, &TForm_main::Menu_MonitorI2tClick);
    connect(BitBtn_set_port_com, &QToolButton::clicked, this, &TForm_main::BitBtn_set_port_comClick);

    // After the drive data window (it had the file image selected) the live
    // page and the commands take the drive's real state again.
    auto load_drive = [this] {
        load_drive_data_command(this);
        force_page_access();
    };
    auto default_drive = [this] {
        open_default_drive_data_command(this);
        force_page_access();
    };
    auto save_drive = [this] { save_drive_data_command(this); };
    auto load_motor = [this] { load_motor_data_command(this); };
    auto default_motor = [this] { open_default_motor_data_command(this); };
    auto save_motor = [this] { save_motor_data_command(this); };
    connect(BitBtn_load_dati_drive, &QToolButton::clicked, this, load_drive);
    connect(Menu_Carica_Drive, &QAction::triggered, this, load_drive);
    connect(BitBtn_open_dati_drive_def, &QToolButton::clicked, this, default_drive);
    connect(BitBtn_salva_dati_drive, &QToolButton::clicked, this, save_drive);
    connect(Menu_Salva_Drive, &QAction::triggered, this, save_drive);
    connect(BitBtn_load_dati_motor, &QToolButton::clicked, this, load_motor);
    connect(Menu_Carica_Motore, &QAction::triggered, this, load_motor);
    connect(BitBtn_open_dati_motor_def, &QToolButton::clicked, this, default_motor);
    connect(BitBtn_salva_dati_motor, &QToolButton::clicked, this, save_motor);
    connect(Menu_Salva_Motore, &QAction::triggered, this, save_motor);
}

void TForm_main::Timer_comTimer()
{
    // Taken before the records are read: a change after it is seen next time.
    const std::uint32_t mark = window_changes();
    last_main_tick = tick_ms();
    in_main_tick = true;
    {
        // What it tells shows once every view has followed the drive.
        const Window_Tick tick;
        terminal_refresh();
        update_answer_rate();
        monitor_tick();
        refresh_port_list(ComboBox_porta_com);
    }
    // Not a tick's message: what the close tells is read before the program ends.
    deferred_close_check();
    in_main_tick = false;
    if (!Timer_com->isActive())
        return; // the window closed
    const bool idle = !main_tick_due() && window_sleep(mark);
    Timer_com->start(idle ? main_tick_idle_ms : main_tick_ms);
}

void TForm_main::tick_soon()
{
    // A tick running (a question of the close inside it) looks again at its end.
    if (in_main_tick || !Timer_com->isActive())
        return;
    const std::uint32_t since = tick_ms() - last_main_tick;
    const int wait = since >= main_tick_ms ? 0 : int(main_tick_ms - since);
    if (Timer_com->remainingTime() > wait)
        Timer_com->start(wait);
}

// What the tick does at its own pace, with no change to wake it: the blinks,
// the windows of a drive of another version, the terminal's text, a close
// waiting for the queue, frames waiting for a newer status.
bool TForm_main::main_tick_due() const
{
    const bool answers = link_flags.A.test(flag_a::drive_answers);
    const bool alarm = (stato_drive.load().status & status_bit::alarm) != 0;
    const bool full = link_flags.A.test(flag_a::full_access);
    return (link_running() && (!answers || alarm || !full)) || terminal_shown() || draining
        || app.timed_op_running != 0 || stopped_only_frames_wait();
}

void TForm_main::Timer_com_controlTimer()
{
    const bool answers = link_flags.A.test(flag_a::drive_answers);
    const bool older = link_flags.A.test(flag_a::drive_older);
    const bool full = link_flags.A.test(flag_a::full_access);
    const bool partial = answers && older && Form_com_parz == nullptr;
    const bool incompatible = !partial && answers && !full && !older && Form_com_off == nullptr;
    if (!partial && !incompatible) {
        Timer_com_control->stop();
        return;
    }
    if (close_secondary_windows())
        return; // they close first; the window comes at the next tick
    Timer_com_control->stop();
    if (partial) {
        TForm_com_parz window(disconnect_drive);
        run_dialog(window);
    } else {
        TForm_com_off window(disconnect_drive);
        run_dialog(window);
    }
}

void TForm_main::enable_image_commands()
{
    for (QObject* command : std::initializer_list<QObject*>{
             BitBtn_preview, Menu_AnteprimadiStampa, BitBtn_print, Menu_Stampa, BitBtn_salva_dati_drive,
             BitBtn_salva_dati_motor, Menu_Salva_Drive, Menu_Salva_Motore, BitBtn_oscx})
        command->setProperty("enabled", true);
}

void TForm_main::deferred_close_check()
{
    if (draining) {
        if (release_drain_over(drain_start_tick)) {
            draining = false;
            drain_done = true;
            close();
        }
        return;
    }
    if (app.timed_op_running == 0)
        return;
    const bool answering = port_open.load() && link_running() && link_flags.A.test(flag_a::drive_answers);
    // Over its time, or with no drive to wait for, a close goes on: what the
    // test leaves on the drive is then asked once.
    if (!answering || tick_ms() - app.timed_op_tick >= timed_op_bound_ms) {
        app.timed_op_running = 0;
        if (std::exchange(app.close_requested, 0) != 0)
            close();
        return;
    }
    const std::uint16_t waiting = queue_count();
    if (app.timed_op_state != 1 || (waiting > 1 || (waiting == 1 && capture_on.load() == 0)))
        return;
    app.timed_op_running = 0;
    if (app.close_requested != 0) {
        app.close_requested = 0;
        close();
    }
}

bool TForm_main::wait_for_queue_at_close()
{
    if (drain_done || draining)
        return draining;
    // The generator off first, then the inputs.
    if (main_hooks.switch_generator_off)
        main_hooks.switch_generator_off();
    release_virtual_inputs();
    if (!link_running() || !link_flags.A.test(flag_a::drive_answers) || queue_count() == 0)
        return false;
    // Frames that release the drive (generator off, inputs released) go out first.
    draining = true;
    drain_start_tick = tick_ms();
    tick_soon();
    return true;
}

void TForm_main::build_menus()
{
    QMenuBar* bar = named(menuBar(), "MainMenu_Main");
    auto menu = [](QWidget* parent, const char* name, const QString& title = {}) {
        return named(new QMenu(title, parent), name);
    };
    auto item = [this](QMenu* in, const char* name, void (TForm_main::*handler)() = nullptr) {
        QAction* action = named(in->addAction(QString()), name);
        if (handler != nullptr)
            connect(action, &QAction::triggered, this, handler);
        return action;
    };

    // "File", "Monitor" and "Terminal" keep their captions in every language.
    Menu_File = menu(bar, "Menu_File", QStringLiteral("File"));
    Menu_ArchivioDrive = menu(Menu_File, "Menu_ArchivioDrive");
    Menu_Carica_Drive = item(Menu_ArchivioDrive, "Menu_Carica_Drive");
    Menu_Salva_Drive = item(Menu_ArchivioDrive, "Menu_Salva_Drive");
    Menu_ArchivioMotore = menu(Menu_File, "Menu_ArchivioMotore");
    Menu_Carica_Motore = item(Menu_ArchivioMotore, "Menu_Carica_Motore");
    Menu_Salva_Motore = item(Menu_ArchivioMotore, "Menu_Salva_Motore");
    Menu_File->addMenu(Menu_ArchivioDrive);
    Menu_File->addMenu(Menu_ArchivioMotore);
    Menu_File->addSeparator();
    Menu_Exit = item(Menu_File, "Menu_Exit", &TForm_main::Menu_ExitClick);

    Menu_Comandi = menu(bar, "Menu_Comandi");
    Menu_CaricaDefault = item(Menu_Comandi, "Menu_CaricaDefault");
    Menu_TaraturaResolver = item(Menu_Comandi, "Menu_TaraturaResolver");
    Menu_Password = item(Menu_Comandi, "Menu_Password", &TForm_main::Menu_PasswordClick);

    Menu_Printx = menu(bar, "Menu_Printx");
    Menu_Stampa = item(Menu_Printx, "Menu_Stampa");
    Menu_AnteprimadiStampa = item(Menu_Printx, "Menu_AnteprimadiStampa");

    Menu_About = menu(bar, "Menu_About");
    Menu_ZEKDrive = item(Menu_About, "Menu_ZEKDrive", &TForm_main::Menu_ZEKDriveClick);

    Menu_lingua = menu(bar, "Menu_lingua");
    language_group = new QActionGroup(this);
    Menu_Italiano = item(Menu_lingua, "Menu_Italiano", &TForm_main::Menu_ItalianoClick);
    Menu_Inglese = item(Menu_lingua, "Menu_Inglese", &TForm_main::Menu_IngleseClick);
    Menu_Francese = item(Menu_lingua, "Menu_Francese", &TForm_main::Menu_FranceseClick);
    Menu_Turco = item(Menu_lingua, "Menu_Turco", &TForm_main::Menu_TurcoClick);
    for (QAction* action : {Menu_Italiano, Menu_Inglese, Menu_Francese, Menu_Turco}) {
        action->setCheckable(true);
        language_group->addAction(action);
    }

    Menu_Monitor = menu(bar, "Menu_Monitor", QStringLiteral("Monitor"));
    Menu_MonitorI2t = item(Menu_Monitor, "Menu_MonitorI2t");
    Menu_Terminal = item(Menu_Monitor, "Menu_Terminal");
    Menu_Terminal->setText(QStringLiteral("Terminal"));

    for (QMenu* top : {Menu_File, Menu_Comandi, Menu_Printx, Menu_About, Menu_lingua, Menu_Monitor})
        bar->addMenu(top);

    // Saving and printing need a drive's image first; defaults and calibration need the drive.
    for (QAction* action : {Menu_Salva_Drive, Menu_Salva_Motore, Menu_Stampa, Menu_AnteprimadiStampa,
                            Menu_CaricaDefault, Menu_TaraturaResolver})
        action->setEnabled(false);
}

void TForm_main::build_tool_bars()
{
    auto bar = [this](const char* name) {
        QToolBar* tool_bar = named(new QToolBar(this), name);
        tool_bar->setMovable(false);
        tool_bar->setFloatable(false);
        addToolBar(Qt::TopToolBarArea, tool_bar);
        return tool_bar;
    };

    ToolBar_uno = bar("ToolBar_uno");
    BitBtn_connect = tool_button(ToolBar_uno, "BitBtn_connect", QStyle::SP_MediaPlay);
    BitBtn_disconnect = tool_button(ToolBar_uno, "BitBtn_disconnect", QStyle::SP_MediaStop);
    BitBtn_set_port_com = tool_button(ToolBar_uno, "BitBtn_set_port_com", QStyle::SP_ComputerIcon);
    ComboBox_porta_com = named(new QComboBox(ToolBar_uno), "ComboBox_porta_com");
    ComboBox_porta_com->setMinimumContentsLength(10);
    ToolBar_uno->addWidget(ComboBox_porta_com);
    ComboBox_address_slave = named(new QComboBox(ToolBar_uno), "ComboBox_address_slave");
    ComboBox_address_slave->setMinimumContentsLength(3);
    ToolBar_uno->addWidget(ComboBox_address_slave);

    ToolBar_due = bar("ToolBar_due");
    BitBtn_print = tool_button(ToolBar_due, "BitBtn_print", QStyle::SP_FileIcon);
    BitBtn_preview = tool_button(ToolBar_due, "BitBtn_preview", QStyle::SP_FileDialogContentsView);
    BitBtn_carica_default = file_button(ToolBar_due, "BitBtn_carica_default", QStyle::SP_BrowserReload);
    BitBtn_tar_resolv = file_button(ToolBar_due, "BitBtn_tar_resolv", QStyle::SP_ArrowRight);

    addToolBarBreak();
    ToolBar_tre = bar("ToolBar_tre");
    BitBtn_stato = tool_button(ToolBar_tre, "BitBtn_stato", QStyle::SP_MessageBoxWarning);
    BitBtn_oscx = tool_button(ToolBar_tre, "BitBtn_oscx", QStyle::SP_DesktopIcon);
    BitBtn_oscx_open = tool_button(ToolBar_tre, "BitBtn_oscx_open", QStyle::SP_DirOpenIcon);
    ToolBar_tre->addSeparator();
    BitBtn_open_dati_drive_def = file_button(ToolBar_tre, "BitBtn_open_dati_drive_def", QStyle::SP_FileIcon);
    BitBtn_load_dati_drive = file_button(ToolBar_tre, "BitBtn_load_dati_drive", QStyle::SP_DialogOpenButton);
    BitBtn_salva_dati_drive = file_button(ToolBar_tre, "BitBtn_salva_dati_drive", QStyle::SP_DialogSaveButton);
    ToolBar_tre->addSeparator();
    BitBtn_open_dati_motor_def = file_button(ToolBar_tre, "BitBtn_open_dati_motor_def", QStyle::SP_FileIcon);
    BitBtn_load_dati_motor = file_button(ToolBar_tre, "BitBtn_load_dati_motor", QStyle::SP_DialogOpenButton);
    BitBtn_salva_dati_motor = file_button(ToolBar_tre, "BitBtn_salva_dati_motor", QStyle::SP_DialogSaveButton);

    for (QToolButton* button : {BitBtn_disconnect, BitBtn_print, BitBtn_preview, BitBtn_carica_default,
                                BitBtn_tar_resolv, BitBtn_oscx, BitBtn_salva_dati_drive, BitBtn_salva_dati_motor})
        button->setEnabled(false);
}

QWidget* TForm_main::build_monitor_column()
{
    Panel_monitor_dati = named(new QWidget, "Panel_monitor_dati");
    auto* column = new QVBoxLayout(Panel_monitor_dati);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    GroupBoxmonitor_dati = named(new QGroupBox, "GroupBoxmonitor_dati");
    Panel_str_speed = named(new QLabel, "Panel_str_speed");
    // The 16-bit words at their longest: signed speed, current and turns, the unsigned place in the turn.
    const QString signed_word = QString::number(-32768);
    Panel_speed = value_panel("Panel_speed", signed_word);
    Panel_str_current = named(new QLabel, "Panel_str_current");
    Panel_corr = value_panel("Panel_corr", QLocale().toString(-327.68, 'f', 2));
    Panel_str_pos = named(new QLabel, "Panel_str_pos");
    Panel_giri = value_panel("Panel_giri", signed_word);
    Panel_offset_giro = value_panel("Panel_offset_giro", QString::number(65535));
    auto* monitor = new QGridLayout(GroupBoxmonitor_dati);
    monitor->setVerticalSpacing(1);
    monitor->setHorizontalSpacing(2);
    monitor->setContentsMargins(4, 2, 4, 2);
    monitor->addWidget(Panel_str_speed, 0, 0);
    monitor->addWidget(Panel_speed, 0, 1, 1, 2);
    monitor->addWidget(Panel_str_current, 1, 0);
    monitor->addWidget(Panel_corr, 1, 1, 1, 2);
    monitor->addWidget(Panel_str_pos, 2, 0);
    monitor->addWidget(Panel_giri, 2, 1);
    monitor->addWidget(Panel_offset_giro, 2, 2);
    column->addWidget(GroupBoxmonitor_dati);

    GroupBox_input = named(new QGroupBox, "GroupBox_input");
    auto* inputs = new QGridLayout(GroupBox_input);
    inputs->setVerticalSpacing(0);
    inputs->setHorizontalSpacing(2);
    inputs->setContentsMargins(4, 2, 4, 2);
    for (int k = 0; k < 10; ++k) {
        SpeedButton_input[k] = named(new QToolButton, qPrintable(QStringLiteral("SpeedButton_input_%1").arg(k)));
        SpeedButton_input[k]->setCheckable(true);
        SpeedButton_input[k]->setText(QStringLiteral("I.%1").arg(k));
        SpeedButton_input[k]->setFixedHeight(18);
        Panel_CM_input[k] = named(new QLabel, qPrintable(QStringLiteral("Panel_CM_input_%1").arg(k)));
        Panel_CM_input[k]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        Panel_CM_input[k]->setMinimumWidth(150);
        Panel_CM_input[k]->setFixedHeight(18);
        inputs->addWidget(SpeedButton_input[k], k, 0);
        inputs->addWidget(Panel_CM_input[k], k, 1);
    }
    column->addWidget(GroupBox_input);

    GroupBox_output = named(new QGroupBox, "GroupBox_output");
    Image_output = named(new QLabel, "Image_output");
    Image_output->setMinimumSize(120, 6 * 15);
    // The lamps are drawn at the label's size, never the other way round.
    Image_output->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    draw_outputs_at_every_size(Image_output);
    auto* outputs = new QVBoxLayout(GroupBox_output);
    outputs->setContentsMargins(4, 2, 4, 2);
    outputs->addWidget(Image_output);
    column->addWidget(GroupBox_output);
    column->addStretch();
    return Panel_monitor_dati;
}

QWidget* TForm_main::build_page_area()
{
    const Tree_And_Page area = build_tree_and_page();
    GroupBox_menu = area.GroupBox_menu;
    TreeView_menu = area.TreeView_menu;
    GroupBox_dati_drive = area.GroupBox_dati_drive;
    ScrollBox_Menu = area.ScrollBox_Menu;
    return area.splitter;
}

void TForm_main::report_settings_load(const settings_load& load)
{
    if (const QString text = settings_load_report(load); !text.isEmpty())
        show_message({this, QMessageBox::Warning, message_title(ui_language()), text, QMessageBox::Ok});
}

void TForm_main::report_settings_error(const file_error& error)
{
    // A box that waits for its OK: the one of the save at exit is read before the program ends.
    if (const QString text = settings_save_failure(error); !text.isEmpty())
        show_message({this, QMessageBox::Warning, message_title(ui_language()), text, QMessageBox::Ok});
}

QAction* TForm_main::language_item(int language) const
{
    const QAction* items[] = {Menu_Italiano, Menu_Inglese, Menu_Francese, Menu_Turco};
    return const_cast<QAction*>(items[language >= 0 && language < 4 ? language : 1]);
}

void TForm_main::choose_language(int language)
{
    set_dat.language = static_cast<std::uint8_t>(language);
    set_ui_language(set_dat.language);
    language_item(language)->setChecked(true);
    report_settings_error(save_set_dat());
    main_set_language(language);
}

void TForm_main::open_service_level()
{
    add_reserved_pages();
    Menu_Monitor->menuAction()->setVisible(true);
}

void TForm_main::Menu_PasswordClick()
{
    TForm_Password dialog(this);
    run_dialog(dialog);
}

void TForm_main::Menu_ZEKDriveClick()
{
    TForm_AboutBox dialog(this);
    run_dialog(dialog);
}

void TForm_main::closeEvent(QCloseEvent* event)
{
    // What a position test would leave on the drive: he decides once,
    // before anything closes, and stays unless he says otherwise.
    // Not over a message or the progress of a restore (its words may still
    // be on their way): made again once it is gone.
    if (!drain_done && !draining && quit_waits_for_restore_window()) {
        event->ignore();
        return;
    }
    if (!drain_done && !draining && !restore_left_agreed && test_restore_left()) {
        if (!quit_leaving_test_restore(this)) {
            app.close_requested = 0;
            event->ignore();
            return;
        }
        restore_left_agreed = true;
    }
    app.close_requested = 1;
    close_pos_quote_test();
    if (main_hooks.print_close)
        main_hooks.print_close();
    tree_drop_page(image_live);
    // The position-test window's restoring frames are still on their way:
    // the close is carried out later by the main timer.
    if (app.timed_op_running != 0) {
        event->ignore();
        return;
    }
    if (wait_for_queue_at_close()) {
        event->ignore();
        return;
    }
    if (main_hooks.close_oscx)
        main_hooks.close_oscx();
    set_dat.main_height = static_cast<std::uint16_t>(height());
    set_dat.main_width = static_cast<std::uint16_t>(width());
    report_settings_error(save_set_dat());
    Timer_com->stop();
    Timer_com_control->stop();
    if (releases_owed())
        show_message({this, QMessageBox::Warning, message_title(ui_language()), text_now(exit_releases_owed_text),
                      QMessageBox::Ok});
    ser_shutdown();
    delete stbar_main;
    stbar_main = nullptr;
    event->accept();
    emit closed();
}

void main_set_language(int language)
{
    if (TForm_main* form = Form_main) {
        for (const ControlText& entry : main_control_texts())
            if (QObject* control = form->findChild<QObject*>(QLatin1String(entry.control)))
                set_control_text(control, entry.role, text_in(entry.text, language));
        form->setWindowTitle(main_window_caption(language));
    }
    repaint_secondary_bars();
    if (Form_main && Form_main->stbar_main)
        Form_main->stbar_main->paint_all();
    // The input captions follow at the next tick.
    if (image_sel.load() == image_live)
        redraw_input_captions();
    tree_set_language(static_cast<std::uint8_t>(language));
    if (Form_monitor_I2t != nullptr)
        Form_monitor_I2t->monitor_i2t_set_language();
    if (Form_tar_resolv != nullptr)
        Form_tar_resolv->tar_resolv_set_language();
    if (Form_allarmi != nullptr)
        Form_allarmi->alarm_list_set_language();
    if (Form_pos_quote_test != nullptr)
        Form_pos_quote_test->pos_quote_test_set_texts();
    if (main_hooks.oscx_set_language)
        main_hooks.oscx_set_language();
    if (main_hooks.oscx_pid_set_language)
        main_hooks.oscx_pid_set_language();
    draw_outputs();
}

bool close_secondary_windows()
{
    if (Form_allarmi != nullptr)
        Form_allarmi->close();
    delete Form_monitor_I2t; // clears its variable
    if (Form_block_dat != nullptr)
        Form_block_dat->close();
    if (main_hooks.destroy_oscx_pid)
        main_hooks.destroy_oscx_pid();
    bool was_open = main_hooks.close_oscx && main_hooks.close_oscx();
    for (QWidget* window : std::initializer_list<QWidget*>{Form_load_data_drive, Form_load_motor_BR, Form_Password,
                                                           Form_PID_corrente_BR, Form_send_drive, Form_send_motor,
                                                           Form_tar_resolv}) {
        if (window != nullptr) {
            window->close();
            was_open = true;
        }
    }
    if (main_hooks.close_print_windows && main_hooks.close_print_windows())
        was_open = true;
    return was_open;
}
