/*
 * Runs the dialog that edits a cam table through a grid of points, a graph and a set of range
 * fields for curves. The constructor builds the widgets and ties them to their handlers; showEvent
 * then calls FormShow, which takes the table, applies the stored settings, fills grid and graph,
 * and at the end sets ready and starts the timer. Grid row r stands for point r - 1. The table is
 * held in cam_edit and the graph's settings in set_dat, both outside the form. Closing passes
 * through done, which can keep the dialog open.
 */
#include "cam/form_camx.h"

#include "app/data_editor_status.h"
#include "app/data_file_messages.h"
#include "app/modal.h"
#include "cam/cam_graph_settings.h"
#include "cam/cam_grid_delegate.h"
#include "cam/camx_texts.h"
#include "cam/camx_print.h"
#include "cam/cmxgraph.h"
#include "scope/oscx_controls.h"
#include "scope/oscx_texts.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "widgets/canvas.h"
#include "widgets/center_on_screen.h"
#include "widgets/onoff_label.h"
#include "widgets/scale_edits.h"
#include "widgets/scale_group.h"
#include "widgets/spin_arrows.h"
#include "widgets/stbarx.h"
#include "widgets/status_painters.h"
#include "widgets/text_room.h"
#include "widgets/ui_language.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The table being edited is global and not a member of the form: count_binding keeps the address
// of its num_punti, and the print commands read it directly. It therefore keeps its contents after
// the dialog is gone.
alignas(4) cam_table cam_edit{};
// Together with cam_repaired this decides the third status panel: a modified table shows the
// modified mark even if it was also repaired, and the repair note appears when cam_modified is 0
// and cam_repaired is not.
std::uint8_t cam_modified = 0;
std::uint8_t cam_repaired = 0;

