/*
 * Shows a recorded scope file in a modal dialog, with the shared display controls working on
 * viewer_settings instead of the live settings. Opening a file hands the chart and those settings
 * to oscx_open_file; the dialog then applies the settings to the controls again, redraws the chart
 * and repaints the status bar. The status-bar painters are free functions, so they reach the
 * dialog's state through viewer_settings and Form_Oscx_load_dat. Print and preview share one
 * command and differ in its last argument.
 */
#include "scope/form_oscx_load_dat.h"

#include "app/files/settings_file.h"
#include "app/modal.h"
#include "scope/diagramx.h"
#include "scope/oscx_indicators.h"
#include "scope/oscx_print.h"
#include "scope/oscx_texts.h"
#include "scope/scope_file_commands.h"
#include "widgets/stbarx.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

scope_settings viewer_settings{};
TForm_Oscx_load_dat* Form_Oscx_load_dat = nullptr;

namespace {

// The defaults of the live scope settings.
void viewer_default_settings()
{
    // The defaults are filled into a whole temporary settings record, of which just the scope part
    // is kept.
    _Set_Dat defaults{};
    set_dat_fill_defaults(defaults, 1);
    viewer_settings = defaults.scope;
}

QString file_name_without_folder(const QString& path)
{
    // The later of the two separators wins. "C:/rec/a.dat" is cut at 6 and gives "a.dat"; with no
    // separator both searches give -1, so mid(0) returns the whole text.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString paint_viewer_period(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    return draw_sample_period(canvas, panels[index], viewer_settings.period_index);
}

QString paint_viewer_file(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    const CanvasRect rect = stbar_text_rect(panels[index]);
    canvas.set_brush(color_button_face);
    canvas.fill_rect(rect);
    // Before the first file is opened the name is empty, and the panel shows the label alone.
    const QString name =
        Form_Oscx_load_dat != nullptr ? file_name_without_folder(Form_Oscx_load_dat->file_name) : QString();
    const int x = first_text_piece(canvas, rect, QStringLiteral("File:"), color_black, true);
    text_piece(canvas, rect, x + 1, name, color_navy, true);
    return QStringLiteral("File: ") + name;
}

const stbar_panel viewer_status_panels[2] = {{70, paint_viewer_period, room_sample_period},
                                              {1000, paint_viewer_file}};

} // namespace

