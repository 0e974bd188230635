/*
 * Keeps three things in step for the four channels: the settings block, the chart's view and the
 * controls. The constructor builds the controls and then the chart; display_set_language and
 * display_apply_settings fill them, and display_show hands the read-out labels to the chart. From
 * then on a handler stores the user's choice in the settings where it has a field there, copies it
 * to the chart and has the chart updated. Loading runs only from the settings outwards, and the
 * handlers are tied to signals that loading does not raise.
 */
#include "scope/scope_display.h"

#include "link/records/scope_variables.h"
#include "link/records/settings_record.h"
#include "scope/diagramx.h"
#include "scope/oscx_controls.h"
#include "scope/oscx_texts.h"
#include "widgets/canvas.h"
#include "widgets/number_memo.h"
#include "widgets/scale_edits.h"
#include "widgets/scale_group.h"
#include "widgets/spin_arrows.h"
#include "widgets/text_room.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstddef>

namespace {
// A floor in pixels, not a fixed width: longer texts may still widen the tabs.
constexpr int side_tabs_width = 230;
}

// The settings are held by reference and must outlive this object. The controls belong to the
// owner through Qt's parent links, and the lambdas capture this with the owner as context, so Qt
// drops them when the owner goes and not when this object goes. The two therefore need matching
// lifetimes.
ScopeDisplay::ScopeDisplay(QWidget* owner, scope_settings& settings)
    : display_owner(owner), display_settings(settings)
{
    build_channel_bar();
    Panel_graph = new QWidget(owner);
    PageControl_scope = new QTabWidget(owner);
    build_cursor_tab();
    build_scale_tab();
    // The order fixes the numbers: cursors are tab 0, scales tab 1. The handler below and
    // display_set_language rely on them, so a window has to add its own tabs after these.
    PageControl_scope->addTab(TabSheet_cursori, QString());
    PageControl_scope->addTab(TabSheet_scala, QString());
    // At least its design width, and as wide as its rows ask in the language shown.
    PageControl_scope->setMinimumWidth(side_tabs_width);
    // With the Minimum policy the size hint is the lower limit, so a layout can widen the tabs but
    // not squeeze them below what their rows ask for.
    PageControl_scope->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // Opening the scale tab takes the limits afresh from the settings, so that the editors match
    // the variable and decimals the channels have at that moment.
    QObject::connect(PageControl_scope, &QTabWidget::currentChanged, owner, [this](int index) {
        if (index == 1)
            for (int k = 0; k < 4; ++k)
                refresh_scale_bounds(k);
    });
    // The handlers use the chart without a null test, so it has to exist before the event loop can
    // deliver a first click. It needs Panel_graph, which is why it comes after the panels.
    chart = Diagramx::diagram_create(Panel_graph, 4, 20002);
}

// Defined here because destroying the unique_ptr members needs the full ScaleEdits type, which the
// header only declares.
ScopeDisplay::~ScopeDisplay() = default;

// Builds one framed group per channel. The lambdas take k by value, so each button keeps its own
// channel number after the loop has ended.
void ScopeDisplay::build_channel_bar()
{
    Panel_channels = new QWidget(display_owner);
    auto* layout = new QHBoxLayout(Panel_channels);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int k = 0; k < 4; ++k) {
        auto* panel = new QFrame(Panel_channels);
        panel->setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(2, 2, 2, 2);
        SpeedButton_CH[k] = new QToolButton(panel);
        SpeedButton_CH[k]->setCheckable(true);
        // The user counts channels from 1, the code from 0: index 0 shows as "CH1 ".
        SpeedButton_CH[k]->setText(QStringLiteral("CH%1 ").arg(k + 1));
        SpeedButton_CH[k]->setStyleSheet(QStringLiteral("color:navy;font:bold;font-family:Arial"));
        SpeedButton_color_CH[k] = colour_button(panel, Shape_color_CH[k]);
        Panel_nome_CH[k] = new QLabel(panel);
        Panel_nome_CH[k]->setFrameShape(QFrame::Panel);
        Panel_nome_CH[k]->setFrameShadow(QFrame::Sunken);
        // Room for any signal's name in any language: the panels keep one width.
        Panel_nome_CH[k]->setMinimumWidth(widest_text_width(Panel_nome_CH[k], signal_names()));
        row->addWidget(SpeedButton_CH[k]);
        row->addWidget(SpeedButton_color_CH[k]);
        row->addWidget(Panel_nome_CH[k], 1);
        // The clicked signal comes from the user only. The setChecked in display_apply_settings
        // does not raise it, so loading settings does not run the handler.
        QObject::connect(SpeedButton_CH[k], &QToolButton::clicked, display_owner,
                         [this, k] { SpeedButton_CHClick(k); });
        QObject::connect(SpeedButton_color_CH[k], &QToolButton::clicked, display_owner,
                         [this, k] { SpeedButton_color_CHClick(k); });
        layout->addWidget(panel);
    }
    layout->addStretch(1);
}

