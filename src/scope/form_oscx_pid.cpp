/*
 * Edits seven regulator gains of the live drive image and runs a test-signal generator together
 * with two forced inputs, I.0 and I.5. Edits go out as they are made: gains through
 * send_live_edit, generator items through send_scope_param, inputs as coil writes. The generator's
 * state lies in waveg_enable and set_dat, that of the inputs in forced_coils and virtual_inputs. A
 * 2 ms timer follows the link, the power stage and the image being edited, and enables the
 * controls to match. Closing the window, destroying it or losing the link turns the generator off
 * and releases the inputs still marked as forced.
 */
#include "scope/form_oscx_pid.h"

#include "app/access_code.h"
#include "app/main_commands.h"
#include "app/main_hooks.h"
#include "app/modal.h"
#include "app/page_tree.h"
#include "app/unsent_texts.h"
#include "link/frames.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "link/records/settings_record.h"
#include "link/tx_queue.h"
#include "pages/drive/frm_input_modbus.h"
#include "pages/drive/frm_pid_cor.h"
#include "pages/drive/frm_pid_pos_alarm.h"
#include "pages/drive/frm_pid_vel.h"
#include "pages/texts/pid_cor_texts.h"
#include "pages/texts/pid_pos_alarm_texts.h"
#include "pages/texts/pid_vel_texts.h"
#include "scope/oscx_indicators.h"
#include "scope/oscx_pid_texts.h"
#include "scope/oscx_texts.h"
#include "widgets/canvas.h"
#include "widgets/center_on_screen.h"
#include "widgets/dato_user.h"
#include "widgets/input_config.h"
#include "widgets/link_view_state.h"
#include "widgets/live_edit.h"
#include "widgets/message_box.h"
#include "widgets/number_memo.h"
#include "widgets/page_access.h"
#include "widgets/spin_arrows.h"
#include "widgets/status_painters.h"
#include "widgets/stbarx.h"
#include "widgets/text_room.h"
#include "widgets/ui_language.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TForm_Oscx_PID* Form_Oscx_PID = nullptr;

namespace {

using namespace oscx_pid_text;

const stbar_panel pid_status_panels[] = {
    {100, paint_com_state_short}, {105, paint_drive_state_short}, {65, paint_operating_mode}};

// Generator items of the sub-command 14 set-up and of the scope polls.
enum : std::uint8_t { item_all = 0, item_enable = 1, item_wave = 2, item_period = 3, item_current = 4, item_speed = 5 };

// The coil numbers double as bit positions in forced_coils and virtual_inputs: 0 gives the mask
// 0x01 and 5 gives 0x20.
constexpr std::uint16_t coil_power = 0; // I.0
constexpr std::uint16_t coil_reference = 5; // I.5
// Types 0 to 2 use the speed amplitude, the types from 3 up the current amplitude. The number also
// limits the wave list while the service access is closed, so both uses change with it.
constexpr int speed_wave_types = 3; // without the service code

// Max stands before min, the order in which bind_fields passes them on. The caption is a reference
// to the text of the drive pages, not a copy.
struct Gain {
    const char* name;
    int max, min;
    const Text4& caption;
};
// In the order of TForm_Oscx_PID::gains; tabs: 0..2 current, 3..5 speed, 6 position.
const Gain gain_table[7] = {
    {"PID_corr_kp", 2000, 1, pid_cor_texts::current_kp},  {"PID_corr_ki", 2000, 1, pid_cor_texts::current_ki},
    {"PID_corr_kd", 1000, 1, pid_cor_texts::current_kd},  {"PID_speed_kp", 3000, 1, pid_vel_texts::speed_kp},
    {"PID_speed_ki", 3000, 0, pid_vel_texts::speed_ki},   {"PID_speed_kd", 1000, 0, pid_vel_texts::speed_kd},
    {"PID_kp_pos", 4000, 0, pid_pos_alarm_texts::position_kp},
};

// Entry k must name the same gain as row k of gain_table, since bind_fields pairs them by index.
// The index is not checked and must be 0 to 6. The addresses lie in the live image, so the fields
// bound to them edit that image and no other.
std::uint16_t* gain_word(int k)
{
    _Dati_Drive& live = drive_image[image_live];
    std::uint16_t* words[7] = {&live.motor.PID_corr_kp, &live.motor.PID_corr_ki, &live.motor.PID_corr_kd,
                               &live.PID_speed_kp,      &live.PID_speed_ki,      &live.PID_speed_kd,
                               &live.PID_kp_pos};
    return words[k];
}

QString lang(const Text4& text)
{
    return text_in(text, ui_language());
}

// A generator setting is a step of the window's own: it leaves the queue
// with the window (its switch-off, a release, belongs to no window).
bool send_generator_setting(std::uint8_t item)
{
    // The guard lives until the function returns and so covers the frame queued by this call.
    // release_generator later withdraws the frames of this same owner.
    const Owned_Frames own(Owner::tuning);
    return send_scope_param(item);
}

bool power_stage_on()
{
    // Looks at stato_drive at the moment of the click, whereas the monitor tick goes by
    // stato_shown.
    return (stato_drive.load().status & status_bit::power_on) != 0;
}

QToolButton* input_toggle(QToolBar* bar, const char* name, std::uint32_t colour)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // name() gives the "#rrggbb" form that the style sheet expects.
    button->setStyleSheet(QStringLiteral("color:%1;font-weight:bold").arg(bgr_color(colour).name()));
    bar->addWidget(button);
    return button;
}

