/*
 * Lets the user edit a drive data file, held in drive_image[image_file], and send it whole to the
 * drive. Changes are found by comparison, not by signals: a timer compares the image with
 * image_snapshot and sets file_modified, which enables Save and draws the mark in the status bar.
 * Commands that replace the data or close the window first run drive_save_prompt and stop when it
 * returns false. After a load, a save or a reset to defaults, drive_mark_saved takes a new
 * snapshot. Menu items and tool buttons share their handlers.
 */
#include "app/form_load_data_drive.h"

#include "app/data_editor_status.h"
#include "app/data_editor_texts.h"
#include "app/data_file_load.h"
#include "app/data_file_messages.h"
#include "app/files/data_file_texts.h"
#include "app/files/data_files.h"
#include "app/files/settings_file.h"
#include "app/main_hooks.h"
#include "app/page_tree.h"
#include "app/send_commands.h"
#include "app/send_texts.h"
#include "link/records/image_defaults.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "widgets/status_painters.h"
#include "widgets/text4.h"
#include "widgets/window_size.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstring>

std::uint8_t file_modified = 0;
TForm_load_data_drive* Form_load_data_drive = nullptr;

namespace {

// The order matters: panel_modified and panel_file below are zero-based positions in this table,
// so a panel inserted before them must shift both.
const stbar_panel drive_status_panels[] = {{130, paint_com_state_short},
                                           {140, paint_drive_state_short},
                                           {120, paint_drive_modified, modified_mark_room},
                                           {1000, paint_drive_file, file_name_room}};
constexpr std::uint16_t panel_modified = 2;
constexpr std::uint16_t panel_file = 3;

const Text4 text_caption = {"Carica Dati Drive", "Load Drive Data", "Charger Données Variateur",
                            "Sürücü verilerini Yükle"};
const Text4 text_menu = {"Menù", "Menu", "Menu", "Menu"};
const Text4 text_drive_data = {"Dati Azionamento", "Drive Data", "Données Variateur", "Sürücü Verisi"};
const Text4 text_print = {"Stampa", "Print", "Imprimer", "Yazdır"};
const Text4 text_print_preview = {"Anteprima Stampa", "Print Preview", "Aperçu avant Impression",
                                  "Yazdırma Önizleme"};
const Text4 text_data_default = {"Dati Default", "Data Default", "Données par Défaut", "Varsayılan Veri"};

constexpr int run_period_ms = 20;

// Shared by the state of the Send button and the send command itself, so that both follow the same
// rule about the link.
bool drive_data_in()
{
    return link_flags.A.test(flag_a::full_access) && link_flags.B.test(flag_b::image_taken);
}

QString with_exclamation(const Text4& text)
{
    return text_now(text) + QString::fromLatin1(text_exclamation);
}

} // namespace

// Reads file_modified while painting, so a change of the flag shows only after the panel is
// painted again.
QString paint_drive_modified(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    return draw_modified_mark(canvas, stbar_text_rect(panels[index]), file_modified != 0);
}

// Reads drive_file_name while painting; code that changes the name repaints panel_file afterwards.
QString paint_drive_file(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    return draw_file_name(canvas, stbar_text_rect(panels[index]), drive_file_name);
}