// One running row number serves the four channels, each taking four rows: disc and title, then y1,
// y2 and dy. Channel 2 thus has its title in row 8 and its values in rows 9 to 11. The number
// advances only with the second widget of a row, which keeps a caption beside its value.
void ScopeDisplay::build_cursor_tab()
{
    auto* tab = new QWidget;
    TabSheet_cursori = tab;
    auto* layout = new QVBoxLayout(tab);
    CheckBox_cursor_asseY = new QCheckBox(tab);
    layout->addWidget(CheckBox_cursor_asseY);
    auto* grid = new QGridLayout;
    int row = 0;
    for (int k = 0; k < 4; ++k) {
        Shape_cursor[k] = colour_disc(tab);
        Panel_cursor_nome[k] = new QLabel(tab);
        Panel_cursor_nome[k]->setMinimumWidth(widest_text_width(Panel_cursor_nome[k], signal_titles()));
        grid->addWidget(Shape_cursor[k], row, 0);
        grid->addWidget(Panel_cursor_nome[k], row++, 1);
        for (int i = 0; const char* caption : {"y1:", "y2:", "dy:"}) {
            grid->addWidget(new QLabel(QLatin1String(caption), tab), row, 0);
            cursor_values_[k][i] = readout_panel(tab);
            // The index runs 0, 1, 2 for y1, y2, dy. display_show hands the labels to the chart by
            // these indices, so the captions must keep this order.
            grid->addWidget(cursor_values_[k][i++], row++, 1);
        }
    }
    layout->addLayout(grid);
    CheckBox_cursor_asseT = new QCheckBox(tab);
    layout->addWidget(CheckBox_cursor_asseT);
    auto* time_grid = new QGridLayout;
    Panel_cursor_time_nome = new QLabel(tab);
    time_grid->addWidget(new QLabel(QStringLiteral("T"), tab), 0, 0);
    time_grid->addWidget(Panel_cursor_time_nome, 0, 1);
    for (int i = 0; const char* caption : {"t1:", "t2:", "dt:"}) {
        // Row 0 holds the heading, so value i goes into row i + 1.
        time_grid->addWidget(new QLabel(QLatin1String(caption), tab), i + 1, 0);
        time_values_[i] = readout_panel(tab);
        time_grid->addWidget(time_values_[i], i + 1, 1);
        ++i;
    }
    layout->addLayout(time_grid);
    layout->addStretch(1);
    // Both boxes lead to the same function, which reads both states itself, so it does not matter
    // which one was clicked.
    QObject::connect(CheckBox_cursor_asseY, &QCheckBox::clicked, display_owner, [this] { apply_cursor_boxes(); });
    QObject::connect(CheckBox_cursor_asseT, &QCheckBox::clicked, display_owner, [this] { apply_cursor_boxes(); });
}