QLabel* named_label(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A caption, a memo and its arrows in one row of a grid.
void field_row(QGridLayout* grid, int row, QLabel*& caption, QLineEdit*& memo, SpinArrows*& updown,
               const QString& name)
{
    // The grid must already belong to a widget, or parentWidget() is null. fill_gains relies on
    // this parent too: it finds the gains of a tab by comparing the memo's parent with the tab.
    QWidget* parent = grid->parentWidget();
    caption = new QLabel(parent);
    memo = new_number_memo(parent);
    memo->setObjectName(QStringLiteral("Memo_") + name);
    updown = new SpinArrows(parent);
    grid->addWidget(caption, row, 0);
    grid->addWidget(memo, row, 1);
    grid->addWidget(updown, row, 2);
}

} // namespace

// ---- building -------------------------------------------------------------------

TForm_Oscx_PID::TForm_Oscx_PID(QWidget* parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("Form_Oscx_PID"));
    // The status bar runs along the whole bottom edge; the rest keeps a margin.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(4, 0, 4, 0);
    body->addWidget(build_generator());
    body->addWidget(build_gains(), 1);
    BitBtn_Close = new QToolButton(this);
    BitBtn_Close->setObjectName(QStringLiteral("BitBtn_Close"));
    BitBtn_Close->setToolButtonStyle(Qt::ToolButtonTextOnly);
    BitBtn_Close->setMinimumWidth(90);
    body->addWidget(BitBtn_Close, 0, Qt::AlignHCenter);
    layout->addLayout(body, 1);
    Panel_stb = new QWidget(this);
    Panel_stb->setFixedHeight(stbar_height(font()));
    layout->addWidget(Panel_stb);
    stbar = new Stbarx(Panel_stb, pid_status_panels, false);
    connect(BitBtn_Close, &QToolButton::clicked, this, &QWidget::close);

    // Must come before setCurrentWidget: a change of tab runs fill_gains, which uses the fields
    // created here.
    bind_fields();
    // Without the service access the current-loop tab is hidden by FormShow, so the window starts
    // on the speed tab.
    PageControl_pid->setCurrentWidget(service_access_open() ? TabSheet_pid_cor : TabSheet_pid_vel);
    Timer_monitor.setTimerType(Qt::PreciseTimer);
    // With a tick every 2 ms the work done in it has to stay small, which is why
    // pid_refresh_access touches the controls just when a remembered value differs. FormShow
    // starts the timer and release_generator stops it.
    Timer_monitor.setInterval(2);
    connect(&Timer_monitor, &QTimer::timeout, this, &TForm_Oscx_PID::Timer_monitorTimer);
    // A fixed dialog of its design size, widened to what its texts ask in the
    // language shown; the gains take the height left.
    const QSize design(276, 530);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addStrut(design.width());
    // A layout asking for 480 of the 530 gives 50, which is added to the minimum height of the
    // gains group. A taller layout gives zero or less and keeps its own height.
    const int short_by = design.height() - layout->sizeHint().height();
    if (short_by > 0)
        GroupBox_Regolator->setMinimumHeight(GroupBox_Regolator->sizeHint().height() + short_by);
    center_on_screen(*this);
}

// Covers a window destroyed while still open. After a normal close, release_generator returns at
// once because open is already false.
TForm_Oscx_PID::~TForm_Oscx_PID()
{
    release_generator();
    if (Form_Oscx_PID == this)
        Form_Oscx_PID = nullptr;
}