namespace {

constexpr int client_width = 805;
constexpr int client_height = 590;
// A lower limit for the right-hand side: build_right_side takes a larger width when the widgets
// need more than 210 pixels.
constexpr int right_width = 210;

// The repair note is the special case here. With cam_modified set, or with neither flag set, the
// work goes to draw_modified_mark, which is told whether the mark is on and so also handles the
// plain state.
QString paint_cam_modified(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    const CanvasRect rect = stbar_text_rect(panels[index]);
    if (cam_modified != 0 || cam_repaired == 0)
        return draw_modified_mark(canvas, rect, cam_modified != 0);
    const QString text = text_now(camx_text::repaired);
    canvas.set_brush(color_button_face);
    canvas.set_bold(true);
    canvas.set_font_color(color_navy);
    draw_text_rect(canvas, rect, align_centre, text);
    return text;
}

// The mark, or the bold note that the table was repaired.
int cam_modified_room(Canvas& canvas)
{
    // Bold has to be set before measuring, because paint_cam_modified draws the note in bold and
    // bold text is wider.
    canvas.set_bold(true);
    int repaired = 0;
    // The widest of the four languages counts, so the room still suffices after the language
    // changes.
    for (int language = 0; language < 4; ++language)
        repaired = std::max(repaired, canvas.text_width(text_in(camx_text::repaired, language)));
    return std::max(modified_mark_room(canvas), centred_text_room(repaired));
}

// The third panel also names a function for the room it needs, since its text can be a translated
// note; the other two give a width and a painter.
const stbar_panel camx_status_panels[] = {
    {130, paint_com_state_short}, {140, paint_drive_state_short}, {100, paint_cam_modified, cam_modified_room}};

QString lang(const Text4& text)
{
    return text_now(text);
}


QLabel* readout(QWidget* parent, const char* name)
{
    QLabel* label = readout_panel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QLabel* caption_panel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QLineEdit* named_memo(QWidget* parent, const char* name)
{
    QLineEdit* memo = new_number_memo(parent);
    memo->setObjectName(QLatin1String(name));
    return memo;
}

SpinArrows* named_arrows(QWidget* parent, const char* name)
{
    auto* arrows = new SpinArrows(parent);
    arrows->setObjectName(QLatin1String(name));
    return arrows;
}

QToolButton* tool_button(QWidget* parent, const char* name, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(icon));
    // A value typed but not yet confirmed stays in its field while a tool
    // button is pressed; the commands take it first.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// ---- building ------------------------------------------------------------------

TForm_Camx::TForm_Camx(QWidget* parent, std::uint8_t set)
    : QDialog(parent)
    , set_(set)
    , count_binding(&cam_edit.num_punti, 256, 16, 0)
    , start_binding(&range_.start, 255, 0, 0)
    , inter_binding(&range_.inter, 255, 0, 0)
    , end_binding(&range_.end, 255, 0, 0)
    , start_value_binding(&range_.start_value, 65535, 0, 0)
    , inter_value_binding(&range_.inter_value, 65535, 0, 0)
    , end_value_binding(&range_.end_value, 65535, 0, 0)
{
    setObjectName(QStringLiteral("Form_Camx"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // The menu comes before the tool bar because build_tool_bar connects the print and preview
    // buttons to actions that build_menu creates.
    build_menu();
    layout->setMenuBar(MainMenu1);

    auto* middle = new QHBoxLayout;
    auto* Panel_Cammx = new QWidget(this);
    Panel_Cammx->setObjectName(QStringLiteral("Panel_Cammx"));
    auto* left = new QVBoxLayout(Panel_Cammx);
    left->setContentsMargins(0, 0, 0, 0);
    build_tool_bar();
    left->addWidget(ToolBar_uno);
    // An empty strip between the tool bar and the graph; FormShow hides it at opening.
    Panel_debug = new QWidget(Panel_Cammx);
    Panel_debug->setObjectName(QStringLiteral("Panel_debug"));
    left->addWidget(Panel_debug);
    Panel_graph = new QWidget(Panel_Cammx);
    Panel_graph->setObjectName(QStringLiteral("Panel_graph"));
    // The stretch of 1 gives spare height to the graph, while the tool bar above keeps its own.
    left->addWidget(Panel_graph, 1);
    middle->addWidget(Panel_Cammx, 1);
    middle->addWidget(build_right_side());
    layout->addLayout(middle, 1);

    PanelCamxStb = new QWidget(this);
    PanelCamxStb->setObjectName(QStringLiteral("PanelCamxStb"));
    // The height follows the dialog's font, so the status texts are not cut when the font is
    // larger.
    PanelCamxStb->setFixedHeight(stbar_height(font()));
    layout->addWidget(PanelCamxStb);
    resize(client_width, client_height);

    // Channel 0 carries the straight lines and channel 1 the cubic curve. Two channels stay under
    // the limit at which cmxgraph_new returns null, so the result is used without a test. A table
    // of 256 points takes 255 * 20 + 1 = 5101 slots, well inside the capacity.
    graph = CMxGraph::cmxgraph_new(Panel_graph, 2, cam_graph_capacity);
    // A point pressed or dragged in the graph comes back to the form through these two calls. The
    // graph calls them from its mouse handling; cmxgraph_select_punto and cmxgraph_change_punto do
    // not, so the form can use those without being called back.
    graph->on_select = [this](std::uint32_t index) { camx_on_graph_select(index); };
    graph->on_value = [this](std::uint16_t value, std::uint32_t index) { camx_on_graph_value(value, index); };
    stbar = new Stbarx(PanelCamxStb, camx_status_panels, true);

    // The timer is set up here but not started; FormShow starts it once table, grid and graph are
    // filled. At 2 ms a precise timer is asked for.
    Timer_monitor.setTimerType(Qt::PreciseTimer);
    Timer_monitor.setInterval(2);
    connect(&Timer_monitor, &QTimer::timeout, this, &TForm_Camx::Timer_monitorTimer);
}

TForm_Camx::~TForm_Camx()
{
    // A field that still has the focus hands its exit to its binding, which
    // must then still exist.
    ready = false;
    Timer_monitor.stop();
    // The bindings are members and go before the QDialog base deletes its child widgets. Clearing
    // the focus now makes the field's exit happen while its binding is still there, and with ready
    // already false.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

void TForm_Camx::build_menu()
{
    MainMenu1 = new QMenuBar(this);
    // Makes an action owned by the form and connects it with the form as context, so the
    // connection ends with the form. The handler may be a member function or a lambda, which is
    // why the parameter is auto.
    auto action = [this](const char* name, auto handler) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    Menu_open = action("Menu_open", &TForm_Camx::BitBtn_openClick);
    Menu_Save = action("Menu_Save", &TForm_Camx::BitBtn_saveClick);
    // QDialog::reject ends in done, so closing from the menu goes through the same checks as the
    // other ways of closing.
    Menu_Chiudi = action("Menu_Chiudi", &QDialog::reject);
    // The last argument tells the two commands apart: 1 for the preview, 0 for printing.
    Menu_AnteprimadiStampa = action("Menu_AnteprimadiStampa", [this] { camx_print_command(this, cam_edit, *graph, 1); });
    Menu_Stampa = action("Menu_Stampa", [this] { camx_print_command(this, cam_edit, *graph, 0); });
    Menu_ColorePuntoSelezione1 = action("Menu_ColorePuntoSelezione1", &TForm_Camx::Menu_ColorePuntoSelezione1Click);
    Menu_ColorePuntiIntervallo1 =
        action("Menu_ColorePuntiIntervallo1", &TForm_Camx::Menu_ColorePuntiIntervallo1Click);

    Menu_File = MainMenu1->addMenu(QStringLiteral("File"));
    Menu_File->addActions({Menu_open, Menu_Save});
    Menu_File->addSeparator();
    Menu_File->addAction(Menu_Chiudi);
    // This title and the next stay empty until camx_set_language fills them; File is given here
    // because it is the same in every language.
    Menu_Printx = MainMenu1->addMenu(QString());
    Menu_Printx->addActions({Menu_AnteprimadiStampa, Menu_Stampa});
    Menu_Option = MainMenu1->addMenu(QString());
    Menu_Option->addActions({Menu_ColorePuntoSelezione1, Menu_ColorePuntiIntervallo1});
}

void TForm_Camx::build_tool_bar()
{
    ToolBar_uno = new QToolBar(this);
    ToolBar_uno->setObjectName(QStringLiteral("ToolBar_uno"));
    ToolBar_uno->setIconSize(QSize(16, 16)); // every button fits beside the right-hand panel
    BitBtn_open = tool_button(ToolBar_uno, "BitBtn_open", QStyle::SP_DialogOpenButton);
    BitBtn_save = tool_button(ToolBar_uno, "BitBtn_save", QStyle::SP_DialogSaveButton);
    BitBtn_cam_load = tool_button(ToolBar_uno, "BitBtn_cam_load", QStyle::SP_BrowserReload);
    BitBtn_print = tool_button(ToolBar_uno, "BitBtn_print", QStyle::SP_FileIcon);
    BitBtn_preview = tool_button(ToolBar_uno, "BitBtn_preview", QStyle::SP_FileDialogContentsView);
    BitBtn_unzoom = tool_button(ToolBar_uno, "BitBtn_unzoom", QStyle::SP_ArrowBack);
    // Built without tool_button because it carries a text, set from onoff_text, in place of an
    // icon. It still has to refuse the focus, so that a value being typed stays in its field.
    SpeedButton_points_show = new QToolButton(ToolBar_uno);
    SpeedButton_points_show->setObjectName(QStringLiteral("SpeedButton_points_show"));
    SpeedButton_points_show->setCheckable(true);
    SpeedButton_points_show->setFocusPolicy(Qt::NoFocus);
    BitBtn_cam_send = tool_button(ToolBar_uno, "BitBtn_cam_send", QStyle::SP_DriveHDIcon);

    ToolBar_uno->addWidget(BitBtn_open);
    ToolBar_uno->addWidget(BitBtn_save);
    // addWidget returns the action that stands for the button in the bar. Visibility has to be
    // switched on that action, not on the button, so it is kept here, and the send button's is
    // kept below, for FormShow.
    cam_load_action = ToolBar_uno->addWidget(BitBtn_cam_load);
    ToolBar_uno->addSeparator();
    ToolBar_uno->addWidget(BitBtn_print);
    ToolBar_uno->addWidget(BitBtn_preview);
    ToolBar_uno->addSeparator();
    ToolBar_uno->addWidget(BitBtn_unzoom);
    ToolBar_uno->addWidget(SpeedButton_points_show);
    ToolBar_uno->addSeparator();
    ToolBar_uno->addWidget(build_channel_panel(0));
    ToolBar_uno->addWidget(build_channel_panel(1));
    ToolBar_uno->addSeparator();
    cam_send_action = ToolBar_uno->addWidget(BitBtn_cam_send);

    connect(BitBtn_open, &QToolButton::clicked, this, &TForm_Camx::BitBtn_openClick);
    connect(BitBtn_save, &QToolButton::clicked, this, &TForm_Camx::BitBtn_saveClick);
    // Print and preview buttons trigger the menu's actions, so button and menu item run one and
    // the same command.
    connect(BitBtn_print, &QToolButton::clicked, Menu_Stampa, &QAction::trigger);
    connect(BitBtn_preview, &QToolButton::clicked, Menu_AnteprimadiStampa, &QAction::trigger);
    connect(BitBtn_cam_load, &QToolButton::clicked, this, &TForm_Camx::BitBtn_cam_loadClick);
    connect(BitBtn_unzoom, &QToolButton::clicked, this, &TForm_Camx::BitBtn_unzoomClick);
    connect(SpeedButton_points_show, &QToolButton::clicked, this, &TForm_Camx::SpeedButton_points_showClick);
    connect(BitBtn_cam_send, &QToolButton::clicked, this, &TForm_Camx::BitBtn_cam_sendClick);
}

QWidget* TForm_Camx::build_channel_panel(int channel)
{
    auto* panel = new QFrame(ToolBar_uno);
    panel->setObjectName(QStringLiteral("Panel_CH%1").arg(channel));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 1, 2, 1);
    SpeedButton_CAM[channel] = new QToolButton(panel);
    SpeedButton_CAM[channel]->setObjectName(QStringLiteral("SpeedButton_CAM%1").arg(channel));
    SpeedButton_CAM[channel]->setCheckable(true);
    SpeedButton_CAM[channel]->setFocusPolicy(Qt::NoFocus);
    // The button counts from 1 while the channel counts from 0: channel 0 shows CM1 and channel 1
    // shows CM2.
    SpeedButton_CAM[channel]->setText(QStringLiteral("CM%1 ").arg(channel + 1));
    SpeedButton_CAM[channel]->setStyleSheet(QStringLiteral("color:navy;font:bold;font-family:Arial"));
    // colour_button also fills in the disc label, which paint_channel_colour needs later; without
    // it there would be nothing to paint.
    SpeedButton_color_CAM[channel] = colour_button(panel, Shape_color_CAM[channel]);
    SpeedButton_color_CAM[channel]->setObjectName(QStringLiteral("SpeedButton_color_CAM%1").arg(channel));
    Panel_nome_CM[channel] = new QLabel(panel);
    Panel_nome_CM[channel]->setObjectName(QStringLiteral("Panel_nome_CM%1").arg(channel));
    Panel_nome_CM[channel]->setFrameShape(QFrame::Panel);
    Panel_nome_CM[channel]->setFrameShadow(QFrame::Sunken);
    const Text4 names[] = {camx_text::linear, camx_text::cubic};
    // Wide enough for either name in any language, so both panels get the same minimum and the bar
    // keeps its layout when the language changes.
    Panel_nome_CM[channel]->setMinimumWidth(widest_text_width(Panel_nome_CM[channel], in_all_languages(names)));
    row->addWidget(SpeedButton_CAM[channel]);
    row->addWidget(SpeedButton_color_CAM[channel]);
    row->addWidget(Panel_nome_CM[channel], 1);
    // channel is captured by value because the click comes long after this function has returned.
    connect(SpeedButton_CAM[channel], &QToolButton::clicked, this, [this, channel] { SpeedButton_CAMClick(channel); });
    connect(SpeedButton_color_CAM[channel], &QToolButton::clicked, this,
            [this, channel] { SpeedButton_color_CAMClick(channel); });
    return panel;
}

QWidget* TForm_Camx::build_right_side()
{
    auto* Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* count_row = new QHBoxLayout;
    FlowPanel_cam_num_punti = caption_panel(Panel2, "FlowPanel_cam_num_punti");
    Memo_cam_num_punti = named_memo(Panel2, "Memo_cam_num_punti");
    UpDown_cam_num_punti = named_arrows(Panel2, "UpDown_cam_num_punti");
    count_row->addWidget(FlowPanel_cam_num_punti, 1);
    count_row->addWidget(Memo_cam_num_punti);
    count_row->addWidget(UpDown_cam_num_punti);
    layout->addLayout(count_row);

    GroupBox_cam_table = new QGroupBox(Panel2);
    GroupBox_cam_table->setObjectName(QStringLiteral("GroupBox_cam_table"));
    auto* table_layout = new QVBoxLayout(GroupBox_cam_table);
    table_layout->setContentsMargins(2, 2, 2, 2);
    // Starts with a single row; the points begin at row 1, which is why the code below tests for
    // row >= 1.
    StringGrid_cam = new QTableWidget(1, 2, GroupBox_cam_table);
    StringGrid_cam->setObjectName(QStringLiteral("StringGrid_cam"));
    StringGrid_cam->horizontalHeader()->hide();
    StringGrid_cam->verticalHeader()->hide();
    StringGrid_cam->setColumnWidth(0, 30);
    StringGrid_cam->setColumnWidth(1, 131);
    StringGrid_cam->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid_cam->setTabKeyNavigation(true);
    // The editor opens on a key, a click on the current cell or a double
    // click; moving the current cell from the program never takes the focus.
    StringGrid_cam->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                    | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The delegate hands the edited row and its text to commit_cell, so an entry is taken in one
    // place and not from the grid's own change signals.
    StringGrid_cam->setItemDelegate(
        new CamGridDelegate(StringGrid_cam, [this](int row, const QString& text) { commit_cell(row, text); }));
    StringGrid_cam->installEventFilter(this);
    // While ready is false the grid is being filled or positioned, and its cell changes must not
    // count as a choice by the user. Row 0 holds no point and is passed over; row 5 selects point
    // 4.
    connect(StringGrid_cam, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (ready && row >= 1)
            select_point(static_cast<std::uint32_t>(row - 1));
    });
    table_layout->addWidget(StringGrid_cam);
    layout->addWidget(GroupBox_cam_table, 1);

    PageControl_cam = new QTabWidget(Panel2);
    PageControl_cam->setObjectName(QStringLiteral("PageControl_cam"));
    TabSheet_cursori = build_cursor_tab();
    TabSheet_scala = build_scale_tab();
    TabSheet_curve = build_curve_tab();
    PageControl_cam->addTab(TabSheet_cursori, QString());
    PageControl_cam->addTab(TabSheet_scala, QString());
    PageControl_cam->addTab(TabSheet_curve, QString());
    // Connected after the tabs are added, because adding the first one already makes it current
    // and would call this before the form is complete. The tabs are told apart by their widget, so
    // their order can change without touching this code. The scale fields are read again when
    // their tab appears.
    connect(PageControl_cam, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl_cam->currentWidget() == TabSheet_curve)
            curve_tab_shown();
        else if (PageControl_cam->currentWidget() == TabSheet_scala)
            scale_edits->refresh();
    });
    layout->addWidget(PageControl_cam);
    // The tab bar holds its three tabs whole in every language.
    const Text4 tab_texts[] = {oscx_text::cursors_tab, oscx_text::scale_tab, camx_text::curve_tab};
    PageControl_cam->setMinimumWidth(tab_bar_width(PageControl_cam, tab_texts));
    // Measured after the grid and the tabs are in the layout, since their minimum sizes decide the
    // result: a need of 240 gives 240, a need of 180 gives 210.
    Panel2->setFixedWidth(std::max(right_width, Panel2->minimumSizeHint().width()));

    // A new count ends in count_committed, which takes nothing from the pointer and size passed
    // here. The handler is set before setup_edit ties the binding to its field and arrows.
    count_binding.send = [this](const void*, unsigned) {
        count_committed();
        return false;
    };
    count_binding.setup_edit(Memo_cam_num_punti, UpDown_cam_num_punti, FlowPanel_cam_num_punti);
    return Panel2;
}

QWidget* TForm_Camx::build_cursor_tab()
{
    // Made without a parent: addTab in build_right_side hands the page to the tab widget, which
    // then owns it. The other two pages are made in the same way.
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet_cursori"));
    auto* layout = new QVBoxLayout(tab);
    CheckBox_cursor_asseY = new QCheckBox(tab);
    CheckBox_cursor_asseY->setObjectName(QStringLiteral("CheckBox_cursor_asseY"));
    layout->addWidget(CheckBox_cursor_asseY);
    auto* grid = new QGridLayout;
    // Two discs stand before one caption because both curves share the readouts below;
    // paint_channel_colour gives each disc its curve's colour.
    Shape_cursor[0] = colour_disc(tab);
    Shape_cursor[1] = colour_disc(tab);
    auto* discs = new QHBoxLayout;
    discs->addWidget(Shape_cursor[0]);
    discs->addWidget(Shape_cursor[1]);
    Panel_cursor0_nome = caption_panel(tab, "Panel_cursor0_nome");
    grid->addLayout(discs, 0, 0);
    grid->addWidget(Panel_cursor0_nome, 0, 1);
    // These labels are also handed to the graph in FormShow, so they have to exist before the
    // dialog is shown.
    Panel_cursor0_y1 = readout(tab, "Panel_cursor0_y1");
    Panel_cursor0_y2 = readout(tab, "Panel_cursor0_y2");
    Panel_cursor0_dy = readout(tab, "Panel_cursor0_dy");
    int row = 1;
    for (auto [caption, value] : {std::pair{"y1:", Panel_cursor0_y1}, std::pair{"y2:", Panel_cursor0_y2},
                                  std::pair{"dy:", Panel_cursor0_dy}}) {
        grid->addWidget(new QLabel(QLatin1String(caption), tab), row, 0);
        // The caption was placed in the same row just before; row moves on only with the value, so
        // y1, y2 and dy fall in rows 1, 2 and 3 below the heading.
        grid->addWidget(value, row++, 1);
    }
    layout->addLayout(grid);
    CheckBox_cursor_asseX = new QCheckBox(tab);
    CheckBox_cursor_asseX->setObjectName(QStringLiteral("CheckBox_cursor_asseX"));
    layout->addWidget(CheckBox_cursor_asseX);
    auto* x_grid = new QGridLayout;
    Panel_cursor_master_nome = caption_panel(tab, "Panel_cursor_master_nome");
    x_grid->addWidget(new QLabel(QStringLiteral("x"), tab), 0, 0);
    x_grid->addWidget(Panel_cursor_master_nome, 0, 1);
    Panel_cursor_asse_x1 = readout(tab, "Panel_cursor_asse_x1");
    Panel_cursor_asse_x2 = readout(tab, "Panel_cursor_asse_x2");
    Panel_cursor_asse_dx = readout(tab, "Panel_cursor_asse_dx");
    row = 1;
    for (auto [caption, value] : {std::pair{"x1:", Panel_cursor_asse_x1}, std::pair{"x2:", Panel_cursor_asse_x2},
                                  std::pair{"dx:", Panel_cursor_asse_dx}}) {
        x_grid->addWidget(new QLabel(QLatin1String(caption), tab), row, 0);
        x_grid->addWidget(value, row++, 1);
    }
    layout->addLayout(x_grid);
    layout->addStretch(1);
    // clicked comes from the user and not from setChecked, so a program that changes the box has
    // to call apply_cursor_boxes itself, as FormShow does at opening.
    connect(CheckBox_cursor_asseY, &QCheckBox::clicked, this, &TForm_Camx::apply_cursor_boxes);
    connect(CheckBox_cursor_asseX, &QCheckBox::clicked, this, &TForm_Camx::apply_cursor_boxes);
    return tab;
}

QWidget* TForm_Camx::build_scale_tab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet_scala"));
    auto* grid = new QGridLayout(tab);
    Shape_scala[0] = colour_disc(tab);
    Shape_scala[1] = colour_disc(tab);
    Panel_scala_nome = caption_panel(tab, "Panel_scala_nome");
    RadioButton_scala_aut = new QRadioButton(tab);
    RadioButton_scala_aut->setObjectName(QStringLiteral("RadioButton_scala_aut"));
    RadioButton_scala_fix = new QRadioButton(tab);
    RadioButton_scala_fix->setObjectName(QStringLiteral("RadioButton_scala_fix"));
    Panel_scala_cam_max = caption_panel(tab, "Panel_scala_cam_max");
    Panel_scala_cam_min = caption_panel(tab, "Panel_scala_cam_min");
    Memo_scala_cam_max = named_memo(tab, "Memo_scala_cam_max");
    Memo_scala_cam_min = named_memo(tab, "Memo_scala_cam_min");
    UpDown_scala_cam_max = named_arrows(tab, "UpDown_scala_cam_max");
    UpDown_scala_cam_min = named_arrows(tab, "UpDown_scala_cam_min");
    auto* discs = new QHBoxLayout;
    discs->addWidget(Shape_scala[0]);
    discs->addWidget(Shape_scala[1]);
    grid->addLayout(discs, 0, 0);
    grid->addWidget(Panel_scala_nome, 0, 1, 1, 3);
    grid->addWidget(RadioButton_scala_aut, 1, 0, 1, 4);
    grid->addWidget(RadioButton_scala_fix, 2, 0, 1, 4);
    grid->addWidget(Panel_scala_cam_max, 3, 0);
    grid->addWidget(Memo_scala_cam_max, 3, 1, 1, 2);
    grid->addWidget(UpDown_scala_cam_max, 3, 3);
    grid->addWidget(Panel_scala_cam_min, 4, 0);
    grid->addWidget(Memo_scala_cam_min, 4, 1, 1, 2);
    grid->addWidget(UpDown_scala_cam_min, 4, 3);
    grid->setRowStretch(5, 1);
    // Both buttons lead to one handler, with false for automatic and true for fixed.
    connect(RadioButton_scala_aut, &QRadioButton::clicked, this, [this] { RadioButton_scalaClick(false); });
    connect(RadioButton_scala_fix, &QRadioButton::clicked, this, [this] { RadioButton_scalaClick(true); });

