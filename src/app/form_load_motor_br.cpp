/*
 * Edits the data of a brushless motor in the global motor_edit, loads and saves them as a motor
 * file and sends them to the drive. The table motor_fields drives the window: its rows, the
 * widgets in fields and the bindings belong together by index. Bindings write typed values into
 * motor_edit; a timer compares it with motor_snapshot and sets motor_modified, which enables Save.
 * Commands that replace the data or close the window run motor_save_prompt first. At show,
 * motor_editor_texts must run before motor_editor_refresh, because it fills the pole lists the
 * refresh selects from.
 */
#include "app/form_load_motor_br.h"

#include "app/data_editor_status.h"
#include "app/data_editor_texts.h"
#include "app/data_file_load.h"
#include "app/data_file_messages.h"
#include "app/files/data_file_texts.h"
#include "app/files/data_files.h"
#include "app/files/settings_file.h"
#include "app/form_pid_corrente_br.h"
#include "app/modal.h"
#include "app/send_commands.h"
#include "app/send_texts.h"
#include "link/records/image_defaults.h"
#include "link/records/link_records.h"
#include "widgets/dato_user.h"
#include "widgets/spin_arrows.h"
#include "widgets/status_painters.h"
#include "widgets/text4.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>
#include <memory>

// The bindings keep addresses inside this record, so defaults and loaded files are written into it
// in place.
_Dati_Motor motor_edit{};
// Copy of motor_edit in its unmodified state, renewed by motor_mark_saved.
_Dati_Motor motor_snapshot{};
std::uint8_t motor_modified = 0;
// Zero while the widgets are being filled and after the window has closed; the pole list handlers
// then leave motor_edit alone.
std::uint8_t motor_edit_ready = 0;