QWidget* TForm_Oscx_PID::build_generator()
{
    GroupBox_waveg = new QGroupBox(this);
    auto* layout = new QVBoxLayout(GroupBox_waveg);
    CheckBox_waveg_enable = new QCheckBox(GroupBox_waveg);
    CheckBox_waveg_enable->setObjectName(QStringLiteral("CheckBox_waveg_enable"));
    layout->addWidget(CheckBox_waveg_enable);
    auto* bar = new QToolBar(GroupBox_waveg);
    SpeedButton_power_on_off = input_toggle(bar, "SpeedButton_power_on_off", color_red);
    SpeedButton_rif = input_toggle(bar, "SpeedButton_rif", color_navy);
    layout->addWidget(bar);

    auto* grid = new QGridLayout;
    auto input_row = [this, grid](int row, QLabel*& label, QLabel*& name, QComboBox*& list, const char* list_name) {
        label = new QLabel(GroupBox_waveg);
        name = new QLabel(GroupBox_waveg);
        list = new QComboBox(GroupBox_waveg);
        list->setObjectName(QLatin1String(list_name));
        // The width allows for the mode names of all languages, so a language change does not ask
        // for a wider list.
        list->setMinimumWidth(list_width(list, in_all_languages(input_modes)));
        grid->addWidget(label, row, 0);
        grid->addWidget(name, row, 1);
        grid->addWidget(list, row, 2);
    };
    input_row(0, Label_input_0, Panel_input_0, ComboBox_input_0, "ComboBox_input_0");
    input_row(1, Label_input_5, Panel_input_5, ComboBox_input_5, "ComboBox_input_5");
    Panel_waveg_type = named_label(GroupBox_waveg, "Panel_waveg_type");
    ComboBox_waveg_type = new QComboBox(GroupBox_waveg);
    ComboBox_waveg_type->setObjectName(QStringLiteral("ComboBox_waveg_type"));
    grid->addWidget(Panel_waveg_type, 2, 0);
    grid->addWidget(ComboBox_waveg_type, 2, 1, 1, 2);
    layout->addLayout(grid);

    // One amplitude row is shown at a time, by the wave type.
    Panel_ampz = new QWidget(GroupBox_waveg);
    auto* amplitudes = new QGridLayout(Panel_ampz);
    amplitudes->setContentsMargins(0, 0, 0, 0);
    field_row(amplitudes, 0, Panel_ampz_vel, Memo_ampz_vel, UpDown_ampz_vel, QStringLiteral("ampz_vel"));
    field_row(amplitudes, 1, Panel_ampz_cor, Memo_ampz_cor, UpDown_ampz_cor, QStringLiteral("ampz_cor"));
    field_row(amplitudes, 2, Panel_periodo, Memo_periodo, UpDown_periodo, QStringLiteral("periodo"));
    layout->addWidget(Panel_ampz);

    // clicked and activated are not emitted by setChecked or setCurrentIndex. The code can
    // therefore set these controls from the stored state without sending anything to the drive; a
    // switch to valueChanged-like signals would break that.
    connect(CheckBox_waveg_enable, &QCheckBox::clicked, this, &TForm_Oscx_PID::CheckBox_waveg_enableClick);
    connect(SpeedButton_power_on_off, &QToolButton::clicked, this, &TForm_Oscx_PID::SpeedButton_power_on_offClick);
    connect(SpeedButton_rif, &QToolButton::clicked, this, &TForm_Oscx_PID::SpeedButton_rifClick);
    connect(ComboBox_waveg_type, &QComboBox::activated, this, &TForm_Oscx_PID::ComboBox_waveg_typeChange);
    connect(ComboBox_input_0, &QComboBox::activated, this, &TForm_Oscx_PID::ComboBox_input_0Change);
    connect(ComboBox_input_5, &QComboBox::activated, this, &TForm_Oscx_PID::ComboBox_input_5Change);
    return GroupBox_waveg;
}

