#include "scope/form_oscx.h"

#include "app/access_code.h"
#include "app/files/data_file_texts.h"
#include "app/files/settings_file.h"
#include "app/main_commands.h"
#include "app/main_hooks.h"
#include "app/modal.h"
#include "app/page_tree.h"
#include "link/answer_scope.h"
#include "link/frames.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "link/records/scope_variables.h"
#include "link/records/settings_record.h"
#include "link/scope_stream.h"
#include "pages/control/pos_quote_test.h"
#include "scope/diagramx.h"
#include "scope/form_oscx_pid.h"
#include "scope/form_oscx_set.h"
#include "scope/oscx_indicators.h"
#include "scope/oscx_texts.h"
#include "scope/scope_file_commands.h"
#include "platform/tick.h"
#include "widgets/canvas.h"
#include "widgets/scale_edits.h"
#include "widgets/scale_group.h"
#include "widgets/spin_arrows.h"
#include "widgets/stbarx.h"
#include "widgets/ui_language.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>

TForm_Oscx* Form_Oscx = nullptr;

// ---- the drawn pictures -----------------------------------------------------------

DrawnImage::DrawnImage(QWidget* parent, QSize size) : QWidget(parent), image(size, QImage::Format_RGB32)
{
    setMinimumSize(size);
    image.fill(Qt::white);
}

void DrawnImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

void DrawnImage::resizeEvent(QResizeEvent*)
{
    if (size() != image.size()) {
        image = QImage(size(), QImage::Format_RGB32);
        image.fill(Qt::white);
    }
}

void DrawnImage::mousePressEvent(QMouseEvent* event)
{
    if (mouse_down)
        mouse_down(event->position().toPoint());
}

void DrawnImage::mouseMoveEvent(QMouseEvent* event)
{
    if (mouse_move)
        mouse_move(event->position().toPoint());
}

void DrawnImage::mouseReleaseEvent(QMouseEvent*)
{
    if (mouse_up)
        mouse_up();
}

void DrawnImage::leaveEvent(QEvent*)
{
    if (mouse_up)
        mouse_up();
}

namespace {

constexpr std::uint32_t grey_light = 0xC0C0C0;

QString lang(const Text4& text)
{
    return text_in(text, ui_language());
}

QString signal_name(std::uint8_t variable)
{
    return QString::fromUtf8(cmp_variable[variable < cmp_variable_count ? variable : 0].names[ui_language() & 3]);
}

QString signal_unit(std::uint8_t variable)
{
    return QString::fromUtf8(cmp_variable[variable < cmp_variable_count ? variable : 0].unit);
}

double scaled(std::int32_t value, std::uint8_t decimals)
{
    return value / std::pow(10.0, decimals);
}

QLabel* disc(QWidget* parent)
{
    auto* shape = new QLabel(parent);
    shape->setFixedSize(14, 14);
    return shape;
}

void paint_disc(QLabel* shape, std::uint32_t colour)
{
    shape->setStyleSheet(
        QStringLiteral("background:%1;border:1px solid black;border-radius:7px").arg(bgr_color(colour).name()));
}

QLabel* readout(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAutoFillBackground(true);
    label->setMinimumWidth(70);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    label->setPalette(palette);
    return label;
}

void set_text_colour(QWidget* widget, std::uint32_t colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, bgr_color(colour));
    palette.setColor(QPalette::Text, bgr_color(colour));
    widget->setPalette(palette);
}

QString fixed_text(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}

bool generator_active()
{
    return (stato_drive.load().status & status_bit::generator) != 0;
}

} // namespace

// ---- building ------------------------------------------------------------------

TForm_Oscx::TForm_Oscx(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form_Oscx"));
    setAttribute(Qt::WA_DeleteOnClose);
    build_menus_and_tool_bars();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(build_channel_bar());
    auto* middle = new QHBoxLayout;
    Panel_graph = new QWidget(central);
    middle->addWidget(Panel_graph, 1);
    PageControl_scope = new QTabWidget(central);
    TabSheet_cursori = build_cursor_tab();
    TabSheet_scala = build_scale_tab();
    TabSheet_trigger = build_trigger_tab();
    PageControl_scope->addTab(TabSheet_cursori, QString());
    PageControl_scope->addTab(TabSheet_scala, QString());
    PageControl_scope->addTab(TabSheet_trigger, QString());
    PageControl_scope->setFixedWidth(230);
    middle->addWidget(PageControl_scope);
    layout->addLayout(middle, 1);
    layout->addWidget(build_bottom());
    setCentralWidget(central);
    resize(758, 642);

    scope_chart = Diagramx::diagram_create(Panel_graph, 4, 20002);
    stbar = new Stbarx(PanelOscxStb, oscx_status_panels, false);
    connect(stbar, &Stbarx::operating_mode_repainted, this, [this] { paint_trigger_state(true); });
    link_flags.C.clear(flag_c::scope_configured);
    feed_ = std::make_unique<ScopeFeed>(set_dat.scope, static_cast<ScopeSink&>(*this));

    Timer_diagramx.setTimerType(Qt::PreciseTimer);
    Timer_diagramx.setInterval(1);
    Timer_monitor.setTimerType(Qt::PreciseTimer);
    Timer_monitor.setInterval(2);
    Timer_buffer_overflow.setTimerType(Qt::PreciseTimer);
    Timer_buffer_overflow.setInterval(2);
    Timer_buffer_overflow.setSingleShot(true);
    connect(&Timer_diagramx, &QTimer::timeout, this, &TForm_Oscx::Timer_diagramxTimer);
    connect(&Timer_monitor, &QTimer::timeout, this, &TForm_Oscx::Timer_monitorTimer);
    connect(&Timer_buffer_overflow, &QTimer::timeout, this, &TForm_Oscx::Timer_buffer_overflowTimer);
    FormShow();
}

