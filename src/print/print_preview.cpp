/*
 * Shows a print job one page at a time in a dialog, with zoom, scrolling and page buttons. The
 * controls don't draw: they change the job's dpi, page_current or origin, and a 50 ms timer
 * compares those values and the bitmap size with the last drawn state, then has the render
 * callback paint the page into the bitmap when something differs. Zoom and resize go through
 * preview_scroll_origin, which settles the scroll bars, the page origin and the bitmap size. Sizes
 * are first known when the dialog is shown, so that work waits for the first show event.
 */
#include "print/print_preview.h"

#include "print/print_pages.h"
#include "widgets/canvas.h"
#include "widgets/text4.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Each entry holds the Italian, English, French and Turkish text, in that order.
const Text4 text_page = {"Pagina", "Page", "Page", "Sayfa"};
const Text4 text_of = {"di", "of", "de", "yüzünden"};
const Text4 text_close = {"Chiudi", "Close", "Fermer", "Kapalı"};

constexpr std::uint32_t desk_colour = 0xC0C0C0;
constexpr int shadow_px = 4;

// The bar takes ownership of the button through addWidget, so the returned pointer is for
// connecting and configuring only.
QToolButton* tool_button(QToolBar* bar, const char* name, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(bar->style()->standardIcon(icon));
    button->setFocusPolicy(Qt::NoFocus); // the page keys go to the window
    bar->addWidget(button);
    return button;
}

} // namespace

// Points to the first form created while no other is registered; a second form opened meanwhile
// leaves it alone, and only the registered form clears it on destruction.
TForm_print_preview* Form_print_preview = nullptr;

QString preview_printer_text(const _Prw_Dat& job)
{
    if (job.printer_count == 0)
        return QStringLiteral("No Printer");
    return QStringLiteral("Printer: ") + job.printer_name;
}

// The dpi at which a 210 mm wide sheet nearly fills width pixels, counted in tenths of a
// millimetre (2100 per sheet, 254 per inch). A width of 800 gives 96 - 2 = 94 dpi, so the sheet
// takes 777 pixels and leaves a small margin. The minimum of 1 matters because the fit buttons
// divide by this value.
int preview_base_dpi(int width)
{
    return std::max(width * 254 / 2100 - 2, 1);
}

// Copies the finished bitmap unscaled; the page itself is drawn in Timer_monitorTimer, so a
// repaint after the window was covered costs no rendering.
void PreviewImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, bitmap);
}