    // One pair of limits serves both curves, and it is stored in channel 0's settings;
    // cam_graph_apply_scale then passes it on to the graph. The fields write through pointers made
    // from the channel's start and the member's offset, so both members must be 32 bits wide and
    // the settings must outlive scale_edits.
    cam_graph_channel& channel = set_dat.cam_channel[0];
    scale_edits = std::make_unique<ScaleEdits>(
        reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(&channel) + offsetof(cam_graph_channel, scale_max)),
        reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(&channel) + offsetof(cam_graph_channel, scale_min)),
        scale_edit_controls{Panel_scala_cam_max, Memo_scala_cam_max, UpDown_scala_cam_max, Panel_scala_cam_min,
                            Memo_scala_cam_min, UpDown_scala_cam_min},
        [this] { cam_graph_apply_scale(set_dat, *graph); });
    // The limits are symmetric and cover the whole 32-bit range but for its lowest value,
    // -2147483648.
    scale_edits->set_signal_range(2147483647, -2147483647, 0);
    return tab;
}

void TForm_Camx::build_range_row(QGridLayout* grid, int line, RangeRow& row)
{
    grid->addWidget(row.caption, line, 0);
    grid->addWidget(row.index_memo, line, 1);
    grid->addWidget(row.index_updown, line, 2);
    grid->addWidget(row.value_memo, line, 3);
    grid->addWidget(row.value_updown, line, 4);
    // row is captured by reference and used long after this call, so it must be an element of the
    // member array rows and not a local copy. Its pointers have to be filled in beforehand, as
    // build_curve_tab does.
    row.index_binding->send = [this, &row](const void*, unsigned) {
        range_index_committed(row);
        return false;
    };
    row.value_binding->send = [this, &row](const void*, unsigned) {
        range_value_committed(row);
        return false;
    };
    // Index and value are two bindings with their own field and arrows, but both are given the
    // row's one caption.
    row.index_binding->setup_edit(row.index_memo, row.index_updown, row.caption);
    row.value_binding->setup_edit(row.value_memo, row.value_updown, row.caption);
    // The form itself watches the events of both fields, in the same way as those of the grid.
    row.index_memo->installEventFilter(this);
    row.value_memo->installEventFilter(this);
}