// The exchange in the initializer list selects the file image before the pages are built, and
// keeps the earlier selection for the destructor to put back.
TForm_load_data_drive::TForm_load_data_drive(QWidget* parent)
    : QDialog(parent)
    , image_sel_before(image_sel.exchange(image_file))
{
    setObjectName(QStringLiteral("Form_load_data_drive"));
    auto* layout = new QVBoxLayout(this);
    build_menu();
    layout->setMenuBar(MainMenu_load_drive);
    build_tool_bar();
    layout->addWidget(ToolBar4);
    layout->addWidget(build_page_area(), 1);

    Panel_Load_dat_DRVSBar = new QWidget(this);
    Panel_Load_dat_DRVSBar->setObjectName(QStringLiteral("Panel_Load_dat_DRVSBar"));
    Panel_Load_dat_DRVSBar->setFixedHeight(stbar_height(font()));
    layout->addWidget(Panel_Load_dat_DRVSBar);
    stbar = new Stbarx(Panel_Load_dat_DRVSBar, drive_status_panels, true);

    SaveDialog_dati_drive = {FileDialogRequest::save, {}, {}, QStringLiteral("Inverter  files (*.ivt)"),
                             QStringLiteral("ivt")};
    OpenDialog_open_drive = {FileDialogRequest::open, {}, {}, {}, {}};

    Timer_run = new QTimer(this);
    Timer_run->setInterval(run_period_ms);
    connect(Timer_run, &QTimer::timeout, this, &TForm_load_data_drive::Timer_runTimer);

    // Needs the tree and the scroll area that build_page_area has stored in the members, so it
    // cannot move above that call.
    tree_connect(TreeView_menu, image_file, ScrollBox_Menu);
    resize(618, 546);
    Form_load_data_drive = this;
}

TForm_load_data_drive::~TForm_load_data_drive()
{
    Form_load_data_drive = nullptr;
    // The child widgets still exist here; the base class deletes them after this body. done()
    // drops the page as well, but a window destroyed without being closed does not pass through
    // it.
    tree_drop_page(image_file);
    // Put back last, once the page of the file image has been dropped.
    image_sel = image_sel_before;
}

void TForm_load_data_drive::build_menu()
{
    MainMenu_load_drive = new QMenuBar(this);
    Menu_File = MainMenu_load_drive->addMenu(QStringLiteral("File"));
    Menu_Default = Menu_File->addAction(QStringLiteral("Default"), this,
                                        &TForm_load_data_drive::BitBtn_open_dati_drive_defClick);
    // The actions with an empty text get their captions from drive_editor_texts when the window is
    // shown.
    Menu_Open = Menu_File->addAction({}, this, &TForm_load_data_drive::BitBtn_open_dati_driveClick);
    Menu_Save = Menu_File->addAction({}, this, &TForm_load_data_drive::BitBtn_salva_dati_driveClick);
    Menu_Save_as = Menu_File->addAction({}, this, &TForm_load_data_drive::Menu_Save_asClick);
    Menu_Chiudi = Menu_File->addAction({}, this, &TForm_load_data_drive::Menu_ChiudiClick);
    Menu_Printx = MainMenu_load_drive->addMenu(QString());
    Menu_PrintPreview = Menu_Printx->addAction({}, this, &TForm_load_data_drive::BitBtn_previewClick);
    Menu_Print = Menu_Printx->addAction({}, this, &TForm_load_data_drive::BitBtn_printClick);
}

void TForm_load_data_drive::build_tool_bar()
{
    ToolBar4 = new QToolBar(this);
    auto button = [this](const char* name) {
        auto* b = new QToolButton(ToolBar4);
        b->setObjectName(QString::fromLatin1(name));
        ToolBar4->addWidget(b);
        return b;
    };
    BitBtn_open_dati_drive_def = button("BitBtn_open_dati_drive_def");
    BitBtn_open_dati_drive = button("BitBtn_open_dati_drive");
    BitBtn_salva_dati_drive = button("BitBtn_salva_dati_drive");
    ToolBar4->addSeparator();
    BitBtn_print = button("BitBtn_print");
    BitBtn_preview = button("BitBtn_preview");
    ToolBar4->addSeparator();
    BitBtn_invia = button("BitBtn_invia");
    BitBtn_invia->setText(QStringLiteral(" Invia"));
    BitBtn_invia->setToolButtonStyle(Qt::ToolButtonTextOnly);

    const QStyle* look = style();
    BitBtn_open_dati_drive_def->setIcon(look->standardIcon(QStyle::SP_FileIcon));
    BitBtn_open_dati_drive->setIcon(look->standardIcon(QStyle::SP_DialogOpenButton));
    BitBtn_salva_dati_drive->setIcon(look->standardIcon(QStyle::SP_DialogSaveButton));
    BitBtn_print->setIcon(look->standardIcon(QStyle::SP_FileIcon));
    BitBtn_preview->setIcon(look->standardIcon(QStyle::SP_FileDialogContentsView));

    connect(BitBtn_open_dati_drive_def, &QToolButton::clicked, this,
            &TForm_load_data_drive::BitBtn_open_dati_drive_defClick);
    connect(BitBtn_open_dati_drive, &QToolButton::clicked, this, &TForm_load_data_drive::BitBtn_open_dati_driveClick);
    connect(BitBtn_salva_dati_drive, &QToolButton::clicked, this,
            &TForm_load_data_drive::BitBtn_salva_dati_driveClick);
    connect(BitBtn_invia, &QToolButton::clicked, this, &TForm_load_data_drive::BitBtn_inviaClick);
    connect(BitBtn_print, &QToolButton::clicked, this, &TForm_load_data_drive::BitBtn_printClick);
    connect(BitBtn_preview, &QToolButton::clicked, this, &TForm_load_data_drive::BitBtn_previewClick);
    // Save stays off until a change is found, and Send until a timer tick sees that the drive can
    // take the data.
    BitBtn_salva_dati_drive->setEnabled(false);
    BitBtn_invia->setEnabled(false);
}