QWidget* TForm_Oscx_PID::build_gains()
{
    GroupBox_Regolator = new QGroupBox(this);
    auto* layout = new QVBoxLayout(GroupBox_Regolator);
    PageControl_pid = new QTabWidget(GroupBox_Regolator);
    PageControl_pid->setObjectName(QStringLiteral("PageControl_pid"));
    layout->addWidget(PageControl_pid);
    TabSheet_pid_cor = new QWidget;
    TabSheet_pid_vel = new QWidget;
    TabSheet_pid_pos = new QWidget;
    QWidget* tabs[3] = {TabSheet_pid_cor, TabSheet_pid_vel, TabSheet_pid_pos};
    for (QWidget* tab : tabs) {
        auto* grid = new QGridLayout(tab);
        // The gains take rows 0 to 2 at most; the empty row 3 takes the spare height and keeps
        // them at the top.
        grid->setRowStretch(3, 1);
        PageControl_pid->addTab(tab, QString());
    }
    for (int k = 0; k < 7; ++k) {
        // Gains 0 to 2 go to the first tab, 3 to 5 to the second and 6 to the third. Gain 4, for
        // example, lands in the second tab at row 4 % 3 = 1. The cast holds because the loop above
        // gave each tab a QGridLayout.
        auto* grid = static_cast<QGridLayout*>(tabs[k < 3 ? 0 : k < 6 ? 1 : 2]->layout());
        GainRow& row = gains[k];
        field_row(grid, k < 6 ? k % 3 : 0, row.caption, row.memo, row.updown,
                  QLatin1String(gain_table[k].name));
    }
    // A tab brought up shows its gains as the live image holds them now.
    connect(PageControl_pid, &QTabWidget::currentChanged, this,
            [this](int index) { fill_gains(PageControl_pid->widget(index)); });
    return GroupBox_Regolator;
}

void TForm_Oscx_PID::bind_fields()
{
    for (int k = 0; k < 7; ++k) {
        const Gain& gain = gain_table[k];
        gain_fields[k] = std::make_unique<Dato_usn_short>(gain_word(k), gain.max, gain.min, 0);
        // The flag goes up whatever send_live_edit returns. It asks the monitor tick to refresh
        // the main window's page, if that page shows these values.
        gain_fields[k]->send = [this](const void* field, unsigned size) {
            pid_gain_changed = true;
            return send_live_edit(this, field, size);
        };
    }
    // A generator value is handed over to the polls, then sent on its own
    // while no capture runs.
    auto generator_send = [](std::uint8_t item) {
        // The item is copied into the inner lambda, which the field keeps and runs long after
        // generator_send has returned. The field address and size are ignored, because the item
        // number alone tells what to send.
        return [item](const void*, unsigned) { return send_generator_setting(item); };
    };
    field_ampz_vel = std::make_unique<Dato_usn_short>(&set_dat.waveg_speed_amplitude, 10000, 0, 0);
    field_ampz_vel->send = generator_send(item_speed);
    field_ampz_cor = std::make_unique<Dato_usn_short>(&set_dat.waveg_current_amplitude, 100, 0, 0);
    field_ampz_cor->send = generator_send(item_current);
    field_periodo = std::make_unique<Dato_usn_short>(&set_dat.waveg_period, 1000, 1, 2);
    field_periodo->send = generator_send(item_period);
}

// ---- showing --------------------------------------------------------------------

void TForm_Oscx_PID::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Running FormShow then, or while the window is already open, would reset a
    // generator in use. After a close open is false, so the next show sets the window up afresh.
    if (!event->spontaneous() && !open)
        FormShow();
}

void TForm_Oscx_PID::FormShow()
{
    // Decided at each opening, since the window object is reused and the service access may have
    // changed in between.
    PageControl_pid->setTabVisible(PageControl_pid->indexOf(TabSheet_pid_cor), service_access_open());
    open = true;
    pid_window_open = 1;
    // Goes before pid_show_generator, because it fills the input lists in which that method
    // selects an item.
    oscx_pid_set_language();
    for (QWidget* tab : {TabSheet_pid_pos, TabSheet_pid_vel, TabSheet_pid_cor})
        fill_gains(tab);
    pid_reset_generator();
    pid_show_generator();
    link_shown = -1; // the next tick enables the controls
    Timer_monitor.start();
}

// Sets up the gains whose memo is a child of the given tab and leaves the others alone. A null
// tab, which the tab control gives for index -1, matches none.
void TForm_Oscx_PID::fill_gains(QWidget* tab)
{
    for (int k = 0; k < 7; ++k)
        if (gains[k].memo->parentWidget() == tab)
            gain_fields[k]->setup_edit(gains[k].memo, gains[k].updown, gains[k].caption);
}