QWidget* TForm_Camx::build_curve_tab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet_curve"));
    auto* layout = new QVBoxLayout(tab);
    auto* enable_row = new QHBoxLayout;
    CheckBox_cam_index_fz_enable = new QCheckBox(tab);
    CheckBox_cam_index_fz_enable->setObjectName(QStringLiteral("CheckBox_cam_index_fz_enable"));
    Panel_dato_cam_index_fz_enable_on_off = caption_panel(tab, "Panel_dato_cam_index_fz_enable_on_off");
    enable_row->addWidget(CheckBox_cam_index_fz_enable, 1);
    enable_row->addWidget(Panel_dato_cam_index_fz_enable_on_off);
    layout->addLayout(enable_row);
    auto* type_row = new QHBoxLayout;
    ComboBox_type_curve = new QComboBox(tab);
    ComboBox_type_curve->setObjectName(QStringLiteral("ComboBox_type_curve"));
    BitBtn_set_curva = new QPushButton(tab);
    BitBtn_set_curva->setObjectName(QStringLiteral("BitBtn_set_curva"));
    type_row->addWidget(ComboBox_type_curve, 1);
    type_row->addWidget(BitBtn_set_curva);
    layout->addLayout(type_row);

    auto* grid = new QGridLayout;
    FlowPanel_indice = caption_panel(tab, "FlowPanel_indice");
    FlowPanel_valore = caption_panel(tab, "FlowPanel_valore");
    // Each heading spans two columns, the field and its arrows: 1 and 2 for the index, 3 and 4 for
    // the value. Column 0 is left to the row captions.
    grid->addWidget(FlowPanel_indice, 0, 1, 1, 2);
    grid->addWidget(FlowPanel_valore, 0, 3, 1, 2);
    FlowPanel_cam_index_fz_start = caption_panel(tab, "FlowPanel_cam_index_fz_start");
    FlowPanel_cam_index_fz_inter = caption_panel(tab, "FlowPanel_cam_index_fz_inter");
    FlowPanel_cam_index_fz_end = caption_panel(tab, "FlowPanel_cam_index_fz_end");
    Memo_cam_index_fz_start = named_memo(tab, "Memo_cam_index_fz_start");
    Memo_cam_index_fz_inter = named_memo(tab, "Memo_cam_index_fz_inter");
    Memo_cam_index_fz_end = named_memo(tab, "Memo_cam_index_fz_end");
    UpDown_cam_index_fz_start = named_arrows(tab, "UpDown_cam_index_fz_start");
    UpDown_cam_index_fz_inter = named_arrows(tab, "UpDown_cam_index_fz_inter");
    UpDown_cam_index_fz_end = named_arrows(tab, "UpDown_cam_index_fz_end");
    Memo_cam_fz_dato_start = named_memo(tab, "Memo_cam_fz_dato_start");
    Memo_cam_fz_dato_inter = named_memo(tab, "Memo_cam_fz_dato_inter");
    Memo_cam_fz_dato_end = named_memo(tab, "Memo_cam_fz_dato_end");
    UpDown_cam_fz_dato_start = named_arrows(tab, "UpDown_cam_fz_dato_start");
    UpDown_cam_fz_dato_inter = named_arrows(tab, "UpDown_cam_fz_dato_inter");
    UpDown_cam_fz_dato_end = named_arrows(tab, "UpDown_cam_fz_dato_end");
    // Each row gathers what belongs to one end or the middle of the range: the two numbers, their
    // widgets and their bindings. The entries follow the member order of RangeRow, and the index
    // and value bindings must point at the same numbers as the row does.
    rows[0] = {&range_.start,           &range_.start_value,      FlowPanel_cam_index_fz_start,
               Memo_cam_index_fz_start, UpDown_cam_index_fz_start, Memo_cam_fz_dato_start,
               UpDown_cam_fz_dato_start, &start_binding,          &start_value_binding};
    rows[1] = {&range_.inter,           &range_.inter_value,      FlowPanel_cam_index_fz_inter,
               Memo_cam_index_fz_inter, UpDown_cam_index_fz_inter, Memo_cam_fz_dato_inter,
               UpDown_cam_fz_dato_inter, &inter_binding,          &inter_value_binding};
    rows[2] = {&range_.end,           &range_.end_value,      FlowPanel_cam_index_fz_end,
               Memo_cam_index_fz_end, UpDown_cam_index_fz_end, Memo_cam_fz_dato_end,
               UpDown_cam_fz_dato_end, &end_binding,           &end_value_binding};
    for (int k = 0; k < 3; ++k)
        build_range_row(grid, k + 1, rows[k]);
    layout->addLayout(grid);
    layout->addStretch(1);

    connect(CheckBox_cam_index_fz_enable, &QCheckBox::clicked, this, &TForm_Camx::CheckBox_cam_index_fz_enableClick);
    // activated comes from a choice by the user, so the refill in camx_set_language, which sets
    // the first entry, does not count as a choice.
    connect(ComboBox_type_curve, &QComboBox::activated, this, &TForm_Camx::ComboBox_type_curveChange);
    connect(BitBtn_set_curva, &QPushButton::clicked, this, &TForm_Camx::BitBtn_set_curvaClick);
    return tab;
}