// Builds the widgets and connections but computes no sizes. setup_.job must point to a job, since
// it is dereferenced here unchecked; it is read from setup_ because the parameter has already been
// moved from.
TForm_print_preview::TForm_print_preview(PreviewSetup setup, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)), job_(*setup_.job)
{
    if (Form_print_preview == nullptr)
        Form_print_preview = this;
    setObjectName(QStringLiteral("Form_print_preview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    resize(setup_.size);

    ToolBar1 = new QToolBar;
    TrackBar_px_inchx = new QSlider(Qt::Horizontal);
    TrackBar_px_inchx->setObjectName(QStringLiteral("TrackBar_px_inchx"));
    // The range has to be set before the value, since a slider's default maximum of 99 would clamp
    // 100.
    TrackBar_px_inchx->setRange(20, 400);
    TrackBar_px_inchx->setPageStep(20);
    TrackBar_px_inchx->setSingleStep(20);
    TrackBar_px_inchx->setTickInterval(20);
    TrackBar_px_inchx->setTickPosition(QSlider::TicksBelow);
    TrackBar_px_inchx->setValue(100);
    TrackBar_px_inchx->setToolTip(QStringLiteral("Zoom"));
    TrackBar_px_inchx->setFocusPolicy(Qt::NoFocus);
    TrackBar_px_inchx->setFixedWidth(160);
    ToolBar1->addWidget(TrackBar_px_inchx);
    Panel_px_inchx = new QLabel;
    Panel_px_inchx->setObjectName(QStringLiteral("Panel_px_inchx"));
    Panel_px_inchx->setAlignment(Qt::AlignCenter);
    Panel_px_inchx->setMinimumWidth(60);
    Panel_px_inchx->setStyleSheet(
        QStringLiteral("font-family: Arial; font-weight: bold; color: #000080; background: #C0C0C0;"));
    ToolBar1->addWidget(Panel_px_inchx);
    ToolBar1->addSeparator();
    BitBtn_width = tool_button(ToolBar1, "BitBtn_width", QStyle::SP_ToolBarHorizontalExtensionButton);
    BitBtn_height = tool_button(ToolBar1, "BitBtn_height", QStyle::SP_ToolBarVerticalExtensionButton);
    ToolBar1->addSeparator();
    BitBtn_prn_first_pg = tool_button(ToolBar1, "BitBtn_prn_first_pg", QStyle::SP_MediaSkipBackward);
    BitBtn_prn_prior_pg = tool_button(ToolBar1, "BitBtn_prn_prior_pg", QStyle::SP_MediaSeekBackward);
    BitBtn_prn_next_pg = tool_button(ToolBar1, "BitBtn_prn_next_pg", QStyle::SP_MediaSeekForward);
    BitBtn_prn_last_pg = tool_button(ToolBar1, "BitBtn_prn_last_pg", QStyle::SP_MediaSkipForward);
    ToolBar1->addSeparator();
    BitBtn_print = tool_button(ToolBar1, "BitBtn_print", QStyle::SP_FileIcon);
    BitBtn_close = tool_button(ToolBar1, "BitBtn_close", QStyle::SP_DialogCloseButton);
    BitBtn_close->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A tool bar shows its widgets through their actions.
    const QList<QWidget*> page_buttons{BitBtn_prn_first_pg, BitBtn_prn_prior_pg, BitBtn_prn_next_pg,
                                       BitBtn_prn_last_pg};
    for (QAction* action : ToolBar1->actions())
        if (page_buttons.contains(ToolBar1->widgetForAction(action)))
            action->setVisible(setup_.navigation);

    // This panel has no layout: place_scroll_area positions its children by hand, and the event
    // filter tells the form when the panel's size changes.
    Panel_Img_preview = new QWidget;
    Panel_Img_preview->setObjectName(QStringLiteral("Panel_Img_preview"));
    Panel_Img_preview->installEventFilter(this);
    Image_preview = new PreviewImage(Panel_Img_preview);
    Image_preview->setObjectName(QStringLiteral("Image_preview"));
    ScrollBar_X = new QScrollBar(Qt::Horizontal, Panel_Img_preview);
    ScrollBar_X->setObjectName(QStringLiteral("ScrollBar_X"));
    ScrollBar_Y = new QScrollBar(Qt::Vertical, Panel_Img_preview);
    ScrollBar_Y->setObjectName(QStringLiteral("ScrollBar_Y"));
    for (QScrollBar* bar : {ScrollBar_X, ScrollBar_Y}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
    }
    Panel_scroll_pg_xy = new QWidget(Panel_Img_preview);
    Panel_scroll_pg_xy->setObjectName(QStringLiteral("Panel_scroll_pg_xy"));
    Panel_scroll_pg_xy->setAutoFillBackground(true);
    Panel_scroll_pg_xy->hide();

    StatusBar_status = new QStatusBar;
    StatusBar_status->setSizeGripEnabled(false);
    status_page = new QLabel;
    status_page->setFixedWidth(130);
    status_printer = new QLabel;
    status_printer->setMinimumWidth(50);
    StatusBar_status->addWidget(status_page);
    StatusBar_status->addWidget(status_printer, 1);
    status_page->setVisible(setup_.navigation); // one page: the printer alone

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel_Img_preview, 1);
    layout->addWidget(StatusBar_status);

    Timer_monitor = new QTimer(this);
    // The timer is only configured here; the first show starts it and done() stops it.
    Timer_monitor->setInterval(50);

    connect(TrackBar_px_inchx, &QSlider::valueChanged, this, &TForm_print_preview::TrackBar_px_inchxChange);
    connect(BitBtn_width, &QToolButton::clicked, this, &TForm_print_preview::BitBtn_widthClick);
    connect(BitBtn_height, &QToolButton::clicked, this, &TForm_print_preview::BitBtn_heightClick);
    connect(BitBtn_prn_first_pg, &QToolButton::clicked, this, &TForm_print_preview::BitBtn_prn_first_pgClick);
    connect(BitBtn_prn_prior_pg, &QToolButton::clicked, this, &TForm_print_preview::BitBtn_prn_prior_pgClick);
    connect(BitBtn_prn_next_pg, &QToolButton::clicked, this, &TForm_print_preview::BitBtn_prn_next_pgClick);
    connect(BitBtn_prn_last_pg, &QToolButton::clicked, this, &TForm_print_preview::BitBtn_prn_last_pgClick);
    connect(BitBtn_print, &QToolButton::clicked, this, &TForm_print_preview::BitBtn_printClick);
    connect(BitBtn_close, &QToolButton::clicked, this, &QDialog::accept);
    connect(ScrollBar_X, &QScrollBar::valueChanged, this, &TForm_print_preview::preview_scroll_origin);
    connect(ScrollBar_Y, &QScrollBar::valueChanged, this, &TForm_print_preview::preview_scroll_origin);
    connect(Timer_monitor, &QTimer::timeout, this, &TForm_print_preview::Timer_monitorTimer);

    job_.page_current = 1;
}

// Covers a form destroyed without passing through done(); closed_ keeps the close callback from
// running twice.
TForm_print_preview::~TForm_print_preview()
{
    if (Form_print_preview == this)
        Form_print_preview = nullptr;
    if (!closed_ && setup_.close)
        setup_.close();
}

void TForm_print_preview::done(int result)
{
    if (!closed_) {
        // Set before the callback runs, so a done() called from inside it doesn't call close
        // again.
        closed_ = true;
        Timer_monitor->stop();
        if (setup_.close)
            setup_.close();
    }
    QDialog::done(result);
}

void TForm_print_preview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    // Must be set before TrackBar_px_inchxChange below, because preview_scroll_origin does nothing
    // while it is false.
    shown_ = true;
    // Forces the layout now, so that the panel has its real size when the base dpi is taken from
    // the image width. That base then stays fixed: later window resizes change the visible area,
    // not what 100 % means.
    layout()->activate();
    place_scroll_area();
    base_dpi_ = preview_base_dpi(Image_preview->width());
    drawn_ = {};
    status_printer->setText(setup_.printer_text);
    BitBtn_close->setText(text_now(text_close));
    // The signal is blocked and the handler called directly, so it runs exactly once even when the
    // slider already stands at 100 and would emit nothing.
    const QSignalBlocker block(TrackBar_px_inchx);
    TrackBar_px_inchx->setValue(100);
    TrackBar_px_inchxChange();
    Timer_monitor->start();
}

