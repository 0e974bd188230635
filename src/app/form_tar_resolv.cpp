#include "app/form_tar_resolv.h"

#include "app/form_main.h"
#include "app/modal.h"
#include "app/page_tree.h"
#include "app/return_duties.h"
#include "app/rotor_dial.h"
#include "app/unsent_texts.h"
#include "link/frame_n.h"
#include "link/expired_frames.h"
#include "link/frames.h"
#include "link/power_gate.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "link/tx_queue.h"
#include "platform/tick.h"
#include "widgets/canvas.h"
#include "widgets/message_box.h"
#include "widgets/number_text.h"
#include "widgets/page_access.h"
#include "widgets/status_painters.h"
#include "widgets/stbarx.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"
#include "widgets/value_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

std::uint8_t tar_resolv_running = 0;
std::uint8_t tar_resolv_online = 0;
std::uint8_t tar_resolv_blink = 0;
std::uint8_t tar_resolv_last_code = 0;
std::uint8_t tar_resolv_last_poles = 0;
TForm_tar_resolv* Form_tar_resolv = nullptr;

namespace {

const Text4 caption = {"Tar. Resolver", "Resolver Tun.", "Régl. Résolveur", "Resolv. Ayarlama"};
const Text4 position_caption = {"Posizione", "Position", "Position", "Pozisyon"};
const Text4 poles_caption = {"Poli Motore", "Motor Poles", "Pôles Moteur", "Motor Kutupları"};
const Text4 offset_caption = {"Offset", "Offset", "Offset", "Ofset"};
const Text4 start_caption = {"Start", "Start", "Start", "Başlat"};
const Text4 stop_caption = {"Stop", "Stop", "Stop", "Durdur"};
const Text4 close_caption = {"Chiudi", "Close", "Fermer", "Kapalı"};
const Text4 finished_text = {"Taratura  Ok!", "Tuning Ok!", "Réglage Ok!", "Ayarlama Tamam!"};
const Text4 incomplete_text = {"Attenzione: Taratura Incompleta!", "Attention: Incomplete Tuning!",
                               "Attention: Réglage Incomplet", "Dikkat: Ayarlama Tamamlanamadı !"};
const Text4 restart_text = {"Riavviare la Taratura per completarla!", "Restart Tuning to complete it!",
                            "Redémarrer le Réglage et l’achever!",
                            "Bunu tamamlamak için ayarlamayı yeniden başlatın!"};
// The start left the queue with the link: the drive never had it.
const Text4 not_started_text = {
    "Taratura non avviata: il collegamento si è interrotto prima che il drive ricevesse lo Start.",
    "Tuning not started: the link was lost before the drive received the Start.",
    "Réglage non démarré : la liaison a été perdue avant que le drive reçoive le Start.",
    "Ayarlama başlamadı: sürücü Başlat komutunu almadan bağlantı koptu."};
const Text4 start_again_text = {"Premere Start quando il drive risponde di nuovo.",
                                "Press Start again once the drive answers.",
                                "Appuyer de nouveau sur Start quand le drive répond.",
                                "Sürücü yeniden yanıt verdiğinde Başlat'a tekrar basın."};
// The start went out and no answer came before the link was lost.
const Text4 unconfirmed_text = {
    "Avvio della taratura non confermato: il collegamento si è interrotto prima che il drive rispondesse allo Start.",
    "Tuning start not confirmed: the link was lost before the drive answered the Start.",
    "Démarrage du réglage non confirmé : la liaison a été perdue avant que le drive réponde au Start.",
    "Ayarlama başlatması doğrulanamadı: sürücü Başlat komutunu yanıtlamadan bağlantı koptu."};
const Text4 shown_on_return_text = {
    "Il drive può averlo ricevuto: quando risponde di nuovo si mostra ciò che riporta.",
    "The drive may have received it: what it reports is shown once it answers again.",
    "Le drive a pu le recevoir : son état est affiché dès qu'il répond de nouveau.",
    "Sürücü komutu almış olabilir: yeniden yanıt verdiğinde bildirdiği durum gösterilir."};
// Asked after the return about a start it may have received.
const Text4 not_running_text = {"Il drive non riporta alcuna taratura in corso.", "The drive reports no tuning running.",
                                "Le drive ne signale aucun réglage en cours.",
                                "Sürücü devam eden bir ayarlama bildirmiyor."};
const Text4 press_start_text = {"Premere Start per avviarla.", "Press Start to run it.",
                                "Appuyer sur Start pour le lancer.", "Başlatmak için Başlat'a basın."};
// Asked after the return: the calibration runs on in the drive.
const Text4 runs_on_text = {"Il drive prosegue la taratura: Stop la termina.",
                            "The drive goes on with the tuning: Stop ends it.",
                            "Le drive poursuit le réglage : Stop l'arrête.",
                            "Sürücü ayarlamaya devam ediyor: Durdur ile sonlandırılır."};

// Told by the main window when the window was closed before the drive
// answered again and could be asked about the run lost with the link.
const Text4 stopped_on_return_text = {
    "Taratura resolver: dopo il ritorno del collegamento il drive proseguiva la taratura; è stato inviato lo Stop.",
    "Resolver calibration: after the link came back the drive was still running the tuning; Stop has been sent.",
    "Réglage du résolveur : après le retour de la liaison, le drive poursuivait le réglage ; le Stop a été envoyé.",
    "Resolver ayarlama: bağlantı geri geldikten sonra sürücü ayarlamaya devam ediyordu; Durdur gönderildi."};
const Text4 none_on_return_text = {
    "Taratura resolver: il drive non riporta alcuna taratura in corso.",
    "Resolver calibration: the drive reports no tuning running.",
    "Réglage du résolveur : le drive ne signale aucun réglage en cours.",
    "Resolver ayarlama: sürücü devam eden bir ayarlama bildirmiyor."};
// Followed by the window's own "finished" line.
const Text4 finished_on_return_text = {
    "Taratura resolver: il drive ha terminato la taratura mentre il collegamento era interrotto.",
    "Resolver calibration: the drive finished the tuning while the link was lost.",
    "Réglage du résolveur : le drive a terminé le réglage pendant la perte de liaison.",
    "Resolver ayarlama: sürücü, bağlantı kopukken ayarlamayı tamamladı."};

const QString no_value = QStringLiteral("-----");
const QString degrees = QStringLiteral(" °");

// The drive's calibration: sub-command 8 starts and stops it, sub-command 7
// asks for its state.
constexpr std::uint8_t order_start = 0;
constexpr std::uint8_t order_stop = 1;
// A stop held at a loss is told by its button when it goes after the return.
const bool stop_named = (name_order(order_stop, [] {
    return QStringLiteral("%1 (%2)").arg(text_now(stop_caption), text_now(caption));
}), true);
constexpr std::uint8_t value_resolver = 2;
constexpr std::uint8_t code_running = 2;
constexpr std::uint8_t phase_finished = 9;
constexpr std::uint8_t phase_counting = 2; // 2 and 3: the drive counts the poles
constexpr std::uint8_t phase_last_shown = 3;
constexpr std::uint16_t angle_pointer_steady = 0xFC00;
constexpr std::uint16_t poll_queue_limit = 10;
constexpr std::uint32_t step_ms = 300;
constexpr int progress_step = 5;
constexpr int motor_record = 1; // the motor page in the page tree's table
constexpr int message_min_height = 70;

QLabel* value_panel(const char* name)
{
    auto* panel = new QLabel;
    panel->setObjectName(QLatin1String(name));
    set_value_panel_look(panel);
    return panel;
}

template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

bool full_access()
{
    return link_flags.A.test(flag_a::full_access);
}

bool alarm_present()
{
    return (stato_drive.load().status & status_bit::alarm) != 0;
}

// Whether a state request of the calibration waits in the queue; none when
// the queue could not be looked at.
std::optional<bool> state_request_queued()
{
    bool queued = false;
    if (!queue_for_each([&queued](const _Tx_Msg& msg) {
            queued = queued || (msg.is_n_sub(sub::cmd_value) && msg.frame[4] == value_resolver);
        }))
        return std::nullopt;
    return queued;
}

std::uint8_t phase_of(const _Resolver_Result& result)
{
    return static_cast<std::uint8_t>(result.value >> 24);
}

// What the drive reports of a run lost with the link.
bool runs_on(const _Resolver_Result& result)
{
    return result.state == code_running && phase_of(result) < phase_finished;
}

bool finished_meanwhile(const _Resolver_Result& result)
{
    return result.state == code_running && phase_of(result) >= phase_finished;
}

// Asks the drive, once it is known again, for the state of a calibration
// lost with the link: the request queued, then, once it has left the queue,
// the drive's answer. `asked` holds the step between ticks. A request that
// left unanswered (lost with the link again, then dropped for another drive)
// is asked anew of whatever drive answers.
std::optional<_Resolver_Result> ask_run_state(bool& asked)
{
    if (!link_flags.B.test(flag_b::image_taken))
        return std::nullopt; // the drive known again first
    if (!asked) {
        resolver_result.store({});
        asked = send_cmd_sub7(value_resolver);
        return std::nullopt;
    }
    const std::optional<bool> waits = state_request_queued();
    if (!waits || *waits)
        return std::nullopt;
    asked = false;
    const _Resolver_Result result = resolver_result.load();
    if (!result.answered)
        return std::nullopt;
    return result;
}

// The drive's results into the live image only (the drive holds them
// already), and the motor page shows them.
void take_results(std::uint16_t angle, std::uint8_t pole_pairs)
{
    _Dati_Motor& motor = drive_image[image_live].motor;
    motor.BR_poli_motore = pole_pairs;
    motor.resolver_offset = resolver_offset_of(angle);
    if (PageOps* page = page_records[motor_record].ops)
        page->refresh(live_set);
}

// A run lost with the link that a window closed in the silence handed on; a
// window opened again takes it back before anything else.
Lost_Run handed_run = Lost_Run::none;
bool handed_asked = false;
bool handed_duty_queued = false;

void tell_from_main(QMessageBox::Icon icon, const QString& text)
{
    show_message({Form_main, icon, message_title(ui_language()), text, QMessageBox::Ok});
}

// The main window does what the window would have done at the return: a run
// that goes on is stopped (no one follows it), one that finished meanwhile
// gives its results, and the technician is told what the drive reported.
bool serve_handed_run()
{
    if (handed_run == Lost_Run::none) {
        handed_duty_queued = false;
        return true;
    }
    const std::optional<_Resolver_Result> report = ask_run_state(handed_asked);
    if (!report)
        return false;
    if (runs_on(*report) && !send_cmd_sub8(order_stop))
        return false; // asked again at the next tick
    const Lost_Run lost = std::exchange(handed_run, Lost_Run::none);
    handed_duty_queued = false;
    if (runs_on(*report)) {
        tell_from_main(QMessageBox::Warning, text_now(stopped_on_return_text));
    } else if (lost == Lost_Run::running && finished_meanwhile(*report)) {
        take_results(static_cast<std::uint16_t>(report->value), static_cast<std::uint8_t>(report->value >> 16));
        tell_from_main(QMessageBox::Information,
                       text_now(finished_on_return_text) + QLatin1Char(' ') + text_now(finished_text));
    } else if (lost == Lost_Run::unconfirmed) {
        tell_from_main(QMessageBox::Information, text_now(none_on_return_text));
    }
    return true;
}

} // namespace