// Brings the generator to its off state for a new opening, with both input buttons up. A stored
// wave type that needs the service access, say 4, falls back to 0 before the list and the
// amplitude row are built from it. apply_access_classes comes last because it reads waveg_enable.
void TForm_Oscx_PID::pid_reset_generator()
{
    waveg_enable = 0;
    CheckBox_waveg_enable->setChecked(false);
    SpeedButton_power_on_off->setChecked(false);
    SpeedButton_rif->setChecked(false);
    if (!service_access_open() && set_dat.waveg_type >= speed_wave_types)
        set_dat.waveg_type = 0;
    fill_wave_types();
    show_amplitude_row();
    publish_waveg_settings();
    apply_access_classes();
}

void TForm_Oscx_PID::pid_show_generator()
{
    field_ampz_vel->setup_edit(Memo_ampz_vel, UpDown_ampz_vel, Panel_ampz_vel);
    field_ampz_cor->setup_edit(Memo_ampz_cor, UpDown_ampz_cor, Panel_ampz_cor);
    field_periodo->setup_edit(Memo_periodo, UpDown_periodo, Panel_periodo);
    const _Dati_Drive& live = drive_image[image_live];
    ComboBox_input_0->setCurrentIndex(int(read_bits(live, input_0_src)));
    ComboBox_input_5->setCurrentIndex(int(read_bits(live, input_5_src)));
}

void TForm_Oscx_PID::show_amplitude_row()
{
    // Type 2 still shows the speed row, type 3 is the first to show the current row. The period
    // row serves both kinds and is not touched.
    const bool speed = set_dat.waveg_type < speed_wave_types;
    for (QWidget* w : std::initializer_list<QWidget*>{Panel_ampz_vel, Memo_ampz_vel, UpDown_ampz_vel})
        w->setVisible(speed);
    for (QWidget* w : std::initializer_list<QWidget*>{Panel_ampz_cor, Memo_ampz_cor, UpDown_ampz_cor})
        w->setVisible(!speed);
}

// ---- texts ----------------------------------------------------------------------

void TForm_Oscx_PID::oscx_pid_set_language()
{
    setWindowTitle(lang(oscx_text::regulators));
    GroupBox_Regolator->setTitle(lang(oscx_text::regulators));
    GroupBox_waveg->setTitle(lang(generator));
    CheckBox_waveg_enable->setText(lang(enable));
    SpeedButton_power_on_off->setText(lang(power));
    SpeedButton_rif->setText(lang(reference));
    Panel_waveg_type->setText(lang(signal));
    Panel_ampz_vel->setText(lang(speed) + QStringLiteral(" [rpm]"));
    Panel_ampz_cor->setText(lang(current) + QStringLiteral(" [%]"));
    Panel_periodo->setText(lang(period) + QStringLiteral(" [s]"));
    PageControl_pid->setTabText(PageControl_pid->indexOf(TabSheet_pid_cor), lang(current));
    PageControl_pid->setTabText(PageControl_pid->indexOf(TabSheet_pid_vel), lang(speed));
    PageControl_pid->setTabText(PageControl_pid->indexOf(TabSheet_pid_pos), lang(position));
    BitBtn_Close->setText(lang(oscx_text::close));
    for (int k = 0; k < 7; ++k)
        gains[k].caption->setText(lang(gain_table[k].caption));
    // Both calls rebuild lists made of translated texts. Clearing a list loses its selection, so
    // they select again from the live image and from set_dat.
    fill_input_rows();
    fill_wave_types();
}

void TForm_Oscx_PID::fill_input_rows()
{
    // The mask keeps the language index within 0 to 3; a value of 5 would give 1.
    const int language = ui_language() & 3;
    const std::uint16_t config = input_mode_index(drive_image[image_live]);
    Label_input_0->setText(QStringLiteral("I.0"));
    Label_input_5->setText(QStringLiteral("I.5"));
    // The name depends on the input configuration of the live image. The last index is the input's
    // number, 0 for I.0 and 5 for I.5.
    Panel_input_0->setText(QString::fromUtf8(input_function_names[config][language][0]));
    Panel_input_5->setText(QString::fromUtf8(input_function_names[config][language][5]));
    const _Dati_Drive& live = drive_image[image_live];
    for (QComboBox* list : {ComboBox_input_0, ComboBox_input_5}) {
        list->clear();
        for (const Text4& mode : input_modes)
            list->addItem(lang(mode));
    }
    ComboBox_input_0->setCurrentIndex(int(read_bits(live, input_0_src)));
    ComboBox_input_5->setCurrentIndex(int(read_bits(live, input_5_src)));
}