void TForm_print_preview::TrackBar_px_inchxChange()
{
    const int zoom = TrackBar_px_inchx->value();
    // The zoom is a percentage of the base dpi: 150 % of 94 gives 141.
    job_.dpi = std::uint16_t(zoom * base_dpi_ / 100);
    Panel_px_inchx->setText(QString::number(zoom) + QStringLiteral(" %"));
    preview_scroll_origin();
}

void TForm_print_preview::BitBtn_widthClick()
{
    // Same formula as preview_base_dpi, turned into a percentage: with base 94, an image widened
    // to 1200 pixels gives 143 dpi and a zoom of 152. The slider clamps the result to 20 to 400.
    // The width is the one left beside a vertical bar if that is showing.
    const int zoom = (Image_preview->width() * 254 / 2100 - 2) * 100 / base_dpi_;
    const QSignalBlocker block(TrackBar_px_inchx);
    TrackBar_px_inchx->setValue(zoom);
    TrackBar_px_inchxChange();
}

void TForm_print_preview::BitBtn_heightClick()
{
    // Fits the 297 mm height of an A4 sheet: 600 pixels give 51 dpi, which at base 94 is a zoom of
    // 54. Both divisions round down, so the page comes out slightly smaller rather than larger.
    const int zoom = (Image_preview->height() * 254 / 2970) * 100 / base_dpi_;
    const QSignalBlocker block(TrackBar_px_inchx);
    TrackBar_px_inchx->setValue(zoom);
    TrackBar_px_inchxChange();
}