TForm_Oscx::~TForm_Oscx()
{
    if (Form_Oscx == this)
        Form_Oscx = nullptr;
}

void TForm_Oscx::build_menus_and_tool_bars()
{
    auto action = [this](const char* name, QStyle::StandardPixmap icon, auto handler) {
        auto* a = new QAction(style()->standardIcon(icon), QString(), this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    Menu_open = action("Menu_open", QStyle::SP_DialogOpenButton, [] {});
    Menu_Save = action("Menu_Save", QStyle::SP_DialogSaveButton, &TForm_Oscx::BitBtn_saveClick);
    Menu_Chiudi = action("Menu_Chiudi", QStyle::SP_DialogCloseButton, &QWidget::close);
    Menu_cmp_start = action("Menu_cmp_start", QStyle::SP_MediaPlay, &TForm_Oscx::BitBtn_cmp_startClick);
    Menu_cmp_stop = action("Menu_cmp_stop", QStyle::SP_MediaStop, &TForm_Oscx::BitBtn_cmp_stopClick);
    Menu_Retrigger = action("Menu_Retrigger", QStyle::SP_BrowserReload, &TForm_Oscx::BitBtn_retriggerClick);
    Menu_forza_trigger =
        action("Menu_forza_trigger", QStyle::SP_MediaSeekForward, &TForm_Oscx::BitBtn_forza_triggerClick);
    Menu_clear = action("Menu_clear", QStyle::SP_DialogResetButton, &TForm_Oscx::BitBtn_clearClick);
    Menu_unzoom = action("Menu_unzoom", QStyle::SP_ArrowBack, &TForm_Oscx::BitBtn_unzoomClick);
    Menu_ImpostaCanali =
        action("Menu_ImpostaCanali", QStyle::SP_FileDialogDetailedView, &TForm_Oscx::BitBtn_channels_setClick);
    Menu_Regolatori = action("Menu_Regolatori", QStyle::SP_ComputerIcon, [] { open_oscx_pid(); });
    Menu_AnteprimadiStampa = action("Menu_AnteprimadiStampa", QStyle::SP_FileDialogContentsView, [] {});
    Menu_Stampa = action("Menu_Stampa", QStyle::SP_FileIcon, [] {});
    // The viewer and printing come with their own windows; until then their
    // commands stay disabled.
    for (QAction* later : {Menu_open, Menu_AnteprimadiStampa, Menu_Stampa})
        later->setEnabled(false);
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
    bar->addWidget(BitBtn_F1)->setVisible(false);
    bar->addWidget(BitBtn_F2)->setVisible(false);
    for (QAction* a : {Menu_cmp_start, Menu_cmp_stop})
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

QWidget* TForm_Oscx::build_channel_bar()
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int k = 0; k < 4; ++k) {
        auto* panel = new QFrame(bar);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFixedWidth(142 + 40);
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(2, 2, 2, 2);
        SpeedButton_CH[k] = new QToolButton(panel);
        SpeedButton_CH[k]->setCheckable(true);
        SpeedButton_CH[k]->setText(QStringLiteral("CH%1 ").arg(k + 1));
        SpeedButton_CH[k]->setStyleSheet(QStringLiteral("color:navy;font:bold;font-family:Arial"));
        Shape_color_CH[k] = disc(panel);
        SpeedButton_color_CH[k] = new QToolButton(panel);
        SpeedButton_color_CH[k]->setAutoRaise(true);
        SpeedButton_color_CH[k]->setText(QStringLiteral("…"));
        Panel_nome_CH[k] = new QLabel(panel);
        Panel_nome_CH[k]->setFrameShape(QFrame::Panel);
        Panel_nome_CH[k]->setFrameShadow(QFrame::Sunken);
        row->addWidget(SpeedButton_CH[k]);
        row->addWidget(Shape_color_CH[k]);
        row->addWidget(SpeedButton_color_CH[k]);
        row->addWidget(Panel_nome_CH[k], 1);
        connect(SpeedButton_CH[k], &QToolButton::clicked, this, [this, k] { SpeedButton_CHClick(k); });
        connect(SpeedButton_color_CH[k], &QToolButton::clicked, this, [this, k] { SpeedButton_color_CHClick(k); });
        layout->addWidget(panel);
    }
    layout->addStretch(1);
    return bar;
}

QWidget* TForm_Oscx::build_cursor_tab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    CheckBox_cursor_asseY = new QCheckBox(tab);
    layout->addWidget(CheckBox_cursor_asseY);
    auto* grid = new QGridLayout;
    int row = 0;
    std::array<std::array<QLabel*, 3>, 4> values{};
    for (int k = 0; k < 4; ++k) {
        Shape_cursor[k] = disc(tab);
        Panel_cursor_nome[k] = new QLabel(tab);
        grid->addWidget(Shape_cursor[k], row, 0);
        grid->addWidget(Panel_cursor_nome[k], row++, 1);
        for (int i = 0; const char* caption : {"y1:", "y2:", "dy:"}) {
            grid->addWidget(new QLabel(QLatin1String(caption), tab), row, 0);
            values[k][i] = readout(tab);
            grid->addWidget(values[k][i++], row++, 1);
        }
    }
    layout->addLayout(grid);
    CheckBox_cursor_asseT = new QCheckBox(tab);
    layout->addWidget(CheckBox_cursor_asseT);
    auto* time_grid = new QGridLayout;
    Panel_cursor_time_nome = new QLabel(tab);
    time_grid->addWidget(new QLabel(QStringLiteral("T"), tab), 0, 0);
    time_grid->addWidget(Panel_cursor_time_nome, 0, 1);
    std::array<QLabel*, 3> times{};
    for (int i = 0; const char* caption : {"t1:", "t2:", "dt:"}) {
        time_grid->addWidget(new QLabel(QLatin1String(caption), tab), i + 1, 0);
        times[i] = readout(tab);
        time_grid->addWidget(times[i], i + 1, 1);
        ++i;
    }
    layout->addLayout(time_grid);
    Panel_debug = new QWidget(tab);
    layout->addWidget(Panel_debug);
    layout->addStretch(1);
    connect(CheckBox_cursor_asseY, &QCheckBox::clicked, this, [this] { apply_cursor_boxes(); });
    connect(CheckBox_cursor_asseT, &QCheckBox::clicked, this, [this] { apply_cursor_boxes(); });
    cursor_values_ = values;
    time_values_ = times;
    return tab;
}