QWidget* TForm_load_data_drive::build_page_area()
{
    // The area is built as one piece; its parts are copied into the members because the
    // constructor and drive_editor_texts use them later.
    const Tree_And_Page area = build_tree_and_page();
    Panel_menu_dati_slave = area.splitter;
    Panel_menu_dati_slave->setParent(this);
    Panel_menu_dati_slave->setObjectName(QStringLiteral("Panel_menu_dati_slave"));
    GroupBox_menu = area.GroupBox_menu;
    TreeView_menu = area.TreeView_menu;
    GroupBox_dati_drive = area.GroupBox_dati_drive;
    ScrollBox_Menu = area.ScrollBox_Menu;
    return Panel_menu_dati_slave;
}

void TForm_load_data_drive::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Going on would reset file_modified and take a new snapshot in the middle of an
    // edit, and the changes would no longer be asked about.
    if (event->spontaneous())
        return;
    // Cleared before paint_all, which draws the modified mark from it.
    file_modified = 0;
    set_save_enabled(false);
    stbar->paint_all();
    start_in_folder(OpenDialog_open_drive, drive_dir);
    resize(stored_window_size(*this, set_dat.drive_window_width, set_dat.drive_window_height,
                              {default_window_width, default_window_height}));
    // Follows the resize, since it is the stored size that may not fit the present screen.
    keep_on_screen(*this);
    drive_editor_texts();
    // The starting point for the change check. It must be in place before the first tick, which
    // would otherwise compare the image with an outdated copy and could mark an untouched file as
    // modified.
    image_snapshot = drive_image[image_file];
    Timer_run->start();
}

void TForm_load_data_drive::done(int result)
{
    // A refused close returns before anything is taken down, so the window goes on with its timer
    // and page.
    if (!drive_save_prompt())
        return;
    Timer_run->stop();
    tree_drop_page(image_file);
    // showEvent reads this size back the next time a window is opened.
    set_dat.drive_window_height = static_cast<std::uint16_t>(height());
    set_dat.drive_window_width = static_cast<std::uint16_t>(width());
    QDialog::done(result);
}

void TForm_load_data_drive::Timer_runTimer()
{
    drive_update_send_button();
    drive_check_modified();
}

// The button follows the link and the drive's power_on bit at each tick, but is touched only when
// the answer changes.
void TForm_load_data_drive::drive_update_send_button()
{
    // Not while the drive's image is still being read after a connect: the
    // drive's own words would come from an image not yet taken.
    const bool allowed = drive_data_in() && (stato_drive.load().status & status_bit::power_on) == 0;
    if (BitBtn_invia->isEnabled() != allowed)
        BitBtn_invia->setEnabled(allowed);
}