namespace {

// One row describes one number field. The limits apply to the stored integer and decimals only
// places the point: BR_corr_nom, with a limit of 60000 and 2 decimals, goes up to 600.00 A, and
// resolver_offset, with 36000, up to 360.00 degrees.
struct MotorField {
    // A pointer to member, so the table does not depend on a particular record; motor_bindings
    // applies it to motor_edit.
    std::uint16_t _Dati_Motor::*word;
    const char* name; // Panel_, Memo_ and UpDown_ + name
    std::int32_t min;
    std::int32_t max;
    unsigned decimals;
    Text4 label;
    const char* unit; // the same in every language
};

// The inductance keeps the motor page's 0.1 mH, so that one stored value reads
// the same in both places.
const MotorField motor_fields[] = {
    {&_Dati_Motor::BR_id_motor, "BR_id_motor", 0, 255, 0, {"ID Motore", "Motor ID", "ID Moteur", "Motor ID"}, ""},
    {&_Dati_Motor::BR_vel_nom, "BR_vel_nom", 0, 9999, 0,
     {"Velocità Nominale", "Nominal Speed", "Vitesse Nominale", "Nominal Hız"}, " [rpm]"},
    {&_Dati_Motor::BR_corr_nom, "BR_corr_nom", 0, 60000, 2,
     {"Corrente Nominale", "Nominal Current", "Courant Nominal", "Nominal Akım"}, " [A]"},
    {&_Dati_Motor::BR_corr_picco, "BR_corr_picco", 0, 60000, 2,
     {"Corrente Picco", "Peak Current", "Courant de Crête", "Peak Akım"}, " [A]"},
    {&_Dati_Motor::BR_corr_stallo, "BR_corr_stallo", 0, 60000, 2,
     {"Corrente Stallo", "Stall Current", "Courant Blocage", "Stall Akım"}, " [A]"},
    {&_Dati_Motor::BR_volt_nom, "BR_volt_nom", 100, 500, 0,
     {"Tensione Nominale", "Nominal Voltage", "Tension Nominale", "Nominal Voltaj"}, " [V]"},
    {&_Dati_Motor::BR_resist_fase, "BR_resist_fase", 1, 65000, 2,
     {"Resistenza Fase", "Phase Resistor", "Résistance Phase", "Faz Dirençi"}, " [Ohm]"},
    {&_Dati_Motor::BR_indutt_sincrona, "BR_indutt_sincrona", 1, 65000, 1,
     {"Induttanza Sincrona", "Synchrony Inductance", "Inductance Synchrone", "Senkronizasyon Endüktans"},
     " [mH]"},
    {&_Dati_Motor::BR_I2t_time, "BR_I2t_time", 1, 3000, 0, {"Tempo I2t", "I2t Time", "Temps I2t", "I2t Zaman"},
     " [s]"},
    {&_Dati_Motor::resolver_offset, "resolver_offset", 0, 36000, 2,
     {"Offset Resolver", "Resolver Offset", "Offset Résolveur", "Resolver Ofset"}, " [°]"},
};
// Loops over fields read motor_fields at the same index. A longer table would leave rows without
// widgets, a shorter one would be read past its end.
static_assert(std::size(motor_fields) == std::tuple_size_v<decltype(TForm_load_motor_BR::fields)>);

// Counted in pairs, while the lists show poles: the motor list ends at 36 and the resolver list at
// 8.
constexpr int motor_pole_pairs = 18;
constexpr int resolver_pole_pairs = 4;

// Bindings on motor_edit, built once; they never send.
std::array<std::unique_ptr<Dato_usn_short>, std::size(motor_fields)>& motor_bindings()
{
    // Built at the first call and kept for the rest of the run, so the bindings outlive a window;
    // motor_editor_refresh attaches them to the widgets of the present one.
    static auto bindings = [] {
        std::array<std::unique_ptr<Dato_usn_short>, std::size(motor_fields)> made;
        for (std::size_t i = 0; i < made.size(); ++i) {
            const MotorField& f = motor_fields[i];
            // The constructor takes the upper limit before the lower one, the reverse of the
            // table's order.
            made[i] = std::make_unique<Dato_usn_short>(&(motor_edit.*f.word), f.max, f.min, f.decimals);
            made[i]->send = nullptr;
        }
        return made;
    }();
    return bindings;
}

// panel_modified and panel_file below are zero-based positions in this table and must follow a
// change of its order.
const stbar_panel motor_status_panels[] = {{130, paint_com_state_short},
                                           {140, paint_drive_state_short},
                                           {120, paint_motor_modified, modified_mark_room},
                                           {1000, paint_motor_file, file_name_room}};
constexpr std::uint16_t panel_modified = 2;
constexpr std::uint16_t panel_file = 3;

const Text4 text_caption = {"Motore Brushless", "Brushless Motor", "Moteur sans Balais", "Servo Motor"};
const Text4 text_motor_data = {"Dati Motore", "Motor Data", "Données Moteur", "Motor Verisi"};
const Text4 text_new = {"Nuovo", "New", "Nouveau", "Yeni"};
const Text4 text_open_default = {"Apri Def.", "Open Def.", "Ouvrir Def.", "Açik Def."};
const Text4 text_show = {"Visualizza", "Show", "Visualiser", "Görünüm"};
const Text4 text_motor_poles = {"Poli Motore", "Motor Poles", "Pôles Moteur", "Motor Kutupları"};
const Text4 text_resolver_poles = {"Poli Resolver", "Resolver Poles", "Pôles Résolveur", "Resolver Kutupları"};

// "2", "4", ... for 1 to `pairs` pole pairs; the selection is kept.
void fill_pole_list(QComboBox* list, int pairs)
{
    // clear() drops the selection, so it is read first. At the first fill it is -1, and setting
    // that again at the end undoes the choice of the first item, which QComboBox makes by itself
    // when items enter an empty list.
    const int selected = list->currentIndex();
    list->clear();
    for (int k = 1; k <= pairs; ++k)
        list->addItem(QString::number(2 * k));
    list->setCurrentIndex(selected);
}

// The item of `pairs` pole pairs; none for a value the list does not hold.
void select_pole_pairs(QComboBox* list, std::uint16_t pairs)
{
    // Item 0 stands for one pair, so 3 pairs select index 2, the item "6". A stored 0, or 5 in the
    // resolver list of 4 items, shows no selection instead of a wrong one. An empty list gives -1
    // too, so it has to be filled before this call.
    list->setCurrentIndex(pairs >= 1 && pairs <= list->count() ? pairs - 1 : -1);
}

} // namespace