void TForm_Oscx_PID::fill_wave_types()
{
    const int count = service_access_open() ? 6 : speed_wave_types;
    // With three types listed the valid indexes are 0 to 2. A stored 4 is replaced by 0 and
    // published before it is used as the list's index below, so list and generator settings agree.
    if (set_dat.waveg_type >= count) {
        set_dat.waveg_type = 0;
        publish_waveg_settings();
    }
    QStringList items;
    for (int type = 0; type < count; ++type)
        items << lang(wave_types[type]);
    ComboBox_waveg_type->clear();
    ComboBox_waveg_type->addItems(items);
    ComboBox_waveg_type->setMinimumWidth(list_width(ComboBox_waveg_type, items));
    ComboBox_waveg_type->setCurrentIndex(set_dat.waveg_type);
}

// ---- the user's actions -----------------------------------------------------------

void TForm_Oscx_PID::CheckBox_waveg_enableClick()
{
    const bool enabled = CheckBox_waveg_enable->isChecked();
    waveg_enable = enabled ? 1 : 0;
    // Switching on sends the complete set-up, so the drive does not start on settings from an
    // earlier run; switching off needs the enable item alone.
    send_generator_setting(enabled ? item_all : item_enable);
    if (capture_on.load() != 0)
        waveg_sent_forget(); // each setting rides again, one per poll
    if (enabled) {
        link_shown = -1; // the next tick enables the generator rows
        return;
    }
    // Here the rows are greyed at once. On switching on, the -1 in link_shown leaves that to the
    // next tick, which sees a difference and applies the rules.
    apply_access_classes();
    if (power_stage_on()) {
        release_coil(coil_power);
        release_coil(coil_reference);
    }
}

void TForm_Oscx_PID::SpeedButton_power_on_offClick()
{
    input_button(SpeedButton_power_on_off, coil_power);
}

void TForm_Oscx_PID::SpeedButton_rifClick()
{
    input_button(SpeedButton_rif, coil_reference);
}

// The click has already toggled the button, so isChecked() tells what is asked for: down forces
// the input, up releases it. The bit in forced_coils is set after the write has been accepted,
// because that bit later decides which inputs the closing, the link loss and switch_generator_off
// have to release.
void TForm_Oscx_PID::input_button(QToolButton* button, std::uint16_t coil)
{
    if (!port_open.load() || tx_state.load() != thread_run)
        return;
    if (!button->isChecked()) {
        release_coil(coil);
        return;
    }
    const auto bit = static_cast<std::uint16_t>(1u << coil);
    name_input_button(coil, coil == coil_power ? &oscx_pid_text::power : &oscx_pid_text::reference);
    if (!send_modbus_write_coil(coil, coil_on)) {
        button->setChecked(false); // the input was not forced
        return;
    }
    forced_coils |= bit;
    virtual_inputs |= bit;
}

// The coil written off; a write that cannot go now is owed by the link,
// which sends it first when the drive answers again.
void TForm_Oscx_PID::release_coil(std::uint16_t coil)
{
    const auto bit = static_cast<std::uint16_t>(1u << coil);
    send_modbus_write_coil(coil, coil_off);
    // Done whatever the write returned, since a write that could not go is left to the link. With
    // coil 5 a value of 0x21 becomes 0x01; the cast is there because ~ widens its operand to int.
    forced_coils &= static_cast<std::uint16_t>(~bit);
    virtual_inputs &= static_cast<std::uint16_t>(~bit);
    (coil == coil_power ? SpeedButton_power_on_off : SpeedButton_rif)->setChecked(false);
}

void TForm_Oscx_PID::ComboBox_waveg_typeChange(int index)
{
    set_dat.waveg_type = static_cast<std::uint8_t>(index);
    // Needs the new type already stored in set_dat, as it picks the visible row from there.
    show_amplitude_row();
    pid_show_generator();
    send_generator_setting(item_wave);
}

void TForm_Oscx_PID::ComboBox_input_0Change(int index)
{
    input_mode_change(0, index);
}

void TForm_Oscx_PID::ComboBox_input_5Change(int index)
{
    input_mode_change(5, index);
}

