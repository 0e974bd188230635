#pragma once
// The main window: menus, tool bars, the page tree on the left of the page
// area, the monitor column and the status bar host.
#include <QMainWindow>
#include <cstdint>

struct file_error;
struct settings_load;
class Stbarx;

class QAction;
class QActionGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QScrollArea;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;

class TForm_main : public QMainWindow {
    Q_OBJECT
public:
    // The window's creation: settings, folders, size, language, splash.
    explicit TForm_main(QWidget* parent = nullptr);
    ~TForm_main() override;

    // Language menu items: language 0 to 3, saved at once and applied everywhere.
    void Menu_ItalianoClick() { choose_language(0); }
    void Menu_IngleseClick() { choose_language(1); }
    void Menu_FranceseClick() { choose_language(2); }
    void Menu_TurcoClick() { choose_language(3); }
    void Menu_PasswordClick();
    void Menu_ZEKDriveClick();
    void Menu_ExitClick() { close(); }
    void Menu_TerminalClick();
    void Menu_MonitorI2tClick();

    // Link commands
    void BitBtn_connectClick();
    void BitBtn_disconnectClick();
    void BitBtn_set_port_comClick();
    void ComboBox_porta_comChange();
    void ComboBox_address_slaveChange();
    // The ten virtual inputs differ only in k.
    void SpeedButton_inputClick(int k);
    void BitBtn_carica_defaultClick();
    void BitBtn_tar_resolvClick();
    void BitBtn_statoClick();
    // The parameter list of the live image: print (also Menu_Stampa) and
    // preview (also Menu_AnteprimadiStampa).
    void BitBtn_printClick();
    void BitBtn_previewClick();

    // Terminal, link state machine, answer rate, port list, deferred close:
    // every 30 ms while the link changes what the window shows or something
    // is due (a blink, the terminal, a close), else once a second.
    void Timer_comTimer();
    // Opens the partial-compatibility or incompatible-drive window, modally.
    void Timer_com_controlTimer();

    // A new full image is in the views: saving, printing and the oscilloscope come alive.
    void enable_image_commands();

    // The service access code has just been accepted: reserved pages and monitor menu.
    void open_service_level();

    // Menus
    QMenu* Menu_File;
    QMenu* Menu_ArchivioDrive;
    QAction* Menu_Carica_Drive;
    QAction* Menu_Salva_Drive;
    QMenu* Menu_ArchivioMotore;
    QAction* Menu_Carica_Motore;
    QAction* Menu_Salva_Motore;
    QAction* Menu_Exit;
    QMenu* Menu_Comandi;
    QAction* Menu_CaricaDefault;
    QAction* Menu_TaraturaResolver;
    QAction* Menu_Password;
    QMenu* Menu_Printx;
    QAction* Menu_Stampa;
    QAction* Menu_AnteprimadiStampa;
    QMenu* Menu_About;
    QAction* Menu_ZEKDrive;
    QMenu* Menu_lingua;
    QAction* Menu_Italiano;
    QAction* Menu_Inglese;
    QAction* Menu_Francese;
    QAction* Menu_Turco;
    QMenu* Menu_Monitor;
    QAction* Menu_MonitorI2t;
    QAction* Menu_Terminal;

    // Tool bars of ControlBar_main
    QToolBar* ToolBar_uno;
    QToolButton* BitBtn_connect;
    QToolButton* BitBtn_disconnect;
    QToolButton* BitBtn_set_port_com;
    QComboBox* ComboBox_porta_com;
    QComboBox* ComboBox_address_slave;
    QToolBar* ToolBar_due;
    QToolButton* BitBtn_print;
    QToolButton* BitBtn_preview;
    QToolButton* BitBtn_carica_default;
    QToolButton* BitBtn_tar_resolv;
    QToolBar* ToolBar_tre;
    QToolButton* BitBtn_stato;
    QToolButton* BitBtn_oscx;
    QToolButton* BitBtn_oscx_open;
    QToolButton* BitBtn_open_dati_drive_def;
    QToolButton* BitBtn_load_dati_drive;
    QToolButton* BitBtn_salva_dati_drive;
    QToolButton* BitBtn_open_dati_motor_def;
    QToolButton* BitBtn_load_dati_motor;
    QToolButton* BitBtn_salva_dati_motor;

    // Monitor column
    QWidget* Panel_monitor_dati;
    QGroupBox* GroupBoxmonitor_dati;
    QLabel* Panel_str_speed;
    QLabel* Panel_speed;
    QLabel* Panel_str_current;
    QLabel* Panel_corr;
    QLabel* Panel_str_pos;
    QLabel* Panel_giri;
    QLabel* Panel_offset_giro;
    QGroupBox* GroupBox_input;
    QToolButton* SpeedButton_input[10];
    QLabel* Panel_CM_input[10];
    QGroupBox* GroupBox_output;
    QLabel* Image_output;

    // Page tree and page area
    QGroupBox* GroupBox_menu;
    QTreeWidget* TreeView_menu;
    QGroupBox* GroupBox_dati_drive;
    QScrollArea* ScrollBox_Menu;

    // Host of the main status bar, and the bar
    QWidget* PanelMainStb;
    Stbarx* stbar_main = nullptr;

    QTimer* Timer_com;
    QTimer* Timer_com_control;
    // The technician agreed to quit leaving a position test's settings on the drive.
    bool restore_left_agreed = false;

signals:
    // The close went through: settings saved, the program may end.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void connect_commands();
    // The link changed what the window shows: the tick comes now, but never
    // within 30 ms of the last one.
    void tick_soon();
    bool main_tick_due() const;
    void deferred_close_check();
    bool wait_for_queue_at_close();
    void build_menus();
    void build_tool_bars();
    QWidget* build_monitor_column();
    QWidget* build_page_area();
    void choose_language(int language);
    QAction* language_item(int language) const;
    void report_settings_load(const settings_load& load);
    void report_settings_error(const file_error& error);

    QActionGroup* language_group;
    std::uint32_t last_main_tick = 0;
    bool in_main_tick = false;
    // The close waits for the queue to drain while the drive answers.
    std::uint32_t drain_start_tick = 0;
    bool draining = false;
    bool drain_done = false;
};

extern TForm_main* Form_main;

// Applies a language to every window that exists.
void main_set_language(int language);

// Closes the secondary windows before a link dialog comes up; true when one
// of those closed with a close request was open.
bool close_secondary_windows();
