#include "app/send_window.h"

#include "app/cgauge.h"
#include "app/form_main.h"
#include "app/modal.h"
#include "app/return_duties.h"
#include "app/send_texts.h"
#include "app/unsent_texts.h"
#include "link/dialogs/form_com_off.h"
#include "link/dialogs/form_com_parz.h"
#include "link/records/link_records.h"
#include "widgets/canvas.h"
#include "widgets/message_box.h"
#include "widgets/status_painters.h"
#include "widgets/stbarx.h"
#include "widgets/ui_language.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int state_line_index = 1;
constexpr int icon_size = 32;
// The text box shows its whole text: a long one takes a smaller font, no
// smaller than this.
constexpr qreal smallest_text_points = 7.0;
constexpr qreal text_points_step = 0.5;
const QString blank_line = QStringLiteral("      ");

template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QTextCharFormat line_format(std::uint32_t color)
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setForeground(bgr_color(color));
    return format;
}

bool power_stage_on()
{
    return (stato_drive.load().status & status_bit::power_on) != 0;
}

// The drive that answers is known again: every view has its image, or its
// data version is another than the program's, and there is no image to read.
bool drive_known_again()
{
    // At a loss the drive flags go before the views' image flag: both, or
    // the drive is not back yet.
    return link_flags.A.test(flag_a::drive_answers)
        && (link_flags.B.test(flag_b::image_taken) || !link_flags.A.test(flag_a::full_access));
}

// The main window tells once the drive is known again. A drive of another
// data version gets its own window first (the partial-compatibility or the
// incompatible-drive window): told before it, the tell would lie under it.
bool main_window_may_tell()
{
    return drive_known_again()
        && (link_flags.A.test(flag_a::full_access) || Form_com_parz != nullptr || Form_com_off != nullptr);
}

void tell_from_main(const QString& name, std::uint32_t transfer, const Xfer_Untold& untold)
{
    show_message({Form_main, QMessageBox::Warning, message_title(ui_language()),
                  transfer_end_message(name, untold, xfer_return_drive(transfer)), QMessageBox::Ok});
}

// The duty of a window closed with its transfer on its way: once the transfer
// has ended, its stop or cut is told by the main window when the drive is
// known again, even when a newer transfer has started meanwhile; an end
// with nothing to tell ends the duty.
bool tell_transfer_end_from_main(const QString& name, std::uint32_t transfer)
{
    if (xfer_number() == transfer && xfer_following())
        return false;
    if (!xfer_end_untold(transfer))
        return true;
    if (!main_window_may_tell())
        return false;
    if (const std::optional<Xfer_Untold> untold = take_xfer_end_untold(transfer))
        tell_from_main(name, transfer, *untold);
    return true;
}

// The duty of a window closed before its tell could be read: the main window
// tells it once the drive is known again, whatever drive answers.
bool tell_unread_end_from_main(const QString& name, std::uint32_t transfer, const Xfer_Untold& untold)
{
    if (!main_window_may_tell())
        return false;
    tell_from_main(name, transfer, untold);
    return true;
}

} // namespace