// Both requests share the filter, but only the one for saving carries the suffix mot.
FileDialogRequest motor_file_dialog(FileDialogRequest::Kind kind)
{
    const QString filter = QStringLiteral("Motor  files (*.mot)");
    if (kind == FileDialogRequest::save)
        return {kind, {}, {}, filter, QStringLiteral("mot")};
    return {kind, {}, {}, filter, {}};
}

// Reads motor_modified while painting, so code that changes the flag must have panel_modified
// painted again.
QString paint_motor_modified(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    return draw_modified_mark(canvas, stbar_text_rect(panels[index]), motor_modified != 0);
}

QString paint_motor_file(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    return draw_file_name(canvas, stbar_text_rect(panels[index]), motor_file_name);
}

TForm_load_motor_BR* Form_load_motor_BR = nullptr;

TForm_load_motor_BR::TForm_load_motor_BR(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_load_motor_BR"));
    // The status bar runs along the whole bottom edge; the rest keeps the
    // window's margin.
    auto* layout = new QVBoxLayout(this);
    // Read before the next line sets them to zero; the inner layout takes them over on three
    // sides.
    const QMargins margin = layout->contentsMargins();
    layout->setContentsMargins(0, 0, 0, 0);
    build_menu();
    layout->setMenuBar(MainMenu_Motor);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(margin.left(), margin.top(), margin.right(), 0);
    build_tool_bar();
    body->addWidget(ToolBar2);
    // The fields and their frames keep their own height; a taller window
    // leaves the room below them.
    body->addWidget(build_fields());
    body->addStretch(1);
    layout->addLayout(body, 1);

    // Added to the outer layout, which has no margins, and not to body.
    Panel_Load_dat_MOTSBar = new QWidget(this);
    Panel_Load_dat_MOTSBar->setObjectName(QStringLiteral("Panel_Load_dat_MOTSBar"));
    Panel_Load_dat_MOTSBar->setFixedHeight(stbar_height(font()));
    layout->addWidget(Panel_Load_dat_MOTSBar);
    stbar = new Stbarx(Panel_Load_dat_MOTSBar, motor_status_panels, false);

    SaveDialog_dati_motor = motor_file_dialog(FileDialogRequest::save);
    OpenDialog_open_motor = motor_file_dialog(FileDialogRequest::open);

    Timer_run = new QTimer(this);
    Timer_run->setInterval(50);
    connect(Timer_run, &QTimer::timeout, this, &TForm_load_motor_BR::Timer_runTimer);

    resize(592, 305);
    Form_load_motor_BR = this;
}

TForm_load_motor_BR::~TForm_load_motor_BR()
{
    Form_load_motor_BR = nullptr;
}

void TForm_load_motor_BR::build_menu()
{
    MainMenu_Motor = new QMenuBar(this);
    Menu_File = MainMenu_Motor->addMenu(QStringLiteral("File"));
    // The empty captions are filled in by motor_editor_texts when the window is shown.
    Menu_Nuovo = Menu_File->addAction({}, this, &TForm_load_motor_BR::BitBtn_open_dati_motor_defClick);
    Menu_Open = Menu_File->addAction({}, this, &TForm_load_motor_BR::BitBtn_load_dati_motorClick);
    Menu_Save = Menu_File->addAction({}, this, &TForm_load_motor_BR::BitBtn_salva_dati_motorClick);
    Menu_Save_as = Menu_File->addAction({}, this, &TForm_load_motor_BR::Menu_Save_asClick);
    Menu_Chiudi = Menu_File->addAction({}, this, &TForm_load_motor_BR::Menu_ChiudiClick);
    Menu_PID_Corrente = MainMenu_Motor->addMenu(QString());
    Menu_Visualizza = Menu_PID_Corrente->addAction({}, this, &TForm_load_motor_BR::Menu_VisualizzaClick);
}