struct TForm_tar_resolv::Look {
    std::uint32_t colour;
    bool bold;
    int size;
    bool tool_tip; // tooltip background, else the window's
};

std::uint16_t resolver_offset_of(std::uint16_t angle)
{
    // In 32 unsigned bits: 65535 x 36000 does not fit in a signed 32-bit int.
    return static_cast<std::uint16_t>((std::uint32_t{angle} * 36000u) >> 16);
}

QString resolver_angle_text(std::uint16_t angle)
{
    return format_raw(resolver_offset_of(angle), 2) + degrees;
}

TForm_tar_resolv::TForm_tar_resolv(QWidget* parent)
    : QDialog(parent)
    , GroupBox_taratura_resolver(named(new QGroupBox(this), "GroupBox_taratura_resolver"))
    , Image_rotor(named(new QLabel, "Image_rotor"))
    , Panel_str_position(named(new QLabel, "Panel_str_position"))
    , Panel_posizione(value_panel("Panel_posizione"))
    , Panel_str_coppie(named(new QLabel, "Panel_str_coppie"))
    , Panel_poli_motore(value_panel("Panel_poli_motore"))
    , Panel_str_Offset(named(new QLabel, "Panel_str_Offset"))
    , Panel_offset_resolv(value_panel("Panel_offset_resolv"))
    , BitBtn_start(named(new QPushButton, "BitBtn_start"))
    , BitBtn_stop(named(new QPushButton, "BitBtn_stop"))
    , BitBtn_close(named(new QPushButton, "BitBtn_close"))
    , ProgressBar_tar_resolv(named(new QProgressBar, "ProgressBar_tar_resolv"))
    , RichEdit_taratura(named(new QTextEdit(this), "RichEdit_taratura"))
    , PanelTar_ResolvStb(named(new QWidget(this), "PanelTar_ResolvStb"))
    , Timer_monitor_seriale(named(new QTimer(this), "Timer_monitor_seriale"))
    , dial_image(218, 162, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("Form_tar_resolv"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Image_rotor->setFixedSize(dial_image.size());
    ProgressBar_tar_resolv->setRange(0, 100);
    ProgressBar_tar_resolv->setValue(0);
    BitBtn_close->setEnabled(false);
    RichEdit_taratura->setReadOnly(true);
    RichEdit_taratura->setFocusPolicy(Qt::NoFocus);
    RichEdit_taratura->setFixedHeight(message_min_height);
    RichEdit_taratura->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {BitBtn_start, BitBtn_stop, BitBtn_close})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* group = new QGridLayout(GroupBox_taratura_resolver);
    group->addWidget(Image_rotor, 0, 0, 1, 2);
    group->addLayout(buttons, 0, 2, 4, 1);
    const std::pair<QLabel*, QLabel*> rows[] = {{Panel_str_position, Panel_posizione},
                                                {Panel_str_coppie, Panel_poli_motore},
                                                {Panel_str_Offset, Panel_offset_resolv}};
    for (int row = 0; row < 3; ++row) {
        rows[row].first->setFrameStyle(QFrame::Panel | QFrame::Raised);
        group->addWidget(rows[row].first, row + 1, 0);
        group->addWidget(rows[row].second, row + 1, 1);
    }
    group->addWidget(ProgressBar_tar_resolv, 4, 0, 1, 3);

    // The status bar runs along the whole bottom edge; the rest keeps a margin.
    PanelTar_ResolvStb->setFixedHeight(stbar_height(font()));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(4, 4, 4, 0);
    body->addWidget(GroupBox_taratura_resolver, 1);
    body->addWidget(RichEdit_taratura);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(body, 1);
    layout->addWidget(PanelTar_ResolvStb);
    resize(340, 390);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    status_bar = new Stbarx(PanelTar_ResolvStb, send_status_panels, false);

    connect(BitBtn_start, &QPushButton::clicked, this, &TForm_tar_resolv::BitBtn_startClick);
    connect(BitBtn_stop, &QPushButton::clicked, this, &TForm_tar_resolv::BitBtn_stopClick);
    connect(BitBtn_close, &QPushButton::clicked, this, &QDialog::reject);
    Timer_monitor_seriale->setInterval(1);
    connect(Timer_monitor_seriale, &QTimer::timeout, this, &TForm_tar_resolv::tar_resolv_monitor);
    Timer_monitor_seriale->start();

    Form_tar_resolv = this;
    tar_resolv_running = 0;
    // While open, the window tells what became of its start, and asks about
    // a run a window closed earlier handed on.
    follow_start(Start::resolver_calibration, true);
    lost_run = std::exchange(handed_run, Lost_Run::none);
    tar_resolv_set_language();
}