void ScopeDisplay::build_scale_tab()
{
    auto* tab = new QWidget;
    TabSheet_scala = tab;
    auto* layout = new QVBoxLayout(tab);
    for (int k = 0; k < 4; ++k) {
        auto* panel = new QFrame(tab);
        panel->setFrameShape(QFrame::StyledPanel);
        auto* grid = new QGridLayout(panel);
        grid->setContentsMargins(2, 2, 2, 2);
        Shape_scala[k] = colour_disc(panel);
        Panel_scala_nome[k] = new QLabel(panel);
        Panel_scala_nome[k]->setMinimumWidth(widest_text_width(Panel_scala_nome[k], signal_titles()));
        // Qt makes radio buttons with the same parent exclude each other. A panel per channel
        // keeps the four pairs independent; placed directly on the tab, the eight buttons would
        // allow a single choice among them.
        RadioButton_scala_aut[k] = new QRadioButton(panel);
        RadioButton_scala_fix[k] = new QRadioButton(panel);
        Label_scala_max[k] = new QLabel(panel);
        Label_scala_min[k] = new QLabel(panel);
        Memo_scala_max[k] = new_number_memo(panel);
        Memo_scala_min[k] = new_number_memo(panel);
        // The object names count from 0, unlike the captions: the edit for CH1 is
        // Memo_scala_ch0_max.
        Memo_scala_max[k]->setObjectName(QStringLiteral("Memo_scala_ch%1_max").arg(k));
        Memo_scala_min[k]->setObjectName(QStringLiteral("Memo_scala_ch%1_min").arg(k));
        UpDown_scala_max[k] = new SpinArrows(panel);
        UpDown_scala_min[k] = new SpinArrows(panel);
        grid->addWidget(Shape_scala[k], 0, 0);
        grid->addWidget(Panel_scala_nome[k], 0, 1, 1, 3);
        grid->addWidget(RadioButton_scala_aut[k], 1, 0, 1, 2);
        grid->addWidget(RadioButton_scala_fix[k], 2, 0, 1, 2);
        grid->addWidget(Label_scala_max[k], 1, 2);
        grid->addWidget(Memo_scala_max[k], 1, 3);
        grid->addWidget(UpDown_scala_max[k], 1, 4);
        grid->addWidget(Label_scala_min[k], 2, 2);
        grid->addWidget(Memo_scala_min[k], 2, 3);
        grid->addWidget(UpDown_scala_min[k], 2, 4);
        QObject::connect(RadioButton_scala_aut[k], &QRadioButton::clicked, display_owner,
                         [this, k] { RadioButton_scalaClick(k, false); });
        QObject::connect(RadioButton_scala_fix[k], &QRadioButton::clicked, display_owner,
                         [this, k] { RadioButton_scalaClick(k, true); });
        // The record is packed: the fields are reached through their offsets.
        char* channel = reinterpret_cast<char*>(&display_settings.ch[k]);
        // The pointers lead into the settings block itself, and scale_changed reads the limits
        // from there instead of receiving them. The block must stay at its address while the
        // editors live.
        scale_edits_[k] = std::make_unique<ScaleEdits>(
            reinterpret_cast<std::int32_t*>(channel + offsetof(scope_channel_rec, scale_max)),
            reinterpret_cast<std::int32_t*>(channel + offsetof(scope_channel_rec, scale_min)),
            scale_edit_controls{Label_scala_max[k], Memo_scala_max[k], UpDown_scala_max[k], Label_scala_min[k],
                                Memo_scala_min[k], UpDown_scala_min[k]},
            [this, k] { scale_changed(k); });
        layout->addWidget(panel);
    }
    auto* axes = new QGridLayout;
    Panel_left_axis = new QLabel(tab);
    Panel_right_axis = new QLabel(tab);
    ComboBox_index_asse_y_left = new QComboBox(tab);
    ComboBox_index_asse_y_right = new QComboBox(tab);
    axes->addWidget(Panel_left_axis, 0, 0);
    axes->addWidget(ComboBox_index_asse_y_left, 1, 0);
    axes->addWidget(Panel_right_axis, 0, 1);
    axes->addWidget(ComboBox_index_asse_y_right, 1, 1);
    layout->addLayout(axes);
    layout->addStretch(1);
    // The activated signal is raised by a user's choice only. With currentIndexChanged, the clear
    // in display_apply_settings would arrive here as index -1 and be stored as channel 255 before
    // the setting had been read.
    QObject::connect(ComboBox_index_asse_y_left, &QComboBox::activated, display_owner, [this](int index) {
        display_settings.left_axis_channel = static_cast<std::uint8_t>(index);
        chart->view.left_channel = static_cast<std::uint8_t>(index);
        chart->diagram_redraw();
    });
    QObject::connect(ComboBox_index_asse_y_right, &QComboBox::activated, display_owner, [this](int index) {
        display_settings.right_axis_channel = static_cast<std::uint8_t>(index);
        chart->view.right_channel = static_cast<std::uint8_t>(index);
        chart->diagram_redraw();
    });
}

// Sets the fixed captions only and can be called again. The signal names and titles come from
// display_apply_settings, so a change of language needs that call too.
void ScopeDisplay::display_set_language()
{
    using namespace oscx_text;
    for (int k = 0; k < 4; ++k) {
        SpeedButton_CH[k]->setToolTip(text_now(show_channel));
        SpeedButton_color_CH[k]->setToolTip(text_now(change_colour));
        RadioButton_scala_aut[k]->setText(text_now(automatic));
        RadioButton_scala_fix[k]->setText(text_now(fixed));
        Label_scala_max[k]->setText(text_now(max));
        Label_scala_min[k]->setText(text_now(min));
    }
    PageControl_scope->setTabText(0, text_now(cursors_tab));
    PageControl_scope->setTabText(1, text_now(scale_tab));
    CheckBox_cursor_asseY->setText(text_now(cursors_y));
    CheckBox_cursor_asseT->setText(text_now(cursors_t));
    Panel_cursor_time_nome->setText(text_now(oscx_text::time));
    Panel_left_axis->setText(text_now(left_axis));
    Panel_right_axis->setText(text_now(right_axis));
}