// Only the live image: the lists are disabled while the main window edits a file.
void TForm_Oscx_PID::input_mode_change(int input, int index)
{
    _Dati_Drive& live = drive_image[image_live];
    // The mode is a bit field in a word shared with other inputs. write_bits changes this field,
    // and the whole two-byte word is then sent, carrying the other modes as the live image holds
    // them.
    write_bits(live, input == 0 ? input_0_src : input_5_src, static_cast<unsigned>(index));
    // The mode lists are editable only with the power stage off.
    send_param(&live.input_src_bits, 2, Word_Class::stopped_only);
    // Not a gain, but refresh_main_pid_page also serves the input page, which shows this mode.
    pid_gain_changed = true;
}

// ---- the monitor tick -------------------------------------------------------------

void TForm_Oscx_PID::Timer_monitorTimer()
{
    const Window_Tick tick;
    pid_refresh_access();
    refresh_main_pid_page();
}

void TForm_Oscx_PID::pid_refresh_access()
{
    const int link = oscx_drive_ready() ? 1 : 0;
    if (link == 0) {
        power_shown = -1; // looked at again when the link is back
        // Runs once for each loss, as link_shown is 0 afterwards. It also runs on the first tick
        // of a window opened without a link, because FormShow leaves -1 there.
        if (link_shown != 0) {
            link_shown = 0;
            // Lost, not stopped by Disconnect: the technician did not switch it off.
            const bool generator_lost = waveg_enable.load() != 0 && tx_state.load() == thread_run;
            // Cleared after generator_lost has been worked out from it; the other way round the
            // message would not appear.
            waveg_enable = 0;
            CheckBox_waveg_enable->setChecked(false);
            // Nothing is forgotten as sent here: the link owes only what the
            // drive has not answered, and an answered switch-off is not owed.
            publish_waveg_settings();
            // The buttons go up: the inputs are released, the link owing what it cannot send now.
            for (const std::uint16_t coil : {coil_power, coil_reference})
                if (forced_coils & (1u << coil))
                    release_coil(coil);
            // The state is complete before the message is shown. If the message box lets timer
            // events through, a further tick finds link_shown at 0 and skips this block.
            apply_access_classes();
            if (generator_lost)
                show_message({this, QMessageBox::Warning, message_title(ui_language()),
                              lang(oscx_pid_text::generator_lost), QMessageBox::Ok});
        }
        return;
    }
    const int power = (stato_shown.status & status_bit::power_on) != 0 ? 1 : 0;
    const int file_set = image_sel.load() != image_live ? 1 : 0;
    // The remembered values are compared with the new ones to avoid needless work on each tick. A
    // -1 equals neither 0 nor 1, so writing it to link_shown or power_shown forces a pass.
    if (link != link_shown || power != power_shown || file_set != file_set_shown) {
        link_shown = link;
        power_shown = power;
        file_set_shown = file_set;
        apply_access_classes();
    }
}

// Works from the values remembered by the tick, so a call from a click handler uses the state of
// the last tick. Gains need the link and the live image; the generator's values and buttons need
// the link and the generator on; the wave list also needs the power stage off, and the input lists
// the live image as well. With link_shown at -1 the window counts as not connected, and with
// power_shown at -1 as not stopped.
void TForm_Oscx_PID::apply_access_classes()
{
    const bool connected = link_shown == 1;
    const bool stopped = connected && power_shown == 0;
    const bool live = file_set_shown == 0;
    const bool generator = waveg_enable.load() != 0;
    auto set = [](QWidget* caption, std::initializer_list<QWidget*> controls, bool enabled) {
        apply_access(caption, controls, enabled, access_colour(enabled));
    };
    set(nullptr, {CheckBox_waveg_enable}, connected);
    for (const GainRow& row : gains)
        set(row.caption, {row.memo, row.updown}, connected && live);
    set(Panel_ampz_vel, {Memo_ampz_vel, UpDown_ampz_vel}, connected && generator);
    set(Panel_ampz_cor, {Memo_ampz_cor, UpDown_ampz_cor}, connected && generator);
    set(Panel_periodo, {Memo_periodo, UpDown_periodo}, connected && generator);
    set(nullptr, {SpeedButton_power_on_off, SpeedButton_rif}, connected && generator);
    set(Panel_waveg_type, {ComboBox_waveg_type}, stopped && generator);
    set(Label_input_0, {Panel_input_0, ComboBox_input_0}, stopped && generator && live);
    set(Label_input_5, {Panel_input_5, ComboBox_input_5}, stopped && generator && live);
}