// ---- opening -------------------------------------------------------------------

void TForm_Camx::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window
    // returns, and must not load the table again over the user's edits. A running timer shows that
    // the opening steps were already done.
    if (!event->spontaneous() && !Timer_monitor.isActive())
        FormShow();
}

// The order matters: the table is taken before the count, grid, graph and range that are drawn
// from it, and ready comes after all of them, so that handlers that test it stay quiet during the
// filling.
void TForm_Camx::FormShow()
{
    ready = false;
    center_on_screen(*this);
    Panel_debug->hide();
    xfer_started = 0;
    take_image_table();
    // Sending and reloading are offered for the live image alone; for another set both buttons
    // leave the bar.
    const bool live = set_ == image_live;
    cam_send_action->setVisible(live);
    cam_load_action->setVisible(live);
    set_reload_enabled(false);

    curves_on = false;
    PageControl_cam->setCurrentWidget(TabSheet_cursori);
    // Only entry 0 gets level labels, since the dialog has one set of them for both curves.
    graph->readout_y1[0] = Panel_cursor0_y1;
    graph->readout_y2[0] = Panel_cursor0_y2;
    graph->readout_dy[0] = Panel_cursor0_dy;
    graph->readout_t1 = Panel_cursor_asse_x1;
    graph->readout_t2 = Panel_cursor_asse_x2;
    graph->readout_dt = Panel_cursor_asse_dx;
    apply_graph_settings();

    show_count();
    fill_grid_and_graph();

    set_onoff_label(CheckBox_cam_index_fz_enable, Panel_dato_cam_index_fz_enable_on_off, false);
    // The range is reset against the table just taken, so this cannot move above take_image_table.
    cam_range_reset(range_, cam_edit);
    // This refills the curve list and returns it to its first entry, so the states of the curve
    // controls are worked out after it.
    camx_set_language();
    curve_control_states();
    camx_clamp_range();
    // The boxes keep their state from before; this call brings the graph's cursors and the
    // readouts in line with them.
    apply_cursor_boxes();

    // ready is still false, so moving the grid does not select the point through the cell change
    // handler. The form, the grid and the graph are therefore each set to point 0 by hand.
    selected = 0;
    grid_to_point(0);
    graph->cmxgraph_select_punto(0);
    ready = true;
    Timer_monitor.start();
    stbar->paint_all();
}