TForm_tar_resolv::~TForm_tar_resolv()
{
    form_close();
    if (Form_tar_resolv == this)
        Form_tar_resolv = nullptr;
}

void TForm_tar_resolv::tar_resolv_set_language()
{
    const int lang = ui_language();
    setWindowTitle(text_in(caption, lang));
    GroupBox_taratura_resolver->setTitle(text_in(caption, lang));
    Panel_str_position->setText(text_in(position_caption, lang));
    Panel_str_coppie->setText(text_in(poles_caption, lang));
    Panel_str_Offset->setText(text_in(offset_caption, lang));
    BitBtn_start->setText(text_in(start_caption, lang));
    BitBtn_stop->setText(text_in(stop_caption, lang));
    BitBtn_close->setText(text_in(close_caption, lang));
}

void TForm_tar_resolv::showEvent(QShowEvent* event)
{
    tar_resolv_set_language();
    show_no_values();
    RichEdit_taratura->clear();
    tar_resolv_online = 1;
    show_dial(0, dial_pointer);
    if (status_bar)
        status_bar->paint_all();
    QDialog::showEvent(event);
}

void TForm_tar_resolv::done(int result)
{
    form_close();
    QDialog::done(result);
}

void TForm_tar_resolv::form_close()
{
    // Its reads leave with it, before its stop goes.
    withdraw_window_frames(Owner::resolver_calibration);
    if (full_access() && tar_resolv_running) {
        send_cmd_sub8(order_stop);
        tar_resolv_running = 0;
    } else if (!full_access()) {
        // Its last look: a loss its tick has not seen yet is handed on too.
        tar_resolv_monitor();
    }
    // A start still on its way: the main window tells its cut.
    follow_start(Start::resolver_calibration, false);
    hand_on_lost_run();
    delete status_bar;
    status_bar = nullptr;
}

