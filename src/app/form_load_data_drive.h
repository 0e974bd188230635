#pragma once
// The drive data window: a drive data file edited offline in the file image
// (image 1) with the same page tree and pages as the live drive. While it
// exists `image_sel` is 1, so that nothing the user does on its pages is sent.
// It knows whether the file image changed since it was loaded, saved or
// defaulted, asks before that work would be lost, and sends the file image
// whole to the drive through the drive send window.
//
// The main window fills image 1 and `drive_file_name` before it opens the
// window (file_commands.h).
#include "app/file_dialog.h"
#include "link/records/drive_image.h"
#include "widgets/stbarx.h"

#include <QDialog>
#include <cstdint>

class QAction;
class QGroupBox;
class QMenu;
class QMenuBar;
class QScrollArea;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;

// Image 1 differs from the window's snapshot since the last load, save or defaults.
extern std::uint8_t file_modified;

// Status panels 2 and 3: the modified mark and the file in use.
QString paint_drive_modified(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);
QString paint_drive_file(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);

class TForm_load_data_drive : public QDialog {
    Q_OBJECT
public:
    explicit TForm_load_data_drive(QWidget* parent = nullptr);
    ~TForm_load_data_drive() override;

    void Timer_runTimer();
    void BitBtn_open_dati_drive_defClick(); // also Menu_Default
    void BitBtn_open_dati_driveClick();     // also Menu_Open
    void BitBtn_salva_dati_driveClick();    // also Menu_Save
    void Menu_Save_asClick();
    void BitBtn_printClick();   // also Menu_Print
    void BitBtn_previewClick(); // also Menu_PrintPreview
    void BitBtn_inviaClick();
    void Menu_ChiudiClick();

    // The file image is marked modified: Save comes alive and the mark is
    // drawn. The cam editor calls it after it has set `file_modified`.
    void drive_show_modified();

    // Every way of closing (the menu, the close box, Escape) comes here: the
    // save question first; a save the user wanted but did not get keeps the
    // window open.
    void done(int result) override;

    QMenuBar* MainMenu_load_drive;
    QMenu* Menu_File;
    QAction* Menu_Default;
    QAction* Menu_Open;
    QAction* Menu_Save;
    QAction* Menu_Save_as;
    QAction* Menu_Chiudi;
    QMenu* Menu_Printx;
    QAction* Menu_PrintPreview;
    QAction* Menu_Print;
    QToolBar* ToolBar4;
    QToolButton* BitBtn_open_dati_drive_def;
    QToolButton* BitBtn_open_dati_drive;
    QToolButton* BitBtn_salva_dati_drive;
    QToolButton* BitBtn_print;
    QToolButton* BitBtn_preview;
    QToolButton* BitBtn_invia;
    QSplitter* Panel_menu_dati_slave;
    QGroupBox* GroupBox_menu;
    QTreeWidget* TreeView_menu;
    QGroupBox* GroupBox_dati_drive;
    QScrollArea* ScrollBox_Menu;
    QWidget* Panel_Load_dat_DRVSBar;
    Stbarx* stbar;
    QTimer* Timer_run;
    FileDialogRequest SaveDialog_dati_drive;
    FileDialogRequest OpenDialog_open_drive;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build_menu();
    void build_tool_bar();
    QWidget* build_page_area();
    // The tool buttons and menu items take no focus: a value typed into a
    // page but not yet confirmed is taken (or refused) before the file image
    // is saved or sent.
    void take_typed_value();
    bool drive_save_prompt();
    bool save_drive_file(const QString& path);
    void drive_mark_saved();
    void drive_check_modified();
    void drive_update_send_button();
    void drive_page_refresh(std::uint16_t control_type_before);
    void drive_editor_texts();
    void set_save_enabled(bool enabled);

    _Dati_Drive image_snapshot{};
    std::uint8_t image_sel_before;
};

// The window while it exists.
extern TForm_load_data_drive* Form_load_data_drive;