// Sets the texts from the current language and may be called again: captions are replaced, and the
// curve list is emptied before it is filled. It does not redraw the graph, so the new title shows
// at the next drawing.
void TForm_Camx::camx_set_language()
{
    using namespace camx_text;
    setWindowTitle(lang(caption));
    Panel_cursor0_nome->setText(lang(slave_axis));
    Panel_cursor_master_nome->setText(lang(master_axis));
    CheckBox_cursor_asseY->setText(lang(cursors_y));
    // The scale tab reuses the text of the level cursor box, as both speak of the same axis.
    Panel_scala_nome->setText(lang(cursors_y));
    CheckBox_cursor_asseX->setText(lang(cursors_x));
    SpeedButton_points_show->setToolTip(lang(points_hint));
    SpeedButton_CAM[0]->setToolTip(lang(linear_hint));
    SpeedButton_CAM[1]->setToolTip(lang(cubic_hint));
    Panel_nome_CM[0]->setText(lang(linear));
    Panel_nome_CM[1]->setText(lang(cubic));
    PageControl_cam->setTabText(0, lang(oscx_text::cursors_tab));
    PageControl_cam->setTabText(1, lang(oscx_text::scale_tab));
    PageControl_cam->setTabText(2, lang(curve_tab));
    RadioButton_scala_aut->setText(lang(oscx_text::automatic));
    RadioButton_scala_fix->setText(lang(oscx_text::fixed));
    for (QToolButton* button : SpeedButton_color_CAM)
        button->setToolTip(lang(oscx_text::change_colour));
    FlowPanel_cam_index_fz_start->setText(lang(range_start));
    FlowPanel_cam_index_fz_inter->setText(lang(range_inter));
    FlowPanel_cam_index_fz_end->setText(lang(range_end));
    CheckBox_cam_index_fz_enable->setText(lang(enable_curves));
    BitBtn_set_curva->setText(lang(set_curve));
    BitBtn_open->setToolTip(lang(oscx_text::open));
    Menu_open->setText(lang(oscx_text::open));
    Menu_Option->setTitle(lang(options));
    Menu_ColorePuntoSelezione1->setText(lang(selected_colour));
    Menu_ColorePuntiIntervallo1->setText(lang(range_colour));
    BitBtn_save->setToolTip(lang(oscx_text::save));
    Menu_Save->setText(lang(oscx_text::save));
    Menu_Chiudi->setText(lang(oscx_text::close));
    Menu_Printx->setTitle(lang(oscx_text::print));
    Menu_Stampa->setText(lang(oscx_text::print));
    BitBtn_print->setToolTip(lang(oscx_text::print));
    Menu_AnteprimadiStampa->setText(lang(oscx_text::preview));
    BitBtn_preview->setToolTip(lang(oscx_text::preview));
    BitBtn_unzoom->setToolTip(lang(oscx_text::unzoom));
    // The namespace is written out because cam_table is also the name of the table's type, and the
    // plain name would be ambiguous under the using directive above.
    GroupBox_cam_table->setTitle(lang(camx_text::cam_table));
    FlowPanel_cam_num_punti->setText(lang(cam_points));
    graph->title = lang(graph_title);
    BitBtn_cam_load->setToolTip(lang(reload_hint));
    BitBtn_cam_send->setToolTip(lang(send_hint));
    Panel_scala_cam_max->setText(lang(oscx_text::max));
    Panel_scala_cam_min->setText(lang(oscx_text::min));
    FlowPanel_indice->setText(lang(camx_text::index));
    FlowPanel_valore->setText(lang(camx_text::value));
    // Without the clear, a second call would add the entries again after the old ones.
    ComboBox_type_curve->clear();
    for (const Text4& item : curve_items)
        ComboBox_type_curve->addItem(lang(item));
    // An earlier choice of curve is not kept: the list goes back to its first entry whenever the
    // texts are set.
    ComboBox_type_curve->setCurrentIndex(0);
}