void TForm_load_motor_BR::build_tool_bar()
{
    ToolBar2 = new QToolBar(this);
    // Creates, names, connects and places one button; the handler is passed as a member function
    // pointer, so the menu items can use the same methods.
    auto button = [this](const char* name, void (TForm_load_motor_BR::*click)()) {
        auto* b = new QToolButton(ToolBar2);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QToolButton::clicked, this, click);
        ToolBar2->addWidget(b);
        return b;
    };
    BitBtn_open_dati_motor_def = button("BitBtn_open_dati_motor_def",
                                        &TForm_load_motor_BR::BitBtn_open_dati_motor_defClick);
    BitBtn_load_dati_motor = button("BitBtn_load_dati_motor", &TForm_load_motor_BR::BitBtn_load_dati_motorClick);
    BitBtn_salva_dati_motor = button("BitBtn_salva_dati_motor", &TForm_load_motor_BR::BitBtn_salva_dati_motorClick);
    ToolBar2->addSeparator();
    BitBtn_invia = button("BitBtn_invia", &TForm_load_motor_BR::BitBtn_inviaClick);
    BitBtn_invia->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Off until a timer tick finds that the drive can take the data.
    BitBtn_invia->setEnabled(false);
    const QStyle* look = style();
    BitBtn_open_dati_motor_def->setIcon(look->standardIcon(QStyle::SP_FileIcon));
    BitBtn_load_dati_motor->setIcon(look->standardIcon(QStyle::SP_DialogOpenButton));
    BitBtn_salva_dati_motor->setIcon(look->standardIcon(QStyle::SP_DialogSaveButton));
    BitBtn_salva_dati_motor->setEnabled(false);
}

QWidget* TForm_load_motor_BR::build_fields()
{
    GroupBox_dati_motore = new QGroupBox(this);
    GroupBox_dati_motore->setObjectName(QStringLiteral("GroupBox_dati_motore"));
    auto* grid = new QGridLayout(GroupBox_dati_motore);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString name = QString::fromLatin1(motor_fields[i].name);
        auto* panel = new QLabel(GroupBox_dati_motore);
        panel->setObjectName(QStringLiteral("Panel_") + name);
        auto* memo = new_number_memo(GroupBox_dati_motore);
        memo->setObjectName(QStringLiteral("Memo_") + name);
        auto* updown = new SpinArrows(GroupBox_dati_motore);
        updown->setObjectName(QStringLiteral("UpDown_") + name);
        // As high as its field from the start: the window opens at the height of its rows.
        updown->set_field(memo);
        // Stored at the table's index, by which the refresh and the texts later find the widgets
        // again.
        fields[i] = {panel, memo, updown};
        // Two columns of five fields.
        const int row = static_cast<int>(i % 5);
        // Each field takes three grid columns: label, number and arrows. Index 7,
        // BR_indutt_sincrona, lands in row 7 % 5 = 2 and column 7 / 5 * 3 = 3.
        const int column = static_cast<int>(i / 5) * 3;
        grid->addWidget(panel, row, column);
        grid->addWidget(memo, row, column + 1);
        grid->addWidget(updown, row, column + 2);
    }

    // Makes the framed list for one kind of poles and returns both widgets, which std::tie stores
    // in the members. The column is 0 or 3, the start of the field column above it.
    auto pole_list = [this, grid](const char* group_name, const char* list_name, int column,
                                  void (TForm_load_motor_BR::*change)(int)) {
        auto* group = new QGroupBox(GroupBox_dati_motore);
        group->setObjectName(QString::fromLatin1(group_name));
        auto* list = new QComboBox(group);
        list->setObjectName(QString::fromLatin1(list_name));
        (new QHBoxLayout(group))->addWidget(list);
        // activated is emitted for a choice by the user, not for setCurrentIndex, so filling a
        // list or selecting from code does not call the handler.
        connect(list, &QComboBox::activated, this, change);
        // Rows 0 to 4 hold the number fields, so the lists go into row 5, each across the three
        // columns of its half.
        grid->addWidget(group, 5, column, 1, 3);
        return std::pair{group, list};
    };
    std::tie(GroupBox_poli_motore, ComboBox_BR_poli_motore) =
        pole_list("GroupBox_poli_motore", "ComboBox_BR_poli_motore", 0,
                  &TForm_load_motor_BR::ComboBox_BR_poli_motoreChange);
    std::tie(GroupBox_poli_resolver, ComboBox_BR_poli_resolver) =
        pole_list("GroupBox_poli_resolver", "ComboBox_BR_poli_resolver", 3,
                  &TForm_load_motor_BR::ComboBox_BR_poli_resolverChange);
    return GroupBox_dati_motore;
}