QWidget* TForm_Oscx::build_scale_tab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    for (int k = 0; k < 4; ++k) {
        auto* panel = new QFrame(tab);
        panel->setFrameShape(QFrame::StyledPanel);
        auto* grid = new QGridLayout(panel);
        grid->setContentsMargins(2, 2, 2, 2);
        Shape_scala[k] = disc(panel);
        Panel_scala_nome[k] = new QLabel(panel);
        RadioButton_scala_aut[k] = new QRadioButton(panel);
        RadioButton_scala_fix[k] = new QRadioButton(panel);
        Label_scala_max[k] = new QLabel(panel);
        Label_scala_min[k] = new QLabel(panel);
        Memo_scala_max[k] = new_number_memo(panel);
        Memo_scala_min[k] = new_number_memo(panel);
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
        connect(RadioButton_scala_aut[k], &QRadioButton::clicked, this, [this, k] { RadioButton_scalaClick(k, false); });
        connect(RadioButton_scala_fix[k], &QRadioButton::clicked, this, [this, k] { RadioButton_scalaClick(k, true); });
        scope_channel_rec& channel = set_dat.scope.ch[k];
        scale_edits_[k] = std::make_unique<ScaleEdits>(
            reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(&channel) + offsetof(scope_channel_rec, scale_max)),
            reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(&channel) + offsetof(scope_channel_rec, scale_min)),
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
    connect(ComboBox_index_asse_y_left, &QComboBox::activated, this, [this](int index) {
        set_dat.scope.left_axis_channel = static_cast<std::uint8_t>(index);
        scope_chart->view.left_channel = static_cast<std::uint8_t>(index);
        scope_chart->diagram_redraw();
    });
    connect(ComboBox_index_asse_y_right, &QComboBox::activated, this, [this](int index) {
        set_dat.scope.right_axis_channel = static_cast<std::uint8_t>(index);
        scope_chart->view.right_channel = static_cast<std::uint8_t>(index);
        scope_chart->diagram_redraw();
    });
    connect(PageControl_scope, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            for (int k = 0; k < 4; ++k)
                refresh_scale_bounds(k);
        else if (index == 2) {
            refresh_trigger_range_bounds();
            level_readouts();
        }
    });
    return tab;
}