void TForm_print_preview::BitBtn_prn_first_pgClick()
{
    job_.page_current = 1;
}

void TForm_print_preview::BitBtn_prn_prior_pgClick()
{
    if (job_.page_current > 1)
        --job_.page_current;
}

void TForm_print_preview::BitBtn_prn_next_pgClick()
{
    // Pages count from 1, and with a page_count of 0 the current page stays where it is.
    if (job_.page_current < job_.page_count)
        ++job_.page_current;
}

void TForm_print_preview::BitBtn_prn_last_pgClick()
{
    // An empty count still leaves page 1 current.
    job_.page_current = std::max<std::uint32_t>(job_.page_count, 1);
}

void TForm_print_preview::BitBtn_printClick()
{
    if (setup_.print)
        setup_.print(this);
}

// Scales the printer's own paper size from its resolution to the preview's: 4960 pixels at 600 dpi
// become 777 at 94. The paper need not be A4, although the zoom base and the fit buttons assume
// it. The product is taken in 64 bits to avoid overflow before the division.
QSize TForm_print_preview::paper_size() const
{
    const PrinterCaps caps = printer_caps(job_.printer_name);
    return {int(std::int64_t(caps.paper_w) * job_.dpi / caps.dpi),
            int(std::int64_t(caps.paper_h) * job_.dpi / caps.dpi)};
}

// The image fills the area less the bars that are shown; the corner sits
// between the bars.
void TForm_print_preview::place_scroll_area()
{
    const int bar_w = ScrollBar_Y->sizeHint().width();
    const int bar_h = ScrollBar_X->sizeHint().height();
    const int area_w = Panel_Img_preview->width();
    const int area_h = Panel_Img_preview->height();
    // isHidden() reports the bar's own setting, whereas isVisible() would also be false while a
    // parent isn't shown. The minimum of 1 keeps the bitmap from becoming null in a tiny window.
    const int image_w = std::max(area_w - (ScrollBar_Y->isHidden() ? 0 : bar_w), 1);
    const int image_h = std::max(area_h - (ScrollBar_X->isHidden() ? 0 : bar_h), 1);
    Image_preview->setGeometry(0, 0, image_w, image_h);
    ScrollBar_Y->setGeometry(image_w, 0, bar_w, image_h);
    ScrollBar_X->setGeometry(0, image_h, image_w, bar_h);
    Panel_scroll_pg_xy->setGeometry(image_w, image_h, bar_w, bar_h);
}

// Decides which bars are needed, then derives the origin: centred on an axis without a bar, minus
// the scroll position on an axis with one. Call it after any change of dpi or panel size; it only
// prepares the state, and the timer draws.
void TForm_print_preview::preview_scroll_origin()
{
    if (!shown_)
        return;
    const QSize paper = paper_size();
    // Showing or hiding one bar changes the room of the other: settle both.
    for (int pass = 0; pass < 4; ++pass) {
        place_scroll_area();
        const bool want_x = paper.width() >= Image_preview->width();
        const bool want_y = paper.height() >= Image_preview->height();
        if (want_x == !ScrollBar_X->isHidden() && want_y == !ScrollBar_Y->isHidden())
            break;
        ScrollBar_X->setVisible(want_x);
        ScrollBar_Y->setVisible(want_y);
    }
    // The last pass may have switched a bar after placing, so the geometry is computed once more.
    place_scroll_area();
    // Testing one bar is enough: without the horizontal bar the corner lies below the panel's edge
    // and is clipped.
    Panel_scroll_pg_xy->setVisible(!ScrollBar_Y->isHidden());

    const auto axis = [](QScrollBar* bar, int paper_px, int image_px, float& origin) {
        if (bar->isHidden()) {
            origin = float((image_px - paper_px) / 2);
            return;
        }
        // setRange can clamp the value and emit valueChanged, which is connected to this very
        // method; blocking avoids the re-entry. The value is read afterwards, already within the
        // new range.
        const QSignalBlocker block(bar);
        bar->setRange(0, std::max(paper_px - image_px, 0));
        bar->setPageStep(image_px);
        bar->setSingleStep(std::max(image_px / 20, 1));
        origin = -float(bar->value());
    };
    axis(ScrollBar_X, paper.width(), Image_preview->width(), job_.origin_x);
    axis(ScrollBar_Y, paper.height(), Image_preview->height(), job_.origin_y);
    // A new size also differs from drawn_, so the next tick fills the new bitmap.
    if (Image_preview->bitmap.size() != Image_preview->size())
        Image_preview->bitmap = QImage(Image_preview->size(), QImage::Format_RGB32);
}