QString TForm_tar_resolv::message() const
{
    return RichEdit_taratura->toPlainText();
}

void TForm_tar_resolv::write_message(std::initializer_list<QString> lines, const Look& look)
{
    RichEdit_taratura->clear();
    RichEdit_taratura->setStyleSheet(look.tool_tip ? QStringLiteral("QTextEdit { background: palette(tool-tip-base); }")
                                                   : QStringLiteral("QTextEdit { background: palette(window); }"));
    QTextCharFormat format;
    format.setForeground(bgr_color(look.colour));
    format.setFontWeight(look.bold ? QFont::Bold : QFont::Normal);
    format.setFontPointSize(look.size);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignCenter);
    QTextCursor cursor(RichEdit_taratura->document());
    bool first = true;
    for (const QString& line : lines) {
        if (first)
            cursor.setBlockFormat(centred);
        else
            cursor.insertBlock(centred);
        cursor.insertText(line, format);
        first = false;
    }
    fit_message();
}

void TForm_tar_resolv::fit_message()
{
    // As high as its message, in any language: the box never hides a line.
    QTextDocument* text = RichEdit_taratura->document();
    text->setTextWidth(RichEdit_taratura->viewport()->width());
    const int needed = static_cast<int>(std::ceil(text->size().height())) + 2 * RichEdit_taratura->frameWidth();
    RichEdit_taratura->setFixedHeight(std::max(message_min_height, needed));
}