Send_Window::Send_Window(QWidget* parent, const char* name, const char* button_panel_name,
                         const char* status_host_name, int period_ms)
    : QDialog(parent)
    , Panel_str_speed(named(new QFrame(this), "Panel_str_speed"))
    , Panel_dat_send(named(new QLabel(Panel_str_speed), "Panel_dat_send"))
    , GroupBox_attenzione(named(new QGroupBox(this), "GroupBox_attenzione"))
    , Panel_cornice_testo(named(new QFrame(GroupBox_attenzione), "Panel_cornice_testo"))
    , RichEdit_dialog(named(new QTextEdit(Panel_cornice_testo), "RichEdit_dialog"))
    , Panel1(named(new QFrame(this), "Panel1"))
    , Panel2(named(new QFrame(Panel1), "Panel2"))
    , Panel_CGauge_dat_check(named(new QFrame(Panel1), "Panel_CGauge_dat_check"))
    , CGauge_dat_check(named(new CGauge(Panel_CGauge_dat_check), "CGauge_dat_check"))
    , BitBtn_close(named(new QPushButton, "BitBtn_close"))
    , status_host(named(new QWidget(this), status_host_name))
    , Timer_monitor_seriale(named(new QTimer(this), "Timer_monitor_seriale"))
    , Panel_buttons(named(new QFrame(this), button_panel_name))
{
    setObjectName(QLatin1String(name));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Panel_str_speed->setFrameShape(QFrame::StyledPanel);
    Panel_dat_send->setAlignment(Qt::AlignCenter);
    Panel_dat_send->setAutoFillBackground(true);
    Panel_dat_send->setStyleSheet(QStringLiteral("QLabel { background: white; color: navy; font-weight: bold; }"));
    (new QVBoxLayout(Panel_str_speed))->addWidget(Panel_dat_send);
    Panel_str_speed->layout()->setContentsMargins(2, 2, 2, 2);

    GroupBox_attenzione->setStyleSheet(QStringLiteral("QGroupBox { color: red; font-weight: bold; }"));
    RichEdit_dialog->setReadOnly(true);
    RichEdit_dialog->setFrameShape(QFrame::NoFrame);
    RichEdit_dialog->setFocusPolicy(Qt::NoFocus);
    RichEdit_dialog->setStyleSheet(QStringLiteral("QTextEdit { background: palette(tool-tip-base); }"));
    RichEdit_dialog->document()->setDocumentMargin(2);
    (new QVBoxLayout(Panel_cornice_testo))->addWidget(RichEdit_dialog);
    Panel_cornice_testo->layout()->setContentsMargins(1, 1, 1, 1);
    // The text box takes all the room the group box has.
    (new QVBoxLayout(GroupBox_attenzione))->addWidget(Panel_cornice_testo);
    GroupBox_attenzione->layout()->setContentsMargins(3, 0, 3, 3);

    (new QHBoxLayout(Panel2))->setContentsMargins(2, 2, 2, 2);
    (new QVBoxLayout(Panel_CGauge_dat_check))->addWidget(CGauge_dat_check);
    Panel_CGauge_dat_check->layout()->setContentsMargins(0, 0, 0, 0);
    CGauge_dat_check->set_range(0, 0);
    CGauge_dat_check->set_progress(0);
    auto* icon_row = new QHBoxLayout(Panel1);
    icon_row->setContentsMargins(2, 2, 2, 2);
    icon_row->addWidget(Panel2);
    icon_row->addWidget(Panel_CGauge_dat_check, 1);

    auto* button_row = new QHBoxLayout(Panel_buttons);
    button_row->setContentsMargins(8, 2, 8, 2);
    button_row->addStretch();
    button_row->addWidget(BitBtn_close);

    status_host->setFixedHeight(stbar_height(font()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Panel_str_speed);
    layout->addWidget(GroupBox_attenzione, 1);
    layout->addWidget(Panel1);
    layout->addWidget(Panel_buttons);
    layout->addWidget(status_host);

    status_bar = new Stbarx(status_host, send_status_panels, false);

    connect(BitBtn_close, &QPushButton::clicked, this, &Send_Window::BitBtn_closeClick);
    Timer_monitor_seriale->setInterval(period_ms);
    connect(Timer_monitor_seriale, &QTimer::timeout, this, &Send_Window::monitor_step);
    Timer_monitor_seriale->start();
}

Send_Window::~Send_Window()
{
    FormClose();
}

QLabel* Send_Window::add_icon(QStyle::StandardPixmap icon, const char* name)
{
    auto* label = named(new QLabel, name);
    label->setPixmap(style()->standardIcon(icon).pixmap(icon_size, icon_size));
    Panel2->layout()->addWidget(label);
    return label;
}

void Send_Window::add_send_button(QPushButton* button, const char* name)
{
    button->setObjectName(QLatin1String(name));
    auto* row = static_cast<QHBoxLayout*>(Panel_buttons->layout());
    row->insertWidget(row->count() - 2, button);
}

void Send_Window::write_warning(const QString& warning)
{
    RichEdit_dialog->clear();
    QTextCursor cursor(RichEdit_dialog->document());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignCenter);
    cursor.setBlockFormat(centred);
    cursor.insertText(blank_line, line_format(color_red));
    cursor.insertBlock(centred);
    cursor.insertText(warning, line_format(color_red));
    fit_text();
}

QString Send_Window::state_line() const
{
    return RichEdit_dialog->document()->findBlockByNumber(state_line_index).text();
}

void Send_Window::set_state_line(const QString& text, std::uint32_t color)
{
    QTextDocument* document = RichEdit_dialog->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    while (document->blockCount() <= state_line_index)
        cursor.insertBlock();
    cursor = QTextCursor(document->findBlockByNumber(state_line_index));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text, line_format(color));
    fit_text();
}

// The text box shows its whole text at the window's size, without a scroll:
// the font steps down from the window's own until the text fits.
void Send_Window::fit_text()
{
    const QRect room = RichEdit_dialog->contentsRect();
    const std::unique_ptr<QTextDocument> probe(RichEdit_dialog->document()->clone());
    probe->setTextWidth(room.width());
    QFont text_font = font();
    probe->setDefaultFont(text_font);
    while (probe->size().height() > room.height()
           && text_font.pointSizeF() - text_points_step >= smallest_text_points) {
        text_font.setPointSizeF(text_font.pointSizeF() - text_points_step);
        probe->setDefaultFont(text_font);
    }
    if (RichEdit_dialog->font() != text_font)
        RichEdit_dialog->setFont(text_font);
}

