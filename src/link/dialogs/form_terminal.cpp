/*
 * Runs the terminal window: it shows the drive's text and monitor values, sends typed characters
 * to the drive and displays how many answers arrive per second. terminal_refresh moves text from
 * text_ring into the editor, while keys go the other way through the event filter to
 * send_terminal_char. update_answer_rate turns the count in app.answered_frames into
 * app.answers_per_second, which paint_link_panel draws. The free functions reach the window
 * through Form_terminal and cope with it being absent or hidden.
 */
#include "link/dialogs/form_terminal.h"

#include "link/frames.h"
#include "link/records/link_records.h"
#include "link/text_ring.h"
#include "platform/tick.h"
#include "widgets/canvas.h"
#include "widgets/link_view_state.h"
#include "widgets/named.h"
#include "widgets/number_text.h"
#include "widgets/status_painters.h"
#include "widgets/value_panel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>
#include <vector>

TForm_terminal* Form_terminal = nullptr;
// True from the first update with an answering drive until the first one without, so that the fall
// back to 0 is painted once and not at every call.
bool rate_shown = false;

namespace {

const QString rate_label = QStringLiteral("N°:");
// The label and the rate keep this many pixels apart.
constexpr int rate_gap = 4;

// Measures as paint_link_panel draws: the label in normal weight, the number in bold. Five digits
// are enough because the largest rate is 65535.
int room_link_panel(Canvas& canvas)
{
    canvas.set_bold(false);
    const int label = stbar_first_text_advance(canvas, rate_label);
    canvas.set_bold(true);
    // The rate is a 16-bit count.
    return stbar_room_for_text(label + rate_gap + canvas.ink_width(QStringLiteral("88888")), true);
}

} // namespace

// The third entry is the link panel, which rate_panel addresses by its index 2; moving it means
// changing that constant too.
const stbar_panel terminal_status_panels[3] = {
    {140, paint_com_state}, {198, paint_drive_state}, {80, paint_link_panel, room_link_panel}};

namespace {

constexpr std::size_t line_max = 490;  // characters of one piece of the drive's text
constexpr int lines_kept = 1000;
// The shortest time over which a rate is measured. Calls that come sooner leave the count running.
constexpr std::uint32_t rate_period_ms = 151;
constexpr std::uint16_t rate_panel = 2;

// Whether the rate panel shows app.answers_per_second as measured while the
// drive answers, since it last answered.
bool rate_painted = false;

// Each value takes two grid rows, the caption above the box: row 0 uses grid rows 0 and 1, row 5
// uses 10 and 11.
QLabel* value_box(QGridLayout* column, int row, const char* caption, const char* name)
{
    auto* value = named(new QLabel, name);
    set_value_panel_look(value);
    value->setMinimumWidth(80);
    column->addWidget(new QLabel(QString::fromUtf8(caption)), 2 * row, 0);
    column->addWidget(value, 2 * row + 1, 0);
    return value;
}

// The drive's text in pieces: a zero byte ends a piece (and is dropped), and
// a piece holds at most line_max characters; empty pieces are dropped.
std::vector<QString> text_pieces(std::string_view text)
{
    // "ab", two zero bytes and "cd" give the two pieces "ab" and "cd". A run of 1000 characters
    // without a zero gives pieces of 490, 490 and 20.
    std::vector<QString> pieces;
    std::string piece;
    auto flush = [&] {
        if (!piece.empty())
            pieces.push_back(QString::fromLatin1(piece.data(), static_cast<qsizetype>(piece.size())));
        piece.clear();
    };
    for (char c : text) {
        if (c == '\0') {
            flush();
            continue;
        }
        piece.push_back(c);
        if (piece.size() == line_max)
            flush();
    }
    // Text after the last zero byte is handed out as well and not kept for the next call, so its
    // continuation starts a new line in the editor.
    flush();
    return pieces;
}

// A hidden terminal is not drawn: it takes the rate when it is shown.
void repaint_rate_panel()
{
    if (Form_terminal != nullptr && Form_terminal->stbar_terminal != nullptr && Form_terminal->isVisible())
        Form_terminal->stbar_terminal->paint_panel(rate_panel);
}

} // namespace