void TForm_load_motor_BR::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window sends a spontaneous show event. It must not run the setup
    // below, which would clear motor_modified while there are unsaved changes.
    if (event->spontaneous())
        return;
    // Cleared before paint_all, because the modified mark is drawn from it.
    motor_modified = 0;
    motor_edit_ready = 0;
    set_save_enabled(false);
    stbar->paint_all();
    // Fills the pole lists. The refresh after it can select an item only in a filled list, so the
    // two calls must keep this order.
    motor_editor_texts();
    motor_editor_refresh();
    Timer_run->start();
}

void TForm_load_motor_BR::done(int result)
{
    // When a wanted save did not happen, the close ends here and the timer goes on running.
    if (!motor_save_prompt())
        return;
    Timer_run->stop();
    // The flag can still be set at this point, namely when the user chose not to save.
    motor_modified = 0;
    motor_edit_ready = 0;
    QDialog::done(result);
}

void TForm_load_motor_BR::Timer_runTimer()
{
    motor_update_send_button();
    motor_check_modified();
}

// Sending needs full access on the link and the power_on bit clear. The button is touched only
// when that answer changes, not at each tick.
void TForm_load_motor_BR::motor_update_send_button()
{
    const bool allowed = link_flags.A.test(flag_a::full_access)
                         && (stato_drive.load().status & status_bit::power_on) == 0;
    if (BitBtn_invia->isEnabled() != allowed)
        BitBtn_invia->setEnabled(allowed);
}

// Compares the whole record, so number fields and pole lists need not report their changes. Once
// set, the flag stays until motor_mark_saved or the next show or close clears it, even if the old
// value is typed in again.
void TForm_load_motor_BR::motor_check_modified()
{
    if (motor_modified || std::memcmp(&motor_edit, &motor_snapshot, sizeof motor_edit) == 0)
        return;
    motor_modified = 1;
    set_save_enabled(true);
    stbar->paint_panel(panel_modified);
}

// Makes the present data the new unmodified state. The flag and the snapshot go together: with the
// old snapshot, the next tick would set the flag again.
void TForm_load_motor_BR::motor_mark_saved()
{
    Timer_run->stop();
    motor_modified = 0;
    set_save_enabled(false);
    motor_snapshot = motor_edit;
    stbar->paint_panel(panel_modified);
    Timer_run->start();
}

void TForm_load_motor_BR::set_save_enabled(bool enabled)
{
    Menu_Save->setEnabled(enabled);
    BitBtn_salva_dati_motor->setEnabled(enabled);
}