// ---- graph settings ------------------------------------------------------------

void TForm_Camx::apply_graph_settings()
{
    // The graph takes the settings first; the rest brings the controls into line with the same
    // settings. setChecked does not send clicked, so none of the click handlers runs and writes a
    // setting back.
    camx_apply_graph_settings(set_dat, *graph);
    for (std::uint8_t k = 0; k < 2; ++k) {
        SpeedButton_CAM[k]->setChecked(cam_graph_shown(set_dat, k));
        paint_channel_colour(k);
    }
    const bool fixed = cam_graph_fixed(set_dat);
    (fixed ? RadioButton_scala_fix : RadioButton_scala_aut)->setChecked(true);
    // The limit fields can be used only with the fixed scale; RadioButton_scalaClick keeps to the
    // same rule.
    set_scale_group_enabled(fixed, Panel_scala_cam_max, Memo_scala_cam_max, UpDown_scala_cam_max, Panel_scala_cam_min,
                            Memo_scala_cam_min, UpDown_scala_cam_min);
    scale_edits->refresh();
    const bool points = cam_graph_points_shown(set_dat);
    SpeedButton_points_show->setChecked(points);
    SpeedButton_points_show->setText(onoff_text(points));
}

void TForm_Camx::paint_channel_colour(int channel)
{
    // One colour is shown in three places, the tool bar, the cursor tab and the scale tab, and all
    // three discs are painted here so that they cannot differ.
    const std::uint32_t colour = set_dat.cam_channel[channel].colour;
    for (QLabel* shape : {Shape_color_CAM[channel], Shape_cursor[channel], Shape_scala[channel]})
        paint_disc(shape, colour);
}