QWidget* TForm_Oscx::build_trigger_tab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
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
    Panel_time_data_set = readout(tab);
    buffer_row->addWidget(Panel_buffer);
    buffer_row->addWidget(Panel_time_data_set, 1);
    layout->addLayout(buffer_row);
    ScrollBar_time_data_set = new QScrollBar(Qt::Horizontal, tab);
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
    Panel_trigger_y_asse_percent = readout(GroupBox_trigger_axis_Y);
    Panel_trigger_y_asse_set_srt = new QLabel(GroupBox_trigger_axis_Y);
    Panel_trigger_y_asse_set = readout(GroupBox_trigger_axis_Y);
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
    Image_time_set = new DrawnImage(tab, QSize(200, 28));
    layout->addWidget(Image_time_set);
    GroupBox_trigger_axis_X = new QGroupBox(tab);
    auto* x_row = new QHBoxLayout(GroupBox_trigger_axis_X);
    Panel_trigger_time_percent = readout(GroupBox_trigger_axis_X);
    Panel_trigger_time_sec = readout(GroupBox_trigger_axis_X);
    x_row->addWidget(Panel_trigger_time_percent);
    x_row->addWidget(Panel_trigger_time_sec);
    layout->addWidget(GroupBox_trigger_axis_X);
    layout->addStretch(1);

    scope_settings& s = set_dat.scope;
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
        flags = (flags & ~trigger_flag::rising) | ((index & 1) ? trigger_flag::rising : 0);
    });
    connect(CheckBox_trigger_dynamic, &QCheckBox::clicked, this, [](bool on) {
        std::uint8_t& flags = set_dat.scope.trigger_flags;
        flags = (flags & ~trigger_flag::dynamic) | (on ? trigger_flag::dynamic : 0);
    });
    connect(CheckBox_trigger_show, &QCheckBox::clicked, this, [this](bool on) {
        std::uint8_t& flags = set_dat.scope.trigger_flags;
        flags = (flags & ~trigger_flag::level_line) | (on ? trigger_flag::level_line : 0);
        scope_chart->show_trigger = on ? 1 : 0;
        scope_chart->diagram_redraw();
    });
    connect(ScrollBar_time_data_set, &QScrollBar::actionTriggered, this,
            [this] { ScrollBar_time_data_setChange(ScrollBar_time_data_set->sliderPosition()); });
    auto drag_allowed = [] { return set_dat.scope.trigger_mode != mode_rolling; };
    Image_trigger_asse_y->mouse_down = [this, drag_allowed](QPoint at) {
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

QWidget* TForm_Oscx::build_bottom()
{
    auto* bottom = new QWidget(this);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    PanelOscxStb = new QWidget(bottom);
    PanelOscxStb->setMinimumHeight(22);
    row->addWidget(PanelOscxStb, 1);
    Image_trigger_state = new DrawnImage(bottom, QSize(170, 22));
    Image_buf_cmp = new DrawnImage(bottom, QSize(100, 22));
    Image_stato_cmp = new DrawnImage(bottom, QSize(40, 22));
    for (DrawnImage* image : {Image_trigger_state, Image_buf_cmp, Image_stato_cmp}) {
        image->setFixedSize(image->image.size());
        row->addWidget(image);
    }
    return bottom;
}

// ---- showing, texts, settings --------------------------------------------------------

void TForm_Oscx::FormShow()
{
    Panel_debug->hide();
    PageControl_scope->setCurrentWidget(TabSheet_cursori);
    oscx_set_language();
    apply_scope_settings();
    for (int k = 0; k < 4; ++k) {
        scope_chart->readout_y1[k] = cursor_values_[k][0];
        scope_chart->readout_y2[k] = cursor_values_[k][1];
        scope_chart->readout_dy[k] = cursor_values_[k][2];
    }
    scope_chart->readout_t1 = time_values_[0];
    scope_chart->readout_t2 = time_values_[1];
    scope_chart->readout_dt = time_values_[2];
    apply_cursor_boxes();
    capture_image_state = capture_shown_none;
    capture_bar_shown = 0xFFFF;
    paint_cmp_state();
    paint_trigger_state(true);
    update_enables();
    Timer_monitor.start();
    Timer_diagramx.start();
}

void TForm_Oscx::oscx_set_language()
{
    using namespace oscx_text;
    setWindowTitle(lang(caption));
    Menu_File->setTitle(lang(file));
    Menu_open->setText(lang(open));
    Menu_Save->setText(lang(save));
    Menu_Chiudi->setText(lang(oscx_text::close));
    Menu_Comandi->setTitle(lang(commands));
    Menu_Printx->setTitle(lang(print));
    Menu_Stampa->setText(lang(print));
    Menu_AnteprimadiStampa->setText(lang(preview));
    Menu_Retrigger->setText(lang(retrigger));
    Menu_forza_trigger->setText(lang(force));
    Menu_Impostazioni->setTitle(lang(settings));
    Menu_ImpostaCanali->setText(lang(channels));
    Menu_Regolatori->setText(lang(regulators));
    Menu_unzoom->setText(lang(unzoom));
    Menu_clear->setText(lang(clear));
    Menu_cmp_start->setText(lang(start));
    Menu_cmp_start->setToolTip(lang(start_hint));
    Menu_cmp_stop->setText(lang(stop));
    Menu_cmp_stop->setToolTip(lang(stop_hint));
    for (int k = 0; k < 4; ++k) {
        SpeedButton_CH[k]->setToolTip(lang(show_channel));
        SpeedButton_color_CH[k]->setToolTip(lang(change_colour));
        RadioButton_scala_aut[k]->setText(lang(automatic));
        RadioButton_scala_fix[k]->setText(lang(fixed));
        Label_scala_max[k]->setText(lang(max));
        Label_scala_min[k]->setText(lang(min));
    }
    PageControl_scope->setTabText(0, lang(cursors_tab));
    PageControl_scope->setTabText(1, lang(scale_tab));
    PageControl_scope->setTabText(2, lang(trigger_tab));
    CheckBox_cursor_asseY->setText(lang(cursors_y));
    CheckBox_cursor_asseT->setText(lang(cursors_t));
    Panel_cursor_time_nome->setText(lang(oscx_text::time));
    Panel_left_axis->setText(lang(left_axis));
    Panel_right_axis->setText(lang(right_axis));

    Panel_trigger_type->setText(lang(type));
    Panel_trigger_pendenza->setText(lang(slope));
    CheckBox_trigger_dynamic->setText(lang(dynamic));
    CheckBox_trigger_show->setText(lang(show_trigger));
    Panel_buffer->setText(lang(buffer));
    GroupBox_trigger_axis_X->setTitle(lang(axis_x));
    GroupBox_trigger_axis_Y->setTitle(lang(axis_y));
    Panel_trigger_y_max->setText(lang(max));
    Panel_trigger_y_min->setText(lang(min));
    Panel_trigger_y_asse_percent_str->setText(lang(set) + QStringLiteral(" [%]"));
    Panel_trigger_y_asse_set_srt->setText(lang(set));
    ComboBox_trigger_type->clear();
    for (const Text4& name : mode_names)
        ComboBox_trigger_type->addItem(lang(name));
    ComboBox_trigger_type->setCurrentIndex(set_dat.scope.trigger_mode < 3 ? set_dat.scope.trigger_mode : 0);
    ComboBox_trigger_pendenza->clear();
    ComboBox_trigger_pendenza->addItems({lang(falling), lang(rising)});
    ComboBox_trigger_pendenza->setCurrentIndex((set_dat.scope.trigger_flags & trigger_flag::rising) ? 1 : 0);
}

void TForm_Oscx::apply_scope_settings()
{
    scope_settings& s = set_dat.scope;
    const std::uint8_t allowed = service_access_open() ? 26 : 24;
    for (scope_channel_rec& channel : s.ch)
        if (channel.variable >= allowed)
            channel.variable = 0;
    scope_chart->period = (s.period_index + 1) * 0.001;

    const QStringList channel_items{QStringLiteral("CH 1"), QStringLiteral("CH 2"), QStringLiteral("CH 3"),
                                    QStringLiteral("CH 4")};
    for (QComboBox* list : {ComboBox_index_asse_y_left, ComboBox_index_asse_y_right, ComboBox_trigger_ch}) {
        list->clear();
        list->addItems(channel_items);
    }
    ComboBox_index_asse_y_left->setCurrentIndex(s.left_axis_channel & 3);
    ComboBox_index_asse_y_right->setCurrentIndex(s.right_axis_channel & 3);
    scope_chart->view.left_channel = s.left_axis_channel & 3;
    scope_chart->view.right_channel = s.right_axis_channel & 3;

    for (int k = 0; k < 4; ++k) {
        const scope_channel_rec& channel = s.ch[k];
        diagram_channel& shown = scope_chart->view.channel[k];
        shown.name = signal_name(channel.variable);
        shown.unit = signal_unit(channel.variable);
        shown.fixed = (channel.flags & 2) ? 1 : 0;
        shown.fixed_max = scaled(channel.scale_max, channel.decimals);
        shown.fixed_min = scaled(channel.scale_min, channel.decimals);
        scope_chart->colour[k] = channel.colour;

        const bool visible = (channel.flags & 1) != 0;
        SpeedButton_CH[k]->setChecked(visible);
        scope_chart->diagram_show_channel(visible ? 1 : 0, static_cast<std::uint8_t>(k));
        paint_disc(Shape_color_CH[k], channel.colour);
        Panel_nome_CH[k]->setText(shown.name);

        const QString title = shown.name + QStringLiteral(" [") + shown.unit + QStringLiteral("]");
        Panel_cursor_nome[k]->setText(title);
        paint_disc(Shape_cursor[k], channel.colour);
        Panel_scala_nome[k]->setText(title);
        paint_disc(Shape_scala[k], channel.colour);
        const bool fixed = shown.fixed != 0;
        (fixed ? RadioButton_scala_fix[k] : RadioButton_scala_aut[k])->setChecked(true);
        set_scale_group_enabled(fixed, Label_scala_max[k], Memo_scala_max[k], UpDown_scala_max[k], Label_scala_min[k],
                                Memo_scala_min[k], UpDown_scala_min[k]);
        refresh_scale_bounds(k);
    }

    ComboBox_trigger_ch->setCurrentIndex(s.trigger_channel & 3);
    scope_chart->trigger_channel = s.trigger_channel & 3;
    Panel_trigger_ch->setText(QStringLiteral("CH [") + signal_unit(s.ch[s.trigger_channel & 3].variable)
                              + QStringLiteral("]"));
    CheckBox_trigger_show->setChecked((s.trigger_flags & trigger_flag::level_line) != 0);
    CheckBox_trigger_dynamic->setChecked((s.trigger_flags & trigger_flag::dynamic) != 0);
    ComboBox_trigger_pendenza->setCurrentIndex((s.trigger_flags & trigger_flag::rising) ? 1 : 0);
    ComboBox_trigger_type->setCurrentIndex(s.trigger_mode < 3 ? s.trigger_mode : 0);
    refresh_trigger_range_bounds();
    feed_->settings_changed();
    grey_by_mode();

    ScrollBar_time_data_set->setValue(static_cast<int>(s.window_length));
    Panel_time_data_set->setText(fixed_text(s.window_length * scope_chart->period, 3) + QStringLiteral(" s"));
}

void TForm_Oscx::refresh_scale_bounds(int k)
{
    const scope_channel_rec& channel = set_dat.scope.ch[k];
    const cmp_variable_row& row = cmp_variable[channel.variable < cmp_variable_count ? channel.variable : 0];
    scale_edits_[k]->set_signal_range(row.range_max, row.range_min, channel.decimals);
}

void TForm_Oscx::refresh_trigger_range_bounds()
{
    const scope_settings& s = set_dat.scope;
    const std::uint8_t variable = s.ch[s.trigger_channel & 3].variable;
    const cmp_variable_row& row = cmp_variable[variable < cmp_variable_count ? variable : 0];
    trigger_edits_->set_signal_range(row.range_max, row.range_min, s.trigger_decimals);
}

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

void TForm_Oscx::scale_changed(int k)
{
    const scope_channel_rec& channel = set_dat.scope.ch[k];
    scope_chart->view.channel[k].fixed_max = scaled(channel.scale_max, channel.decimals);
    scope_chart->view.channel[k].fixed_min = scaled(channel.scale_min, channel.decimals);
    scope_chart->diagram_set_auto();
}

void TForm_Oscx::trigger_range_changed()
{
    feed_->settings_changed();
    level_readouts();
    scope_chart->view.automatic = 1;
    scope_chart->diagram_redraw();
}

void TForm_Oscx::apply_cursor_boxes()
{
    const bool levels = CheckBox_cursor_asseY->isChecked();
    const bool times = CheckBox_cursor_asseT->isChecked();
    scope_chart->show_level_cursors = levels ? 1 : 0;
    scope_chart->show_time_cursors = times ? 1 : 0;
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
    scope_chart->diagram_redraw();
}

void TForm_Oscx::BitBtn_channels_setClick()
{
    TForm_Oscx_Set dialog(this);
    const bool ok = run_dialog(dialog) == QDialog::Accepted;
    if (ok && std::memcmp(&scope_set_edit, &set_dat.scope, sizeof(scope_settings)) != 0) {
        for (int k = 0; k < 4; ++k) {
            const scope_channel_rec& live = set_dat.scope.ch[k];
            scope_channel_rec& edited = scope_set_edit.ch[k];
            if (edited.variable == live.variable) {
                edited.scale_max = live.scale_max;
                edited.scale_min = live.scale_min;
                edited.decimals = live.decimals;
            }
        }
        set_dat.scope = scope_set_edit;
        apply_scope_settings();
        reset_trigger_range();
        scope_chart->period = (set_dat.scope.period_index + 1) * 0.001;
        scope_chart->diagram_reset();
        scope_chart->diagram_redraw();
        draw_time_scale();
    }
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

void TForm_Oscx::BitBtn_unzoomClick()
{
    scope_chart->view.automatic = 1;
    scope_chart->diagram_redraw();
}

void TForm_Oscx::BitBtn_saveClick()
{
    oscx_save_chart(this, *scope_chart, set_dat.scope);
}

void TForm_Oscx::SpeedButton_CHClick(int k)
{
    const bool down = SpeedButton_CH[k]->isChecked();
    std::uint8_t& flags = set_dat.scope.ch[k].flags;
    flags = (flags & ~1u) | (down ? 1u : 0u);
    scope_chart->diagram_show_channel(down ? 1 : 0, static_cast<std::uint8_t>(k));
}

void TForm_Oscx::SpeedButton_color_CHClick(int k)
{
    const QColor chosen = QColorDialog::getColor(bgr_color(set_dat.scope.ch[k].colour), this);
    if (!chosen.isValid())
        return;
    set_dat.scope.ch[k].colour = std::uint32_t(chosen.blue()) << 16 | std::uint32_t(chosen.green()) << 8
        | std::uint32_t(chosen.red());
    channel_colour_changed(k);
}

void TForm_Oscx::channel_colour_changed(int k)
{
    const std::uint32_t colour = set_dat.scope.ch[k].colour;
    for (QLabel* shape : {Shape_color_CH[k], Shape_cursor[k], Shape_scala[k]})
        paint_disc(shape, colour);
    scope_chart->colour[k] = colour;
    scope_chart->diagram_redraw();
}

void TForm_Oscx::RadioButton_scalaClick(int k, bool fixed)
{
    (fixed ? RadioButton_scala_fix[k] : RadioButton_scala_aut[k])->setChecked(true);
    std::uint8_t& flags = set_dat.scope.ch[k].flags;
    flags = (flags & ~2u) | (fixed ? 2u : 0u);
    scope_chart->view.channel[k].fixed = fixed ? 1 : 0;
    scope_chart->diagram_set_auto();
    set_scale_group_enabled(fixed, Label_scala_max[k], Memo_scala_max[k], UpDown_scala_max[k], Label_scala_min[k],
                            Memo_scala_min[k], UpDown_scala_min[k]);
}

void TForm_Oscx::ComboBox_trigger_typeChange(int index)
{
    feed_->change_trigger_mode(static_cast<std::uint8_t>(index));
    grey_by_mode();
}

void TForm_Oscx::ComboBox_trigger_chChange(int index)
{
    set_dat.scope.trigger_channel = static_cast<std::uint8_t>(index);
    scope_chart->trigger_channel = static_cast<std::uint8_t>(index);
    Panel_trigger_ch->setText(QStringLiteral("CH [") + signal_unit(set_dat.scope.ch[index & 3].variable)
                              + QStringLiteral("]"));
    reset_trigger_range();
    scope_chart->diagram_redraw();
}

void TForm_Oscx::ScrollBar_time_data_setChange(int position)
{
    set_dat.scope.window_length = static_cast<std::uint32_t>(position);
    Panel_time_data_set->setText(fixed_text(position * scope_chart->period, 3) + QStringLiteral(" s"));
    scope_chart->view.automatic = 1;
    feed_->settings_changed();
    draw_time_scale();
}

// ---- trigger tab -----------------------------------------------------------------------

void TForm_Oscx::grey_by_mode()
{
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
    scope_chart->show_trigger = trigger && (set_dat.scope.trigger_flags & trigger_flag::level_line) ? 1 : 0;
    scope_chart->diagram_redraw();
    draw_time_scale();
    draw_level_scale();
}

void TForm_Oscx::level_readouts()
{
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
    const int h = image.height() - 24;
    {
        Canvas canvas(image);
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(8);
        canvas.set_font(font);
        canvas.set_font_color(trigger ? color_navy : color_grey);
        canvas.clear_brush();
        canvas.text_out(12, 0, lang(oscx_text::max));
        canvas.text_out(12, 12 + h, lang(oscx_text::min));
        canvas.set_pen(color_black);
        canvas.line({5, 12}, {5, 12 + h});
        const int n = h / 10;
        for (int i = 0; i <= n && n > 0; ++i) {
            const int y = 12 + int(i * double(h) / n);
            canvas.line({i == 0 || i == n ? 3 : 5, y}, {9, y});
        }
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
        canvas.line({8, 4}, {8, 24});
        canvas.line({8 + w, 4}, {8 + w, 24});
        const int left = int((image.width() - 17) * set_dat.scope.trigger_time_fraction);
        const QPoint upper[4] = {{left, 4}, {left + 16, 4}, {left + 8, 14}, {left, 4}};
        const QPoint lower[3] = {{left + 8, 14}, {left + 16, 24}, {left, 24}};
        canvas.set_brush(trigger ? color_yellow : color_white);
        canvas.polygon(upper);
        canvas.set_brush(trigger ? color_red : color_grey);
        canvas.polygon(lower);
    }
    Image_time_set->show_image();
    feed_->settings_changed();
    const scope_settings& s = set_dat.scope;
    scope_chart->pretrigger = feed_->pretrigger();
    Panel_trigger_time_percent->setText(fixed_text(100.0 * s.trigger_time_fraction, 1) + QStringLiteral(" %"));
    Panel_trigger_time_sec->setText(fixed_text(feed_->pretrigger_time(), 3) + QStringLiteral(" s"));
}

void TForm_Oscx::level_drag(QPoint at)
{
    const int h = Image_trigger_asse_y->image.height() - 24;
    float fraction = 0.0f;
    if (at.y() <= 12)
        fraction = 1.0f;
    else if (at.y() < 12 + h)
        fraction = float(12 + h - at.y()) / float(h);
    set_dat.scope.trigger_level_fraction = fraction;
    feed_->settings_changed();
    scope_chart->trigger_level = feed_->trigger_level();
    draw_level_scale();
    scope_chart->diagram_redraw();
}

void TForm_Oscx::time_drag(QPoint at)
{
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
    overflow_prompt_open = true;
    feed_->buffer_overflow_question([this] {
        return show_message({this, QMessageBox::Warning, text_now(text_attention), lang(oscx_text::overflow_question),
                             QMessageBox::Yes | QMessageBox::No})
            == QMessageBox::Yes;
    });
    overflow_prompt_open = false;
    repaint_indicators();
}

void TForm_Oscx::Timer_monitorTimer()
{
    const bool ready = oscx_drive_ready();
    if (!ready) {
        link_seen = false;
    } else {
        if (capture_on.load() != 0 && !link_flags.C.test(flag_c::scope_configured) && !link_seen)
            feed_->cmp_start(); // the link came back: the capture carries on by itself
        link_seen = true;
    }
    update_enables();
    paint_cmp_state();
}

void TForm_Oscx::set_enabled(QAction* action, bool enabled)
{
    if (action->isEnabled() != enabled)
        action->setEnabled(enabled);
}

void TForm_Oscx::update_enables()
{
    const bool ready = oscx_drive_ready();
    const bool capturing = ready && capture_on.load() != 0;
    set_enabled(Menu_cmp_start, ready && !capturing);
    set_enabled(Menu_cmp_stop, capturing);
    set_enabled(Menu_ImpostaCanali, !capturing);
    set_enabled(Menu_Retrigger,
                capturing && set_dat.scope.trigger_mode == mode_one_shot && feed_->trigger_state() == trigger_done);
    set_enabled(Menu_forza_trigger, capturing);
    set_enabled(Menu_Regolatori, ready);
}

void TForm_Oscx::paint_cmp_state()
{
    const std::uint32_t now = tick_ms();
    bool toggled = false;
    if (now - blink_tick > 500) {
        oscx_blink = !oscx_blink;
        blink_tick = now;
        toggled = true;
        const std::uint8_t mode = set_dat.scope.trigger_mode;
        if (mode == mode_automatic || (mode == mode_one_shot && feed_->trigger_state() != trigger_done)
            || (capture_status.load() & capture_bit::ended)) {
            paint_trigger_state(false);
            stbar->paint_all();
        }
    }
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
        capture_bar_shown = average;
        capture_bar = static_cast<std::uint16_t>(average);
        draw_buffer_bar(Image_buf_cmp->image, average, overflow);
        Image_buf_cmp->show_image();
    }
    if (overflow && !Timer_buffer_overflow.isActive() && !overflow_prompt_open)
        Timer_buffer_overflow.start();
}

void TForm_Oscx::paint_trigger_state(bool blink_override)
{
    draw_trigger_state(Image_trigger_state->image, set_dat.scope.trigger_mode, feed_->trigger_state(), oscx_link_up(),
                       capture_on.load() != 0, oscx_blink || blink_override);
    Image_trigger_state->show_image();
}

void TForm_Oscx::language_changed()
{
    capture_image_state = capture_shown_none;
    capture_bar_shown = 0xFFFF;
    oscx_set_language();
    paint_cmp_state();
    paint_trigger_state(true);
    apply_scope_settings();
}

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
    scope_chart->diagram_redraw();
}