// Copies one way, from the settings to the chart and the controls, and can be repeated whenever
// the block has new contents.
void ScopeDisplay::display_apply_settings()
{
    const scope_settings& s = display_settings;
    // The index counts from 0 for the shortest period: 0 gives 0.001 and 9 gives 0.010.
    chart->period = (s.period_index + 1) * 0.001;

    const QStringList channel_items{QStringLiteral("CH 1"), QStringLiteral("CH 2"), QStringLiteral("CH 3"),
                                    QStringLiteral("CH 4")};
    for (QComboBox* list : {ComboBox_index_asse_y_left, ComboBox_index_asse_y_right}) {
        // Without this a second call would add another four entries to each list.
        list->clear();
        list->addItems(channel_items);
    }
    // The mask keeps the index within the four channels whatever the block holds: 5 becomes 1 and
    // 255 becomes 3. The stored value itself is not corrected.
    ComboBox_index_asse_y_left->setCurrentIndex(s.left_axis_channel & 3);
    ComboBox_index_asse_y_right->setCurrentIndex(s.right_axis_channel & 3);
    chart->view.left_channel = s.left_axis_channel & 3;
    chart->view.right_channel = s.right_axis_channel & 3;

    for (int k = 0; k < 4; ++k) {
        const scope_channel_rec& channel = s.ch[k];
        diagram_channel& shown = chart->view.channel[k];
        shown.name = signal_name(channel.variable);
        shown.unit = signal_unit(channel.variable);
        // Bit 1 of the flags is the fixed scale and bit 0, read below, the channel's visibility.
        // Flags of 3 mean a visible channel with a fixed scale, 2 a hidden one.
        shown.fixed = (channel.flags & 2) ? 1 : 0;
        // The block keeps a limit as an integer next to a number of decimals, while the chart
        // takes the scaled value. A change of decimals alone therefore alters the limit too.
        shown.fixed_max = scaled(channel.scale_max, channel.decimals);
        shown.fixed_min = scaled(channel.scale_min, channel.decimals);
        chart->colour[k] = channel.colour;

        const bool visible = (channel.flags & 1) != 0;
        SpeedButton_CH[k]->setChecked(visible);
        // Has to be called here because setChecked above does not run the button's handler.
        chart->diagram_show_channel(visible ? 1 : 0, static_cast<std::uint8_t>(k));
        paint_disc(Shape_color_CH[k], channel.colour);
        Panel_nome_CH[k]->setText(shown.name);

        const QString title = signal_title(channel.variable);
        Panel_cursor_nome[k]->setText(title);
        paint_disc(Shape_cursor[k], channel.colour);
        Panel_scala_nome[k]->setText(title);
        paint_disc(Shape_scala[k], channel.colour);
        // The button that applies is checked and its partner is released by Qt. Unchecking the
        // other one would have no effect, since an exclusive pair keeps its checked button.
        const bool fixed = shown.fixed != 0;
        (fixed ? RadioButton_scala_fix[k] : RadioButton_scala_aut[k])->setChecked(true);
        set_scale_group_enabled(fixed, Label_scala_max[k], Memo_scala_max[k], UpDown_scala_max[k], Label_scala_min[k],
                                Memo_scala_min[k], UpDown_scala_min[k]);
        refresh_scale_bounds(k);
    }
}

// Hands over the label pointers before calling apply_cursor_boxes, because that call ends in a
// redraw and the chart should know its labels by then.
void ScopeDisplay::display_show()
{
    PageControl_scope->setCurrentWidget(TabSheet_cursori);
    for (int k = 0; k < 4; ++k) {
        chart->readout_y1[k] = cursor_values_[k][0];
        chart->readout_y2[k] = cursor_values_[k][1];
        chart->readout_dy[k] = cursor_values_[k][2];
    }
    chart->readout_t1 = time_values_[0];
    chart->readout_t2 = time_values_[1];
    chart->readout_dt = time_values_[2];
    apply_cursor_boxes();
}