void TForm_Camx::SpeedButton_CAMClick(int channel)
{
    // A checkable button has already changed over when clicked arrives, so isChecked gives the new
    // state.
    cam_graph_set_shown(set_dat, *graph, static_cast<std::uint8_t>(channel), SpeedButton_CAM[channel]->isChecked());
}

void TForm_Camx::SpeedButton_color_CAMClick(int channel)
{
    // Cancelling the colour dialog gives an invalid colour, and the stored one then stays as it
    // is.
    const QColor chosen = QColorDialog::getColor(bgr_color(set_dat.cam_channel[channel].colour), this);
    if (!chosen.isValid())
        return;
    // Colours are stored with blue in the high byte and red in the low one, the reverse of the
    // usual RGB order: red 255, green 128, blue 0 becomes 0x0080FF.
    cam_graph_set_colour(set_dat, *graph, static_cast<std::uint8_t>(channel),
                         std::uint32_t(chosen.blue()) << 16 | std::uint32_t(chosen.green()) << 8
                             | std::uint32_t(chosen.red()));
    // Comes after the store, since the discs are painted from set_dat and would otherwise show the
    // old colour.
    paint_channel_colour(channel);
}

void TForm_Camx::Menu_ColorePuntoSelezione1Click()
{
    // Packed like the curve colours, with red in the low byte. The form has no disc for this
    // colour, so nothing but the graph has to follow the change.
    const QColor chosen = QColorDialog::getColor(bgr_color(set_dat.cam_selected_colour), this);
    if (chosen.isValid())
        cam_graph_set_selected_colour(set_dat, *graph,
                                      std::uint32_t(chosen.blue()) << 16 | std::uint32_t(chosen.green()) << 8
                                          | std::uint32_t(chosen.red()));
}

void TForm_Camx::Menu_ColorePuntiIntervallo1Click()
{
    // The same steps for the points inside the range; a cancelled dialog leaves the colour alone.
    const QColor chosen = QColorDialog::getColor(bgr_color(set_dat.cam_range_colour), this);
    if (chosen.isValid())
        cam_graph_set_range_colour(set_dat, *graph,
                                   std::uint32_t(chosen.blue()) << 16 | std::uint32_t(chosen.green()) << 8
                                       | std::uint32_t(chosen.red()));
}

void TForm_Camx::SpeedButton_points_showClick()
{
    // The new state goes to settings and graph, and the button's own text follows it, as in
    // apply_graph_settings.
    const bool shown = SpeedButton_points_show->isChecked();
    cam_graph_set_points_shown(set_dat, *graph, shown);
    SpeedButton_points_show->setText(onoff_text(shown));
}

void TForm_Camx::RadioButton_scalaClick(bool fixed)
{
    (fixed ? RadioButton_scala_fix : RadioButton_scala_aut)->setChecked(true);
    // Stores the choice and passes it to the graph before the limit fields are enabled or disabled
    // to match.
    cam_graph_set_fixed(set_dat, *graph, fixed);
    set_scale_group_enabled(fixed, Panel_scala_cam_max, Memo_scala_cam_max, UpDown_scala_cam_max, Panel_scala_cam_min,
                            Memo_scala_cam_min, UpDown_scala_cam_min);
}

void TForm_Camx::apply_cursor_boxes()
{
    const bool levels = CheckBox_cursor_asseY->isChecked();
    const bool points = CheckBox_cursor_asseX->isChecked();
    graph->show_level_cursors = levels ? 1 : 0;
    graph->show_time_cursors = points ? 1 : 0;
    // A readout switched off turns grey and shows dashes, so that no old reading is taken for a
    // current one. Switched on, it changes colour but keeps its text here.
    auto look = [](QLabel* label, bool on) {
        set_text_colour(label, on ? color_black : color_grey);
        if (!on)
            label->setText(QStringLiteral("-----"));
    };
    for (QLabel* label : {Panel_cursor0_y1, Panel_cursor0_y2, Panel_cursor0_dy})
        look(label, levels);
    for (QLabel* label : {Panel_cursor_asse_x1, Panel_cursor_asse_x2, Panel_cursor_asse_dx})
        look(label, points);
    // Comes last, so that the drawing already sees both cursor flags.
    graph->cmxgraph_redraw();
}

void TForm_Camx::BitBtn_unzoomClick()
{
    // Returns to the automatic view, which also drops a view held in place by an edit.
    graph->cmxgraph_rescale();
}

// ---- closing ---------------------------------------------------------------------

void TForm_Camx::done(int result)
{
    // Accepting, rejecting and the window's close button all arrive here. Once closed is set, the
    // checks and the closing steps are skipped and the dialog simply ends.
    if (!closed) {
        // Leaving the field hands its typed value to its binding, so close_allowed decides on the
        // table as it stands after that last entry. Returning before QDialog::done keeps the
        // dialog open.
        if (QWidget* focused = focusWidget())
            focused->clearFocus();
        if (!close_allowed())
            return;
        close_steps();
    }
    QDialog::done(result);
}

void open_cam_editor(QWidget* parent, std::uint8_t set)
{
    // The form lives on the stack for as long as run_dialog runs, so its destructor stops the
    // timer and releases the focus before this function returns.
    TForm_Camx form(parent, set);
    run_dialog(form);
}