scope_marks TForm_Oscx::marks() const
{
    return {scope_chart->view.kept, scope_chart->pretrigger, scope_chart->trigger_level};
}

void TForm_Oscx::set_marks(const scope_marks& marks)
{
    scope_chart->view.kept = marks.kept;
    scope_chart->pretrigger = marks.pretrigger;
    scope_chart->trigger_level = marks.trigger_level;
}

void TForm_Oscx::state_changed()
{
    repaint_indicators();
}

// ---- closing -----------------------------------------------------------------------------

void TForm_Oscx::release_generator()
{
    waveg_enable = 0;
    publish_waveg_settings();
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
    link_flags.C.clear(flag_c::scope_configured);
    if (generator_active())
        release_generator();
    destroy_oscx_pid(); // it releases what it forced
    Timer_monitor.stop();
    Timer_diagramx.stop();
    Timer_buffer_overflow.stop();
    if (generator_active())
        release_generator();
    if (save_set_dat())
        show_message({this, QMessageBox::Warning, text_now(text_attention), text_now(text_write_failed),
                      QMessageBox::Ok});
    event->accept();
}

// ---- the main window's side ----------------------------------------------------------------

void open_oscx()
{
    if (Form_Oscx == nullptr)
        Form_Oscx = new TForm_Oscx;
    Form_Oscx->show();
    Form_Oscx->raise();
    Form_Oscx->activateWindow();
    refresh_current_page(image_live);
}

void install_oscx_hooks()
{
    main_hooks.open_oscx = open_oscx;
    main_hooks.oscx_set_language = [] {
        if (Form_Oscx != nullptr)
            Form_Oscx->language_changed();
    };
    main_hooks.close_oscx = [] {
        if (Form_Oscx == nullptr)
            return false;
        for (TForm_Oscx_Set* dialog : Form_Oscx->findChildren<TForm_Oscx_Set*>())
            dialog->reject();
        Form_Oscx->close();
        return true;
    };
}