// Only a successful write makes the path the file in use and clears the modified state; after a
// failure the old name and the flag remain, and the user can try another path.
bool TForm_load_motor_BR::save_motor_file(const QString& path)
{
    if (!write_succeeded(this, write_motor_file(fs_path(path), motor_edit)))
        return false;
    // Set before the panel is painted, since paint_motor_file reads it.
    motor_file_name = fs_path(path);
    stbar->paint_panel(panel_file);
    motor_mark_saved();
    return true;
}

// Ends the input in the focused field, so that a number still being typed reaches motor_edit
// before it is saved, sent or asked about. The check runs here and not at the next tick, because
// motor_save_prompt reads motor_modified straight away.
void TForm_load_motor_BR::take_typed_value()
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    motor_check_modified();
}

// Returns true when the caller may go on: nothing has changed, the user declined to save, or the
// file was written. False means that a wanted save was cancelled or failed, and the caller must
// stop or the changes would be lost.
bool TForm_load_motor_BR::motor_save_prompt()
{
    take_typed_value();
    if (!motor_modified)
        return true;
    if (motor_file_name.empty()) {
        if (!file_question(this, text_now(text_save_question)))
            return true;
        SaveDialog_dati_motor.title = text_now(text_save);
        const QString path = run_file_dialog(this, SaveDialog_dati_motor);
        // An empty path means that the dialog gave no file; it counts as not saved.
        return !path.isEmpty() && save_motor_file(path);
    }
    const QString question = text_now(text_save_changes)
                             + path_text(motor_file_name.filename())
                             + QStringLiteral(" ?");
    if (!file_question(this, question))
        return true;
    // The name is known, so the file in use is written again without a dialog.
    return save_motor_file(path_text(motor_file_name));
}

void TForm_load_motor_BR::BitBtn_open_dati_motor_defClick()
{
    // Comes before the confirmation, so unsaved data are dealt with before they can be
    // overwritten.
    if (!motor_save_prompt())
        return;
    if (!file_confirm(this, text_now(text_default_question) + QStringLiteral(" ?")))
        return;
    init_motor(motor_edit);
    motor_mark_saved();
    // The widgets still show the old values until the bindings are set up again.
    motor_editor_refresh();
    file_information(this, text_now(text_default_done) + QString::fromLatin1(text_exclamation));
}

void TForm_load_motor_BR::BitBtn_load_dati_motorClick()
{
    start_in_folder(OpenDialog_open_motor, motor_dir);
    if (!motor_save_prompt())
        return;
    OpenDialog_open_motor.title = text_now(text_open);
    const QString path = run_file_dialog(this, OpenDialog_open_motor);
    // A path is passed on even if it is empty. On false the command ends and the snapshot, the
    // file panel and the widgets are left alone.
    if (!load_motor_file(this, path, motor_edit, SaveDialog_dati_motor))
        return;
    motor_mark_saved();
    stbar->paint_panel(panel_file);
    motor_editor_refresh();
    file_information(this, text_now(text_data_loaded) + QString::fromLatin1(text_exclamation));
}

void TForm_load_motor_BR::BitBtn_salva_dati_motorClick()
{
    take_typed_value();
    start_in_folder(SaveDialog_dati_motor, motor_dir);
    // With a file in use no dialog appears; it is needed only for data without a name. The success
    // message comes only if the write succeeded.
    QString path = path_text(motor_file_name);
    if (path.isEmpty())
        path = run_file_dialog(this, SaveDialog_dati_motor);
    if (!path.isEmpty() && save_motor_file(path))
        file_information(this, text_now(text_data_saved) + QString::fromLatin1(text_exclamation));
}

// Asks for a path each time, and after a successful write later saves go to that file.
void TForm_load_motor_BR::Menu_Save_asClick()
{
    take_typed_value();
    start_in_folder(SaveDialog_dati_motor, motor_dir);
    SaveDialog_dati_motor.title = text_now(text_save_as);
    const QString path = run_file_dialog(this, SaveDialog_dati_motor);
    if (!path.isEmpty())
        save_motor_file(path);
}