// A variable number beyond the table falls back to row 0, so a block with an unknown number cannot
// index past the end. The range comes from the table, the decimals from the channel.
void ScopeDisplay::refresh_scale_bounds(int k)
{
    const scope_channel_rec& channel = display_settings.ch[k];
    const cmp_variable_row& row = cmp_variable[channel.variable < cmp_variable_count ? channel.variable : 0];
    scale_edits_[k]->set_signal_range(row.range_max, row.range_min, channel.decimals);
}

// Called by the scale editors once a limit has changed. It copies both limits, as it is not told
// which one moved, and leaves the choice between fixed and automatic alone.
void ScopeDisplay::scale_changed(int k)
{
    const scope_channel_rec& channel = display_settings.ch[k];
    chart->view.channel[k].fixed_max = scaled(channel.scale_max, channel.decimals);
    chart->view.channel[k].fixed_min = scaled(channel.scale_min, channel.decimals);
    chart->diagram_set_auto();
}

// Brings the chart's cursor switches and the look of the read-outs in line with the two boxes. A
// label switched off turns grey and shows dashes; one switched on only turns black here and gets
// no value from this function.
void ScopeDisplay::apply_cursor_boxes()
{
    const bool levels = CheckBox_cursor_asseY->isChecked();
    const bool times = CheckBox_cursor_asseT->isChecked();
    chart->show_level_cursors = levels ? 1 : 0;
    chart->show_time_cursors = times ? 1 : 0;
    auto look = [](QLabel* label, bool on) {
        set_text_colour(label, on ? color_black : color_grey);
        if (!on)
            label->setText(QStringLiteral("-----"));
    };
    for (const auto& values : cursor_values_)
        for (QLabel* label : values)
            look(label, levels);
    for (QLabel* label : time_values_)
        look(label, times);
    // Comes last so that the chart draws with both switches already set.
    chart->diagram_redraw();
}

// Changes the view only. The channels' fixed limits and the stored settings stay as they are.
void ScopeDisplay::BitBtn_unzoomClick()
{
    chart->view.automatic = 1;
    chart->diagram_redraw();
}

// Qt has already toggled the button when clicked arrives, so its state is the new one. Code that
// calls this directly must set the button first.
void ScopeDisplay::SpeedButton_CHClick(int k)
{
    const bool down = SpeedButton_CH[k]->isChecked();
    std::uint8_t& flags = display_settings.ch[k].flags;
    // Replaces bit 0 and keeps the others: hiding a visible channel with a fixed scale turns 3
    // into 2.
    flags = (flags & ~1u) | (down ? 1u : 0u);
    chart->diagram_show_channel(down ? 1 : 0, static_cast<std::uint8_t>(k));
}

void ScopeDisplay::SpeedButton_color_CHClick(int k)
{
    const QColor chosen = QColorDialog::getColor(bgr_color(display_settings.ch[k].colour), display_owner);
    // Cancelling the dialog returns an invalid colour, and the channel then keeps its old one.
    if (!chosen.isValid())
        return;
    // Red sits in the lowest byte and blue in the third, the reverse of the usual RGB order. Red
    // 255, green 128, blue 0 gives 0x0080FF.
    display_settings.ch[k].colour = std::uint32_t(chosen.blue()) << 16 | std::uint32_t(chosen.green()) << 8
        | std::uint32_t(chosen.red());
    channel_colour_changed(k);
}

// Reads the colour back from the settings, so it has to be stored there first. The channel's three
// discs and its curve then change together.
void ScopeDisplay::channel_colour_changed(int k)
{
    const std::uint32_t colour = display_settings.ch[k].colour;
    for (QLabel* shape : {Shape_color_CH[k], Shape_cursor[k], Shape_scala[k]})
        paint_disc(shape, colour);
    chart->colour[k] = colour;
    chart->diagram_redraw();
}

// Checks the button itself, so it also works when called from code; setChecked raises no clicked
// signal, so it does not call itself again.
void ScopeDisplay::RadioButton_scalaClick(int k, bool fixed)
{
    (fixed ? RadioButton_scala_fix[k] : RadioButton_scala_aut[k])->setChecked(true);
    std::uint8_t& flags = display_settings.ch[k].flags;
    // Replaces bit 1 and keeps visibility: 1 becomes 3 for a fixed scale and goes back to 1 for an
    // automatic one.
    flags = (flags & ~2u) | (fixed ? 2u : 0u);
    chart->view.channel[k].fixed = fixed ? 1 : 0;
    chart->diagram_set_auto();
    set_scale_group_enabled(fixed, Label_scala_max[k], Memo_scala_max[k], UpDown_scala_max[k], Label_scala_min[k],
                            Memo_scala_min[k], UpDown_scala_min[k]);
}