// Brings the main window's page into line after an edit made here. While no page is shown the flag
// stays up for a later tick; once there is one, the flag is dropped even if the page is none of
// the four. The page's kind is told by the address of its ops table.
void TForm_Oscx_PID::refresh_main_pid_page()
{
    const page_record* shown = current_record(live_set);
    if (!pid_gain_changed || shown == nullptr)
        return;
    pid_gain_changed = false;
    if (shown->ops == &Frame_pid_vel)
        frm_pid_vel_refresh(live_set);
    else if (shown->ops == &Frame_pid_cor)
        frm_pid_cor_refresh(live_set);
    else if (shown->ops == &Frame_pid_pos_alarm)
        frm_pid_pos_alarm_refresh(live_set);
    else if (shown->ops == &Frame_input_modbus)
        frm_input_modbus_refresh(live_set);
}

// ---- closing ----------------------------------------------------------------------

void TForm_Oscx_PID::release_generator()
{
    // Both closeEvent and the destructor come here, and the flag lets just the first of them do
    // the work. It also keeps a window that was not opened from sending a switch-off.
    if (!open)
        return;
    open = false;
    Timer_monitor.stop();
    waveg_enable = 0;
    // Its settings still queued leave with it. During a capture the
    // switch-off goes first on a poll, before the inputs' releases below.
    withdraw_window_frames(Owner::tuning);
    // Sent even if the generator was already off, unlike in switch_generator_off, which looks at
    // waveg_enable first.
    send_scope_param(item_enable);
    pid_window_open = 0;
    // The order of the list is the order of the writes: the power input is let go before the
    // reference.
    for (const std::uint16_t coil : {coil_power, coil_reference})
        if (forced_coils & (1u << coil))
            release_coil(coil);
    CheckBox_waveg_enable->setChecked(false);
    SpeedButton_power_on_off->setChecked(false);
    SpeedButton_rif->setChecked(false);
}

// Turns off the generator and the forced inputs but leaves the window open and its timer running.
// The result tells the caller whether there is something to wait for: it is false when the
// generator was off and no input was forced, and true during a capture even if nothing was queued
// for the generator, because the polls carry the switch-off.
bool TForm_Oscx_PID::switch_generator_off()
{
    bool queued = false;
    if (waveg_enable.load() != 0) {
        waveg_enable = 0;
        CheckBox_waveg_enable->setChecked(false);
        // During a capture the polls carry it, the drain waits for them.
        queued = send_scope_param(item_enable) || capture_on.load() != 0;
        apply_access_classes();
    }
    for (const std::uint16_t coil : {coil_power, coil_reference})
        if (forced_coils & (1u << coil)) {
            release_coil(coil);
            queued = true;
        }
    return queued;
}

// Closing hides the window and keeps the object. open_oscx_pid then shows the same object again,
// and showEvent runs FormShow anew.
void TForm_Oscx_PID::closeEvent(QCloseEvent* event)
{
    release_generator();
    event->accept();
}

// ---- the scope and main window's side ---------------------------------------------

void open_oscx_pid()
{
    // Created at first use and without a parent, so no other widget deletes it; destroy_oscx_pid
    // does. Calling this for a window already open just brings it to the front and leaves a
    // running generator alone.
    if (Form_Oscx_PID == nullptr)
        Form_Oscx_PID = new TForm_Oscx_PID;
    Form_Oscx_PID->show();
    Form_Oscx_PID->raise();
    Form_Oscx_PID->activateWindow();
}

void close_oscx_pid()
{
    if (Form_Oscx_PID != nullptr && Form_Oscx_PID->isVisible())
        Form_Oscx_PID->close();
}

void destroy_oscx_pid()
{
    // Deleting a null pointer does nothing, and the destructor sets the pointer back to null, so a
    // repeated call has no effect and a later open creates a new window.
    delete Form_Oscx_PID; // its destruction releases what it forced
}

void install_oscx_pid_hooks()
{
    // The hooks test the pointer because the main window may call them before the tuning window
    // was first opened. In that case switch_generator_off gives false, meaning nothing to wait
    // for.
    main_hooks.oscx_pid_set_language = [] {
        if (Form_Oscx_PID != nullptr)
            Form_Oscx_PID->oscx_pid_set_language();
    };
    main_hooks.destroy_oscx_pid = destroy_oscx_pid;
    main_hooks.switch_generator_off = [] { return Form_Oscx_PID != nullptr && Form_Oscx_PID->switch_generator_off(); };
}