void TForm_load_motor_BR::Menu_ChiudiClick()
{
    // A result of its own: QDialog uses 0 for Rejected and 1 for Accepted.
    done(2);
}

void TForm_load_motor_BR::Menu_VisualizzaClick()
{
    // The dialog lives on the stack and is destroyed when this method returns, before its parent
    // window.
    TForm_PID_corrente_BR pid(this);
    run_dialog(pid);
}

void TForm_load_motor_BR::BitBtn_inviaClick()
{
    // Tested again at the click, because the button may reflect a link state up to one 50 ms tick
    // old.
    if (!link_flags.A.test(flag_a::full_access))
        return;
    take_typed_value();
    send_motor_to_drive(this, motor_edit);
}

// Index 2, the item "6", stores 3: the record holds pole pairs, not poles. An index of -1 means no
// selection and must not be stored, as it would become 0 pairs.
void TForm_load_motor_BR::ComboBox_BR_poli_motoreChange(int index)
{
    if (motor_edit_ready && index >= 0)
        motor_edit.BR_poli_motore = static_cast<std::uint16_t>(index + 1);
}

// The same conversion as for the motor poles: the last item, "8" at index 3, stores 4 pairs.
void TForm_load_motor_BR::ComboBox_BR_poli_resolverChange(int index)
{
    if (motor_edit_ready && index >= 0)
        motor_edit.BR_poli_resolver = static_cast<std::uint16_t>(index + 1);
}

// Shows motor_edit in the widgets. Call it after the record has been replaced as a whole, and with
// the pole lists filled. The ready flag is down meanwhile, so that the pole list handlers cannot
// write to the record before both lists match it.
void TForm_load_motor_BR::motor_editor_refresh()
{
    motor_edit_ready = 0;
    auto& bindings = motor_bindings();
    for (std::size_t i = 0; i < fields.size(); ++i)
        bindings[i]->setup_edit(fields[i].memo, fields[i].updown, fields[i].panel);
    select_pole_pairs(ComboBox_BR_poli_motore, motor_edit.BR_poli_motore);
    select_pole_pairs(ComboBox_BR_poli_resolver, motor_edit.BR_poli_resolver);
    motor_edit_ready = 1;
}

// Sets the texts in the language in use. It runs at each show that is not spontaneous, so a
// language changed in between is picked up.
void TForm_load_motor_BR::motor_editor_texts()
{
    setWindowTitle(text_now(text_caption));
    GroupBox_dati_motore->setTitle(text_now(text_motor_data));
    Menu_Nuovo->setText(text_now(text_new));
    Menu_Open->setText(text_now(text_open));
    BitBtn_load_dati_motor->setToolTip(text_now(text_open));
    BitBtn_open_dati_motor_def->setToolTip(text_now(text_open_default));
    Menu_Save->setText(text_now(text_save));
    BitBtn_salva_dati_motor->setToolTip(text_now(text_save));
    BitBtn_invia->setText(text_now(text_send));
    BitBtn_invia->setToolTip(text_now(text_send));
    Menu_Save_as->setText(text_now(text_save_as));
    Menu_Chiudi->setText(text_now(send_text::close));
    Menu_PID_Corrente->setTitle(text_now(text_current_pid));
    Menu_Visualizza->setText(text_now(text_show));
    // The units begin with a space and are joined to the label directly, as in "Nominal Current
    // [A]". They are read as UTF-8 because the degree sign takes two bytes there.
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i].panel->setText(text_now(motor_fields[i].label) + QString::fromUtf8(motor_fields[i].unit));
    GroupBox_poli_motore->setTitle(text_now(text_motor_poles));
    GroupBox_poli_resolver->setTitle(text_now(text_resolver_poles));
    // Refilling keeps the selected index, so a later call would not change the choice shown.
    fill_pole_list(ComboBox_BR_poli_motore, motor_pole_pairs);
    fill_pole_list(ComboBox_BR_poli_resolver, resolver_pole_pairs);
}