void TForm_tar_resolv::show_dial(std::uint16_t angle, std::uint8_t mode)
{
    // The timer ticks every millisecond: draw only what changed.
    const std::uint32_t drawn = (std::uint32_t{mode} << 16) | angle;
    if (drawn == dial_drawn)
        return;
    dial_drawn = drawn;
    draw_rotor_dial(dial_image, angle * 2 * std::numbers::pi / 65536.0, mode);
    Image_rotor->setPixmap(QPixmap::fromImage(dial_image));
}

void TForm_tar_resolv::show_no_values()
{
    for (QLabel* panel : {Panel_posizione, Panel_poli_motore, Panel_offset_resolv})
        panel->setText(no_value);
}

void TForm_tar_resolv::forget_results()
{
    resolver_result.store({});
    tar_resolv_last_poles = 0;
    tar_resolv_last_code = 0;
}

void TForm_tar_resolv::BitBtn_startClick()
{
    if (alarm_present())
        return;
    forget_results();
    show_no_values();
    write_message({text_now(caption) + QStringLiteral("....")}, {color_green, false, 18, false});
    // A run lost with the link is no longer asked about: this start is the technician's answer.
    lost_run = Lost_Run::none;
    state_asked = false;
    // Started only with the power stage off, as the Start button is; never after a link loss.
    if (!send_start_order(order_start, Start::resolver_calibration)) {
        // Not on its way to the drive: what the drive answers would be its last run's.
        abort_run();
        return;
    }
    tar_resolv_running = 1;
    start_pending = true;
}

