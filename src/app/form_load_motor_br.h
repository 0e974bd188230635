#pragma once
// The motor data window: one motor record (the image words w172..w186) edited
// offline in `motor_edit`, loaded from and saved to motor data files, reset to
// the motor defaults, and sent to the drive through the motor send window. It
// knows whether the record changed since it was loaded or saved and asks
// before that work would be lost. Its fields send nothing to the drive.
//
// The main window fills `motor_edit` and `motor_snapshot` before it opens the
// window (motor_data_commands.h); `image_sel` stays 0.
#include "app/file_dialog.h"
#include "link/records/drive_image.h"
#include "widgets/stbarx.h"

#include <QDialog>
#include <array>
#include <cstdint>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QTimer;
class QToolBar;
class QToolButton;
class SpinArrows;

extern _Dati_Motor motor_edit;      // the record being edited
extern _Dati_Motor motor_snapshot;  // motor_edit as last loaded, saved or defaulted
extern std::uint8_t motor_modified; // motor_edit differs from motor_snapshot
extern std::uint8_t motor_edit_ready; // 0 while the window fills its controls

// A motor data file dialog as designed: "*.mot" files, saved with that extension.
FileDialogRequest motor_file_dialog(FileDialogRequest::Kind kind);

// Status panels 2 and 3: the modified mark and the file in use.
QString paint_motor_modified(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);
QString paint_motor_file(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);

class TForm_load_motor_BR : public QDialog {
    Q_OBJECT
public:
    explicit TForm_load_motor_BR(QWidget* parent = nullptr);
    ~TForm_load_motor_BR() override;

    void Timer_runTimer();
    void BitBtn_open_dati_motor_defClick(); // also Menu_Nuovo
    void BitBtn_load_dati_motorClick();     // also Menu_Open
    void BitBtn_salva_dati_motorClick();    // also Menu_Save
    void Menu_Save_asClick();
    void Menu_ChiudiClick();
    void Menu_VisualizzaClick();
    void BitBtn_inviaClick();
    void ComboBox_BR_poli_motoreChange(int index);
    void ComboBox_BR_poli_resolverChange(int index);

    // Every way of closing (the menu, the close box, Escape) comes here: the
    // save question first; a save the user wanted but did not get keeps the
    // window open.
    void done(int result) override;

    // A numeric field: its caption (`Panel_` + name), memo and arrows.
    struct FieldControls {
        QLabel* panel;
        QLineEdit* memo;
        SpinArrows* updown;
    };

    QMenuBar* MainMenu_Motor;
    QMenu* Menu_File;
    QAction* Menu_Nuovo;
    QAction* Menu_Open;
    QAction* Menu_Save;
    QAction* Menu_Save_as;
    QAction* Menu_Chiudi;
    QMenu* Menu_PID_Corrente;
    QAction* Menu_Visualizza;
    QToolBar* ToolBar2;
    QToolButton* BitBtn_open_dati_motor_def;
    QToolButton* BitBtn_load_dati_motor;
    QToolButton* BitBtn_salva_dati_motor;
    QToolButton* BitBtn_invia;
    QGroupBox* GroupBox_dati_motore;
    std::array<FieldControls, 10> fields;
    QGroupBox* GroupBox_poli_motore;
    QComboBox* ComboBox_BR_poli_motore;
    QGroupBox* GroupBox_poli_resolver;
    QComboBox* ComboBox_BR_poli_resolver;
    QWidget* Panel_Load_dat_MOTSBar;
    Stbarx* stbar;
    QTimer* Timer_run;
    FileDialogRequest SaveDialog_dati_motor;
    FileDialogRequest OpenDialog_open_motor;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build_menu();
    void build_tool_bar();
    QWidget* build_fields();
    // The tool buttons and menu items take no focus: a value typed but not
    // yet confirmed is taken (or refused) before the record is saved or sent.
    void take_typed_value();
    bool motor_save_prompt();
    bool save_motor_file(const QString& path);
    void motor_mark_saved();
    void motor_check_modified();
    void motor_update_send_button();
    void motor_editor_refresh();
    void motor_editor_texts();
    void set_save_enabled(bool enabled);
};

// The open motor data window, null while none is (closed by the main window
// before a link dialog comes up).
extern TForm_load_motor_BR* Form_load_motor_BR;