// Works for an edit on any page, since it compares the whole image and no page has to report. Once
// file_modified is set the comparison is skipped, and the flag stays even if the value is typed
// back: 10 changed to 12 and, after a check, to 10 again still counts as modified. Because of the
// same early return, code that sets the flag itself must also call drive_show_modified.
void TForm_load_data_drive::drive_check_modified()
{
    if (file_modified || std::memcmp(&drive_image[image_file], &image_snapshot, sizeof image_snapshot) == 0)
        return;
    file_modified = 1;
    drive_show_modified();
}

void TForm_load_data_drive::drive_show_modified()
{
    set_save_enabled(true);
    stbar->paint_panel(panel_modified);
}

// Makes the present image the new unmodified state. Snapshot and flag must change together: with
// the flag cleared but the old snapshot kept, the next check would mark the file as modified
// again.
void TForm_load_data_drive::drive_mark_saved()
{
    Timer_run->stop();
    image_snapshot = drive_image[image_file];
    file_modified = 0;
    set_save_enabled(false);
    stbar->paint_panel(panel_modified);
    Timer_run->start();
}

// The menu item and the tool button run the same command, so they are switched together.
void TForm_load_data_drive::set_save_enabled(bool enabled)
{
    Menu_Save->setEnabled(enabled);
    BitBtn_salva_dati_drive->setEnabled(enabled);
}

// Takes the path as the file in use only after the write has succeeded. After a failure the name,
// the snapshot and file_modified are as before, so the changes are still asked about and can be
// saved elsewhere.
bool TForm_load_data_drive::save_drive_file(const QString& path)
{
    if (!write_succeeded(this, write_drive_file(fs_path(path), drive_image[image_file])))
        return false;
    // Set before the panel is painted, because paint_drive_file reads it.
    drive_file_name = fs_path(path);
    stbar->paint_panel(panel_file);
    drive_mark_saved();
    return true;
}

// Taking the focus away makes the field finish its input. The check follows at once because
// drive_save_prompt tests file_modified right after this call and cannot wait for the next tick.
void TForm_load_data_drive::take_typed_value()
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    drive_check_modified();
}

// True when the command may go on: nothing to save, the user wanted nothing
// saved, or the file image is saved. False when a save was wanted and did not
// happen: the data stay marked as modified.
bool TForm_load_data_drive::drive_save_prompt()
{
    take_typed_value();
    if (!file_modified)
        return true;
    // No file is in use yet, so a yes needs a path. A cancelled dialog returns an empty one, which
    // counts as not saved and stops the caller.
    if (drive_file_name.empty()) {
        if (!file_question(this, text_now(text_save_question)))
            return true;
        SaveDialog_dati_drive.title = text_now(text_save);
        const QString path = run_file_dialog(this, SaveDialog_dati_drive);
        return !path.isEmpty() && save_drive_file(path);
    }
    // For a file named a.ivt the question ends in "a.ivt ?"; a yes writes to that same path
    // without a dialog.
    const QString question = text_now(text_save_changes) + path_text(drive_file_name.filename())
                             + QStringLiteral(" ?");
    if (!file_question(this, question))
        return true;
    return save_drive_file(path_text(drive_file_name));
}

// Call it after the image has been replaced, with the control type it had before. If the type
// differs, the tree's control pages are rebuilt first and the open page is refreshed afterwards.
// With no current record it does nothing.
void TForm_load_data_drive::drive_page_refresh(std::uint16_t control_type_before)
{
    if (current_record(image_file) == nullptr)
        return;
    if (drive_image[image_file].type_control != control_type_before)
        tree_build_control_pages(image_file);
    refresh_current_page(image_file);
}

void TForm_load_data_drive::BitBtn_open_dati_drive_defClick()
{
    if (!drive_save_prompt())
        return;
    if (!file_confirm(this, text_now(text_default_question) + QStringLiteral(" ?")))
        return;
    // Read before init_all_defaults overwrites it; drive_page_refresh needs the old type to see a
    // change.
    const std::uint16_t control_type = drive_image[image_file].type_control;
    init_all_defaults(drive_image[image_file]);
    // The defaults count as unmodified, so closing right afterwards asks nothing.
    drive_mark_saved();
    drive_page_refresh(control_type);
    file_information(this, with_exclamation(text_default_done));
}