void TForm_tar_resolv::BitBtn_stopClick()
{
    if (alarm_present())
        return;
    // The reads queued for the run leave: a calibration that may be turning
    // the motor is stopped first.
    withdraw_window_frames(Owner::resolver_calibration);
    send_cmd_sub8(order_stop);
    tar_resolv_running = 0;
    BitBtn_stop->setEnabled(false);
    BitBtn_close->setEnabled(true);
    write_message({text_now(incomplete_text), text_now(restart_text)}, {color_red, false, 12, true});
}

void TForm_tar_resolv::abort_run()
{
    tar_resolv_running = 0;
    write_message({text_now(incomplete_text)}, {color_red, true, 14, true});
}

void TForm_tar_resolv::show_not_started(const Text4& first, const Text4& second)
{
    tar_resolv_running = 0;
    start_pending = false;
    ProgressBar_tar_resolv->setValue(0);
    write_message({text_now(first), text_now(second)}, {color_red, false, 12, true});
}

void TForm_tar_resolv::follow_start_fate()
{
    switch (take_start_fate(Start::resolver_calibration)) {
    case Start_Fate::unknown:
    case Start_Fate::queued:
        return;
    case Start_Fate::gone:
        // Answered: from now on the drive's answers are this run's.
        start_pending = false;
        forget_results();
        // The window saw the link go before it knew: the run went with it.
        if (!tar_resolv_online) {
            abort_run();
            lost_run = Lost_Run::running;
        }
        return;
    case Start_Fate::cut_unsent:
        show_not_started(not_started_text, start_again_text);
        return;
    case Start_Fate::cut_unanswered:
        show_not_started(unconfirmed_text, shown_on_return_text);
        lost_run = Lost_Run::unconfirmed;
        return;
    }
}

void TForm_tar_resolv::link_gone()
{
    if (!tar_resolv_online)
        return;
    // A start not yet answered is told by its fate, which the loss decides.
    if (tar_resolv_running && !start_pending) {
        abort_run();
        lost_run = Lost_Run::running;
    }
    BitBtn_start->setEnabled(false);
    BitBtn_stop->setEnabled(false);
    BitBtn_close->setEnabled(true);
    tar_resolv_online = 0;
    tar_resolv_running = 0;
    state_asked = false;
}

bool TForm_tar_resolv::ask_lost_run()
{
    const std::optional<_Resolver_Result> report = [this] {
        const Owned_Frames own(Owner::resolver_calibration);
        return ask_run_state(state_asked);
    }();
    if (!report)
        return false;
    const Lost_Run lost = std::exchange(lost_run, Lost_Run::none);
    const _Resolver_Result result = *report;
    tar_resolv_last_poles = 0;
    tar_resolv_last_code = 0;
    if (runs_on(result)) {
        // It runs on: followed as a run, and Start would be a second start.
        tar_resolv_running = 1;
        BitBtn_start->setEnabled(false);
        BitBtn_stop->setEnabled(true);
        write_message({text_now(caption) + QStringLiteral("...."), text_now(runs_on_text)},
                      {color_green, false, 12, false});
    } else if (lost == Lost_Run::running && finished_meanwhile(result)) {
        finish(static_cast<std::uint16_t>(result.value), static_cast<std::uint8_t>(result.value >> 16));
    } else if (lost == Lost_Run::unconfirmed) {
        write_message({text_now(not_running_text), text_now(press_start_text)}, {color_red, false, 12, true});
    }
    return true;
}

void TForm_tar_resolv::hand_on_lost_run()
{
    if (lost_run == Lost_Run::none)
        return;
    handed_run = std::exchange(lost_run, Lost_Run::none);
    handed_asked = false;
    state_asked = false;
    if (!handed_duty_queued) {
        handed_duty_queued = true;
        hand_return_duty(serve_handed_run);
    }
}