// With Qt::Window the terminal is a window of its own even when it has a parent, which still owns
// it.
TForm_terminal::TForm_terminal(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ToolBar_terminal(named(new QToolBar, "ToolBar_terminal"))
    , RichEdit_ser_rx(named(new QPlainTextEdit, "RichEdit_ser_rx"))
    , Panel_TerminalStb(named(new QWidget, "Panel_TerminalStb"))
{
    setObjectName(QStringLiteral("Form_terminal"));
    Form_terminal = this;
    // The terminal keeps its caption in every language.
    setWindowTitle(QStringLiteral("Terminal"));

    SpeedButton8 = named(new QToolButton, "SpeedButton8");
    SpeedButton8->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    SpeedButton9 = named(new QToolButton, "SpeedButton9");
    SpeedButton9->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    ToolBar_terminal->addWidget(SpeedButton8);
    ToolBar_terminal->addWidget(SpeedButton9);

    auto* values = new QGridLayout;
    values->setVerticalSpacing(1);
    Panel_vel_disp = value_box(values, 0, "Velocità[rpm]", "Panel_vel_disp");
    Panel_corr_disp = value_box(values, 1, "Corrente[A]", "Panel_corr_disp");
    Panel_volt_disp = value_box(values, 2, "Tensione[V]", "Panel_volt_disp");
    Panel_axis_ratio = value_box(values, 3, "Axis Rapp.", "Panel_axis_ratio");
    Panel_giri_disp = value_box(values, 4, "Giri", "Panel_giri_disp");
    Panel_offset_giro_disp = value_box(values, 5, "Offset Giro", "Panel_offset_giro_disp");
    // Grid row 12 is the first one below the six values; it takes the spare height and keeps them
    // together at the top.
    values->setRowStretch(12, 1);

    RichEdit_ser_rx->setReadOnly(true);
    RichEdit_ser_rx->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    RichEdit_ser_rx->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit_ser_rx->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit_ser_rx->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Once this many lines are held, the editor drops the oldest for each new one, so a long
    // session does not grow without limit.
    RichEdit_ser_rx->setMaximumBlockCount(lines_kept);
    // The filter sees the keys before the editor does; a read-only editor would not pass on what
    // is typed.
    RichEdit_ser_rx->installEventFilter(this);

    auto* body = new QHBoxLayout;
    body->addLayout(values);
    body->addWidget(RichEdit_ser_rx, 1);
    Panel_TerminalStb->setFixedHeight(stbar_height(font()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    layout->addWidget(ToolBar_terminal);
    layout->addLayout(body, 1);
    layout->addWidget(Panel_TerminalStb);
    resize(507, 473);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    stbar_terminal = new Stbarx(Panel_TerminalStb, terminal_status_panels, true);
    connect(SpeedButton8, &QToolButton::clicked, this, &TForm_terminal::SpeedButton8Click);
    connect(SpeedButton9, &QToolButton::clicked, this, &TForm_terminal::SpeedButton9Click);
}

TForm_terminal::~TForm_terminal()
{
    // Deleted here, while Panel_TerminalStb still exists: the child widgets are freed later, by
    // QWidget's destructor.
    delete stbar_terminal;
    stbar_terminal = nullptr;
    if (Form_terminal == this)
        Form_terminal = nullptr;
}

// The captions inside the window are fixed, so the status panels are the one part drawn again.
void TForm_terminal::set_language(int /*language*/)
{
    stbar_terminal->paint_all();
}

void TForm_terminal::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // repaint_rate_panel skips a hidden window, so a rate measured meanwhile is drawn now.
    stbar_terminal->paint_panel(rate_panel);
    // Typing then goes to the drive without a click into the text first.
    RichEdit_ser_rx->setFocus();
}

bool TForm_terminal::eventFilter(QObject* watched, QEvent* event)
{
    // The result decides whether the editor gets the key: true stops it here, false lets it
    // through.
    if (watched == RichEdit_ser_rx && event->type() == QEvent::KeyPress)
        return RichEdit_ser_rxKeyPress(static_cast<QKeyEvent*>(event)->text());
    return QWidget::eventFilter(watched, event);
}

// "é" is U+00E9 and goes out as the byte 0xE9. "€" is U+20AC, above 0xFF, so it is not sent, yet
// the key still counts as handled.
bool TForm_terminal::RichEdit_ser_rxKeyPress(const QString& typed)
{
    if (typed.isEmpty())
        return false; // a key without a character: moving and selecting stay
    // The drive takes one byte per character: what has none is not sent.
    for (QChar c : typed)
        if (c.unicode() <= 0xFF)
            send_terminal_char(static_cast<char>(c.unicode()));
    return true;
}

// Hides the window without destroying it, so its text is kept. While it is hidden,
// terminal_refresh takes nothing from text_ring.
void TForm_terminal::SpeedButton8Click()
{
    hide();
}

void TForm_terminal::SpeedButton9Click()
{
    RichEdit_ser_rx->clear();
}

void TForm_terminal::show_monitor_values(const _Stato_Drive& status)
{
    Panel_vel_disp->setText(QString::number(status.speed));
    Panel_corr_disp->setText(format_raw(status.current, 2));
    Panel_volt_disp->setText(QString::number(status.dc_bus));
    Panel_axis_ratio->setText(format_raw(status.axis_ratio, 3));
    Panel_giri_disp->setText(QString::number(status.pos_turns));
    Panel_offset_giro_disp->setText(QString::number(status.pos_in_turn));
}

void TForm_terminal::append_drive_text(const std::string& text)
{
    const std::vector<QString> pieces = text_pieces(text);
    // With nothing new the cursor is not moved, so a selection the user has made stays.
    if (pieces.empty())
        return;
    for (const QString& piece : pieces)
        RichEdit_ser_rx->appendPlainText(piece);
    // The newest text in view.
    RichEdit_ser_rx->moveCursor(QTextCursor::End);
    RichEdit_ser_rx->ensureCursorVisible();
}

// Without a running link the panel shows 0 and a lamp in the button colour; with a link but no
// answers, 0 and red; with answers, the rate in bold and green. The text drawn is also returned,
// with a space between label and value.
QString paint_link_panel(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    const CanvasRect rect = stbar_text_rect(panels[index]);
    // Both states are read once, so that the number and the lamp cannot contradict each other.
    const bool running = link_running();
    const bool answering = running && link_flags.A.test(flag_a::drive_answers);
    const QString value = QString::number(answering ? app.answers_per_second : 0);
    canvas.set_font_color(color_navy);
    canvas.set_bold(false);
    // The label's width is measured before the switch to bold, because the label is drawn in
    // normal weight.
    const int x = stbar_first_text(canvas, rect, rate_label, true) + canvas.text_width(rate_label) + rate_gap;
    canvas.set_bold(answering);
    canvas.text_rect({x, rect.top, rect.right, rect.bottom}, x, rect.top + 2, value);
    draw_indicator(canvas, rect, !running ? color_button_face : answering ? color_lime : color_red);
    return rate_label + QLatin1Char(' ') + value;
}

void terminal_refresh()
{
    // The visibility test comes first, as it also covers a missing window; the lines below use
    // Form_terminal unchecked.
    if (!terminal_shown() || !link_flags.A.test(flag_a::drive_answers))
        return;
    Form_terminal->show_monitor_values(stato_drive.load());
    Form_terminal->append_drive_text(text_ring.take());
}

bool terminal_shown()
{
    return Form_terminal != nullptr && Form_terminal->isVisible();
}

void update_answer_rate()
{
    update_answer_rate(tick_ms());
}

// Does the work for a time given by the caller. It is meant to be called often: it measures once
// per period and repaints when the rate has changed or has not been painted since the drive began
// to answer.
void update_answer_rate(std::uint32_t now)
{
    if (!link_running() || !link_flags.A.test(flag_a::drive_answers)) {
        if (rate_shown) {
            rate_shown = false;
            // The panel now shows 0 although app.answers_per_second keeps its last value. Clearing
            // this makes the next measured rate be painted even if it equals that value.
            rate_painted = false;
            repaint_rate_panel();
        }
        return;
    }
    rate_shown = true;
    const std::uint32_t elapsed = now - app.rate_tick; // unsigned: a wrapped tick still works
    if (elapsed < rate_period_ms)
        return;
    app.rate_tick = now;
    // Taken and reset in one step: an answer counted meanwhile goes into the next period.
    const std::uint64_t frames = app.answered_frames.exchange(0);
    // Adding half the divisor rounds to the nearest whole number: 11 frames in 160 ms are 68.75
    // per second, and (11000 + 80) / 160 gives 69. The divisor cannot be 0, since elapsed is at
    // least 151 here.
    const std::uint64_t rate = (frames * 1000 + elapsed / 2) / elapsed;
    const std::uint16_t before = app.answers_per_second;
    // A rate beyond 16 bits stays at 65535 instead of wrapping to a small number.
    app.answers_per_second = static_cast<std::uint16_t>(std::min<std::uint64_t>(rate, 0xFFFF));
    // A rate that did not move leaves the panel as it is.
    if (rate_painted && app.answers_per_second == before)
        return;
    rate_painted = true;
    repaint_rate_panel();
}