void Send_Window::showEvent(QShowEvent* event)
{
    setWindowTitle(text_now(send_text::caption));
    BitBtn_close->setText(text_now(send_text::close));
    GroupBox_attenzione->setTitle(text_now(send_text::attention));
    set_button_texts();
    link_seen = true;
    running = false;
    // A transfer still on its way keeps the progress its follow-up reads.
    if (!xfer_in_progress())
        xfer_state.update([](_Xfer_State& x) { x.progress = 0; });
    if (status_bar)
        status_bar->paint_all();
    QDialog::showEvent(event);
    fit_text(); // at the size the window shows
}

bool Send_Window::start_transfer(Send_Job job, QAbstractButton* button)
{
    const Send_Kind kind = job.kind;
    const std::size_t total = job.block.size();
    if (!xfer_start(std::move(job)))
        return false;
    CGauge_dat_check->set_range(0, progress_end_of(kind, total));
    CGauge_dat_check->set_progress(0);
    set_state_line(text_now(send_text::writing), color_red);
    running = true;
    button->setEnabled(false);
    return true;
}

void Send_Window::set_send_buttons_enabled(bool enabled)
{
    for (QAbstractButton* button : send_buttons())
        if (button->isEnabled() != enabled)
            button->setEnabled(enabled);
}

// With the power stage on nothing may be sent; with it off a button comes
// back once no transfer is on its way any more.
void Send_Window::update_send_buttons()
{
    set_send_buttons_enabled(!power_stage_on() && !running && !xfer_in_progress());
}

void Send_Window::monitor_step()
{
    if (!block_writes_allowed()) {
        if (link_seen) {
            link_seen = false;
            set_send_buttons_enabled(false);
            if (running) {
                running = false;
                xfer_abandon();
                show_untold();
            }
        }
        // A drive of a newer data version takes no block, but the cut
        // still shown says what is known of it, as for an older one.
        follow_return_drive();
        return;
    }
    update_send_buttons();
    follow_return_drive();
    if (running) {
        const Xfer_Step step = xfer_follow();
        if (step.progress_in && CGauge_dat_check->progress() != step.progress)
            CGauge_dat_check->set_progress(step.progress);
        if (step.finished || step.stopped || step.cut) {
            running = false;
            if (step.finished)
                set_state_line(text_now(send_text::finished), color_green);
            else
                show_untold();
            update_send_buttons();
        }
    }
    link_seen = true;
}

// The window follows the transfer: its stop or cut is told here, once.
void Send_Window::show_untold()
{
    const std::optional<Xfer_Untold> untold = take_xfer_untold();
    if (!untold)
        return;
    shown_untold = {xfer_number(), *untold};
    shown_found = drive_known_again() ? xfer_return_drive(xfer_number()) : Return_Drive::unknown;
    const QString text = send_text::transfer_end_text(shown_untold->second, shown_found);
    // Timed before it appears: a Close that lands as it appears finds it unread.
    shown_tell.shown(text);
    set_state_line(text, color_red);
}

// Once the drive found at a return is known, the cut still shown says what
// the program can tell of it, in the words the main window would use; what
// the line said before stays read, and only what is new takes time to read.
void Send_Window::follow_return_drive()
{
    if (running || !shown_untold || shown_untold->first != xfer_number() || !drive_known_again())
        return;
    const Return_Drive found = xfer_return_drive(shown_untold->first);
    if (found == shown_found)
        return;
    shown_found = found;
    const QString text = send_text::transfer_end_text(shown_untold->second, found);
    shown_tell.rewritten(text);
    set_state_line(text, color_red);
}

QString Send_Window::tell_name() const
{
    return told_as != nullptr ? text_now(*told_as) : Panel_dat_send->text();
}

void Send_Window::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void Send_Window::FormClose()
{
    Timer_monitor_seriale->stop();
    if (running) {
        running = false;
        xfer_follow_without_window();
        hand_return_duty([name = tell_name(), transfer = xfer_number()] {
            return tell_transfer_end_from_main(name, transfer);
        });
    }
    // What is known of the drive answering is said before the line is judged
    // read: closed before its tick saw the drive, the window's verdict is new.
    follow_return_drive();
    // A tell the window takes away before it could be read was not told.
    if (shown_untold && !shown_tell.read())
        hand_return_duty([name = tell_name(), told = *shown_untold] {
            return tell_unread_end_from_main(name, told.first, told.second);
        });
    shown_untold.reset();
    delete status_bar;
    status_bar = nullptr;
}