void TForm_print_preview::draw_preview_paper(Canvas& canvas, int pw, int ph)
{
    const int x = int(job_.origin_x), y = int(job_.origin_y);
    const QSize image = Image_preview->bitmap.size();
    // When the paper covers the whole image, no desk, border or shadow can be seen and a white
    // fill is enough.
    if (x <= 0 && y <= 0 && x + pw >= image.width() && y + ph >= image.height()) {
        fill_canvas(canvas, color_white);
        return;
    }
    fill_canvas(canvas, desk_colour);
    canvas.set_brush(color_black);
    // The shadow is two strips offset by 4 pixels: a page from x 11 with width 777 gets its right
    // strip from 788 to 792. The page is drawn last, so its outline stays on top.
    canvas.fill_rect({x + pw, y + shadow_px, x + pw + shadow_px, y + ph + shadow_px});
    canvas.fill_rect({x + shadow_px, y + ph, x + pw + shadow_px, y + ph + shadow_px});
    canvas.set_pen(color_black);
    canvas.set_brush(color_white);
    canvas.rectangle({x, y, x + pw, y + ph});
}

// Redraws only when the state differs from the last drawing, so several changes between two ticks
// cost one rendering. Changes to the print list or page_count alone are not compared and trigger
// nothing.
void TForm_print_preview::Timer_monitorTimer()
{
    const Drawn now{Image_preview->bitmap.size(), int(job_.origin_x), int(job_.origin_y), job_.dpi,
                    job_.page_current};
    if (now == drawn_ || Image_preview->bitmap.isNull())
        return;
    drawn_ = now;
    const QSize paper = paper_size();
    {
        Canvas canvas(Image_preview->bitmap);
        draw_preview_paper(canvas, paper.width(), paper.height());
        PrintTarget target(canvas);
        if (setup_.render)
            setup_.render(target, job_.page_current);
    }
    ++render_count_;
    Image_preview->update();
    // Built after rendering, so a page_count updated by the callback is the one shown.
    status_page->setText(text_now(text_page) + QStringLiteral(": ") + QString::number(job_.page_current) +
                         QLatin1Char(' ') + text_now(text_of) + QLatin1Char(' ') +
                         QString::number(job_.page_count));
}

// Page keys are taken only with navigation on; all others reach QDialog, which handles Escape.
void TForm_print_preview::keyPressEvent(QKeyEvent* event)
{
    if (setup_.navigation) {
        switch (event->key()) {
        case Qt::Key_PageUp: BitBtn_prn_prior_pgClick(); return;
        case Qt::Key_PageDown: BitBtn_prn_next_pgClick(); return;
        case Qt::Key_Home: BitBtn_prn_first_pgClick(); return;
        case Qt::Key_End: BitBtn_prn_last_pgClick(); return;
        default: break;
        }
    }
    QDialog::keyPressEvent(event);
}

// A resize keeps the zoom and only recomputes bars, origin and bitmap. The event is passed on, so
// the panel still handles it.
bool TForm_print_preview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel_Img_preview && event->type() == QEvent::Resize)
        preview_scroll_origin();
    return QDialog::eventFilter(watched, event);
}