void TForm_load_data_drive::BitBtn_open_dati_driveClick()
{
    if (!drive_save_prompt())
        return;
    const std::uint16_t control_type = drive_image[image_file].type_control;
    OpenDialog_open_drive.title = text_now(text_open);
    const QString path = run_file_dialog(this, OpenDialog_open_drive);
    // The path is passed on even when the dialog gave none. A false result ends the command before
    // the snapshot is renewed or the page refreshed.
    if (!load_drive_file(this, path, drive_image[image_file], SaveDialog_dati_drive))
        return;
    drive_mark_saved();
    stbar->paint_panel(panel_file);
    drive_page_refresh(control_type);
    file_information(this, with_exclamation(text_data_loaded));
}

void TForm_load_data_drive::BitBtn_salva_dati_driveClick()
{
    take_typed_value();
    std::error_code ignored; // a folder that cannot be made shows as a failed write
    // The folder is created first, so that the dialog can start in it.
    std::filesystem::create_directories(drive_dir, ignored);
    start_in_folder(SaveDialog_dati_drive, drive_dir);
    // A file already in use is written without asking; the dialog comes up only while there is no
    // name.
    QString path = path_text(drive_file_name);
    if (path.isEmpty())
        path = run_file_dialog(this, SaveDialog_dati_drive);
    if (!path.isEmpty() && save_drive_file(path))
        file_information(this, with_exclamation(text_data_saved));
}

void TForm_load_data_drive::BitBtn_printClick()
{
    // The hook may be unset, and the command then does nothing. The second argument tells the two
    // commands apart: 0 here, 1 for the preview.
    if (main_hooks.print_param_command)
        main_hooks.print_param_command(this, 0, image_file);
}

void TForm_load_data_drive::BitBtn_previewClick()
{
    if (main_hooks.print_param_command)
        main_hooks.print_param_command(this, 1, image_file);
}

// Asks for a path even when a file is in use. After a successful write that path is the file in
// use, so a later Save goes there.
void TForm_load_data_drive::Menu_Save_asClick()
{
    take_typed_value();
    start_in_folder(SaveDialog_dati_drive, drive_dir);
    SaveDialog_dati_drive.title = text_now(text_save_as);
    const QString path = run_file_dialog(this, SaveDialog_dati_drive);
    if (!path.isEmpty())
        save_drive_file(path);
}

void TForm_load_data_drive::BitBtn_inviaClick()
{
    // The button state can be one tick old, so the link is tested again at the click.
    if (!drive_data_in())
        return;
    take_typed_value();
    send_file_image_to_drive(this, drive_image[image_file]);
}

void TForm_load_data_drive::Menu_ChiudiClick()
{
    // Neither QDialog::Rejected (0) nor QDialog::Accepted (1), so the result tells this way out
    // from Escape.
    done(2);
}

void TForm_load_data_drive::drive_editor_texts()
{
    setWindowTitle(text_now(text_caption));
    BitBtn_invia->setText(text_now(text_send));
    BitBtn_invia->setToolTip(text_now(text_send));
    GroupBox_menu->setTitle(text_now(text_menu));
    GroupBox_dati_drive->setTitle(text_now(text_drive_data));
    Menu_Open->setText(text_now(text_open));
    Menu_Save->setText(text_now(text_save));
    Menu_Save_as->setText(text_now(text_save_as));
    Menu_Chiudi->setText(text_now(send_text::close));
    Menu_Printx->setTitle(text_now(text_print));
    Menu_Print->setText(text_now(text_print));
    Menu_PrintPreview->setText(text_now(text_print_preview));
    BitBtn_open_dati_drive_def->setToolTip(text_now(text_data_default));
    BitBtn_open_dati_drive->setToolTip(text_now(text_open));
    BitBtn_salva_dati_drive->setToolTip(text_now(text_save));
    BitBtn_preview->setToolTip(text_now(text_print_preview));
    BitBtn_print->setToolTip(text_now(text_print));
}