void TForm_tar_resolv::finish(std::uint16_t angle, std::uint8_t pole_pairs)
{
    tar_resolv_running = 0;
    BitBtn_start->setEnabled(true);
    BitBtn_close->setEnabled(true);
    Panel_posizione->setText(resolver_angle_text(angle));
    Panel_offset_resolv->setText(QString::number(angle));
    show_dial(angle, dial_pointer);
    ProgressBar_tar_resolv->setValue(ProgressBar_tar_resolv->maximum());
    write_message({text_now(finished_text)}, {color_green, true, 18, false});
    take_results(angle, pole_pairs);
}

void TForm_tar_resolv::step_progress(std::uint32_t now)
{
    if (now - progress_tick <= step_ms)
        return;
    progress_tick = now;
    const int value = ProgressBar_tar_resolv->value();
    ProgressBar_tar_resolv->setValue(value >= ProgressBar_tar_resolv->maximum() ? 0 : value + progress_step);
}

void TForm_tar_resolv::follow_first_phases(std::uint8_t phase, std::uint16_t angle, std::uint32_t now)
{
    if (phase < phase_counting) {
        if (now - blink_tick > step_ms) {
            blink_tick = now;
            tar_resolv_blink ^= 1;
        }
        const bool pointer = tar_resolv_blink != 0 || angle >= angle_pointer_steady;
        show_dial(angle, pointer ? dial_pointer : 0);
    } else {
        show_dial(angle, dial_pointer | dial_sweep);
    }
    Panel_posizione->setText(resolver_angle_text(angle));
}

void TForm_tar_resolv::tar_resolv_monitor()
{
    const std::uint16_t status = stato_drive.load().status;
    const bool alarm = (status & status_bit::alarm) != 0;
    const bool access = full_access();
    if (start_pending)
        follow_start_fate();
    if (!access) {
        link_gone();
        return;
    }

    tar_resolv_online = 1;
    // Start waits for what the drive says of a run lost with the link.
    if (lost_run != Lost_Run::none && !ask_lost_run())
        return;

    // Judged on the drive's present state only: a status read since it answered again.
    if ((status & status_bit::power_on) != 0 || alarm || !power_status_fresh())
        BitBtn_start->setEnabled(false);
    else if (!BitBtn_start->isEnabled() && !tar_resolv_running)
        BitBtn_start->setEnabled(true);
    if (BitBtn_stop->isEnabled() == BitBtn_start->isEnabled())
        BitBtn_stop->setEnabled(!BitBtn_start->isEnabled());
    if (!tar_resolv_running) {
        BitBtn_close->setEnabled(true);
        return;
    }
    BitBtn_close->setEnabled(false);
    // Requests queued before the start are answered before it, with the
    // state of the run before: read nothing until the start is answered.
    if (start_pending)
        return;
    if (frames_going() < poll_queue_limit) {
        const Owned_Frames own(Owner::resolver_calibration);
        send_cmd_sub7(value_resolver);
    }

    const _Resolver_Result result = resolver_result.load();
    const auto phase = static_cast<std::uint8_t>(result.value >> 24);
    const auto pole_pairs = static_cast<std::uint8_t>(result.value >> 16);
    const auto angle = static_cast<std::uint16_t>(result.value);
    const std::uint32_t now = tick_ms();
    if (phase >= phase_finished)
        finish(angle, pole_pairs);
    else
        step_progress(now);
    if (phase <= phase_last_shown)
        follow_first_phases(phase, angle, now);
    if (phase >= phase_counting && phase <= phase_last_shown && pole_pairs != tar_resolv_last_poles) {
        tar_resolv_last_poles = pole_pairs;
        Panel_poli_motore->setText(QString::number(2 * pole_pairs) + QStringLiteral("  "));
    }
    if (result.state != tar_resolv_last_code || alarm) {
        tar_resolv_last_code = result.state;
        if (alarm || (result.state != code_running && phase != phase_finished))
            abort_run();
    }
}

void forget_handed_run()
{
    handed_run = Lost_Run::none;
    handed_asked = false;
    handed_duty_queued = false;
}

void open_resolver_calibration()
{
    TForm_tar_resolv form(Form_main);
    run_dialog(form);
}