// The display base receives viewer_settings before the body has filled in the defaults. The body
// overwrites what an earlier viewer may have left there, then viewer_apply_settings carries the
// values to the controls near the end.
TForm_Oscx_load_dat::TForm_Oscx_load_dat(QWidget* parent) : QDialog(parent), ScopeDisplay(this, viewer_settings)
{
    // A second viewer does not take the pointer over, and the destructor clears it just for the
    // viewer that holds it. It is set before the status bar is built, because the file panel's
    // painter reads it.
    if (Form_Oscx_load_dat == nullptr)
        Form_Oscx_load_dat = this;
    setObjectName(QStringLiteral("Form_Oscx_load_dat"));
    viewer_default_settings();

    // The actions are created without text; oscx_viewer_set_language names them later. Menu and
    // tool bar share each action, so one setEnabled covers both places.
    auto action = [this](const char* name, QStyle::StandardPixmap icon, auto handler) {
        auto* a = new QAction(style()->standardIcon(icon), QString(), this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    Menu_open = action("Menu_open", QStyle::SP_DialogOpenButton, [this] { BitBtn_openClick(); });
    Menu_Chiudi = action("Menu_Chiudi", QStyle::SP_DialogCloseButton, [this] { close(); });
    Menu_Stampa = action("Menu_Stampa", QStyle::SP_FileIcon, [this] { BitBtn_printClick(); });
    Menu_AnteprimadiStampa =
        action("Menu_AnteprimadiStampa", QStyle::SP_FileDialogContentsView, [this] { BitBtn_previewClick(); });
    Menu_unzoom = action("Menu_unzoom", QStyle::SP_ArrowBack, [this] { BitBtn_unzoomClick(); });
    // Nothing to print, and nothing zoomed, until a file is open.
    for (QAction* later : {Menu_Stampa, Menu_AnteprimadiStampa, Menu_unzoom})
        later->setEnabled(false);

    MainMenu = new QMenuBar(this);
    Menu_File = MainMenu->addMenu(QString());
    Menu_File->addAction(Menu_open);
    Menu_File->addSeparator();
    Menu_File->addAction(Menu_Chiudi);
    Menu_Printx = MainMenu->addMenu(QString());
    Menu_Printx->addActions({Menu_Stampa, Menu_AnteprimadiStampa});

    ToolBar_uno = new QToolBar(this);
    ToolBar_uno->addActions({Menu_open, Menu_Stampa, Menu_AnteprimadiStampa, Menu_unzoom});

    Panel_Oscx_Load_SBar = new QWidget(this);
    Panel_Oscx_Load_SBar->setMinimumHeight(22);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setMenuBar(MainMenu);
    layout->addWidget(ToolBar_uno);
    // The four channel groups are wider than the buttons leave of the bar:
    // a row of their own, as in the scope window.
    layout->addWidget(Panel_channels);
    auto* middle = new QHBoxLayout;
    middle->addWidget(Panel_graph, 1);
    middle->addWidget(PageControl_scope);
    layout->addLayout(middle, 1);
    layout->addWidget(Panel_Oscx_Load_SBar);
    resize(741, 595);

    stbar = new Stbarx(Panel_Oscx_Load_SBar, viewer_status_panels, true);

    file_name.clear();
    oscx_viewer_set_language();
    viewer_apply_settings();
    display_show();
    chart->diagram_redraw();
    stbar->paint_all();
}

TForm_Oscx_load_dat::~TForm_Oscx_load_dat()
{
    if (Form_Oscx_load_dat == this)
        Form_Oscx_load_dat = nullptr;
}

void TForm_Oscx_load_dat::oscx_viewer_set_language()
{
    using namespace oscx_text;
    setWindowTitle(text_now(caption));
    Menu_File->setTitle(text_now(file));
    // Inside this class a bare open or close would find the QDialog and QWidget members first,
    // hence the written-out namespace.
    Menu_open->setText(text_now(oscx_text::open));
    Menu_Chiudi->setText(text_now(oscx_text::close));
    Menu_Printx->setTitle(text_now(oscx_text::print));
    Menu_Stampa->setText(text_now(oscx_text::print));
    Menu_AnteprimadiStampa->setText(text_now(preview));
    Menu_unzoom->setText(text_now(unzoom));
    display_set_language();
}

void TForm_Oscx_load_dat::viewer_apply_settings()
{
    // Unlike the scope window: every signal as the file gives it, the
    // service-only ones included.
    display_apply_settings();
    // Taken over again after each opened file, because a file can bring its own window length.
    chart->view.kept = viewer_settings.window_length;
    // Written last, so that this caption stands whatever display_apply_settings has put there.
    Panel_cursor_time_nome->setText(QStringLiteral("Time [s]"));
}

void TForm_Oscx_load_dat::BitBtn_openClick()
{
    // An empty path means that no file was taken: the name and the state of the commands stay as
    // they were.
    const QString path = oscx_open_file(this, *chart, viewer_settings);
    if (path.isEmpty())
        return;
    file_name = path;
    viewer_apply_settings();
    for (int k = 0; k < 4; ++k)
        refresh_scale_bounds(k);
    chart->diagram_redraw();
    for (QAction* command : {Menu_Stampa, Menu_AnteprimadiStampa, Menu_unzoom})
        command->setEnabled(true);
    stbar->paint_all();
}

void TForm_Oscx_load_dat::BitBtn_printClick()
{
    oscx_print_command(this, *chart, 0);
}

void TForm_Oscx_load_dat::BitBtn_previewClick()
{
    oscx_print_command(this, *chart, 1);
}

void open_oscx_viewer()
{
    TForm_Oscx_load_dat viewer;
    // The viewer lives on the stack of this function, so its destructor has run by the time the
    // caller goes on.
    run_dialog(viewer);
}
