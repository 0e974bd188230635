/*
 * Carries out the main window's link commands: opening and closing the serial link, forcing
 * inputs, and the two commands that rewrite the drive. Connect clears what the last link left in
 * the flags and the queue before it opens the port. Disconnect queues the releases first and, if
 * there are some, leaves a timer to poll until they are out or given up, and only then stops the
 * link. The button handlers and the disconnect share virtual_inputs, the link flags and the last
 * drive status. The defaults and the calibration test their conditions again at the click, apart
 * from the enabling of their buttons.
 */
#include "app/main_commands.h"

#include "app/dialog1_box.h"
#include "app/drive_holds.h"
#include "app/form_allarmi.h"
#include "app/form_main.h"
#include "app/form_monitor_i2t.h"
#include "app/form_tar_resolv.h"
#include "app/main_hooks.h"
#include "link/records/drive_image.h"
#include "app/modal.h"
#include "app/unsent_texts.h"
#include "app/send_commands.h"
#include "link/dialogs/form_set_ser.h"
#include "link/dialogs/form_terminal.h"
#include "link/dialogs/line_combos.h"
#include "link/frames.h"
#include "link/power_gate.h"
#include "link/link_control.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/records/window_wake.h"
#include "link/serial_link.h"
#include "link/tx_queue.h"
#include "platform/tick.h"
#include "widgets/link_view_state.h"
#include "widgets/message_box.h"
#include "widgets/page_access.h"
#include "widgets/stbarx.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

// Inputs 0 and 3 forced together give 0x0009.
std::uint16_t virtual_inputs = 0;
// Each hook is tested before it is called, because calling an empty std::function throws.
Main_Hooks main_hooks;

namespace {

// Given in English only.
const Text4 no_port_text = {"ERROR: No serial Port!", "ERROR: No serial Port!", "ERROR: No serial Port!",
                            "ERROR: No serial Port!"};
// Also what port_open_failure_text falls back on for an error without a text of its own.
const Text4 port_setting_text = {"ERRORE Impostazione Seriale", "ERROR Serial Port Setting",
                                 "ERREUR Configuration Port Série", "HATA Serial Port Ayar"};
// Has no %1, so port_open_failure_text returns it without calling arg().
const Text4 no_descriptor_text = {
    "ERRORE: il sistema non ha più descrittori di file liberi. Chiudere altri programmi e riprovare.",
    "ERROR: the system has no free file descriptors left. Close other programs and try again.",
    "ERREUR : le système n'a plus de descripteurs de fichiers libres. Fermez d'autres programmes et réessayez.",
    "HATA: sistemde boş dosya tanımlayıcısı kalmadı. Diğer programları kapatıp yeniden deneyin."};
const QString alarm_system_text = QStringLiteral("Alarm System  !");
// Why a port could not be opened; %1 is the port.
const Text4 port_missing_text = {"La porta seriale %1 non è presente !", "Serial port %1 is not present !",
                                 "Le port série %1 n'est pas présent !", "Seri port %1 mevcut değil !"};
const Text4 port_denied_text = {
    "Accesso negato alla porta seriale %1: aggiungere l'utente al gruppo dialout"
    " (sudo usermod -aG dialout $USER) e rientrare nella sessione !",
    "Permission denied on serial port %1: add the user to the dialout group"
    " (sudo usermod -aG dialout $USER) and log in again !",
    "Accès refusé au port série %1 : ajouter l'utilisateur au groupe dialout"
    " (sudo usermod -aG dialout $USER) et rouvrir la session !",
    "Seri port %1 erişimi reddedildi: kullanıcıyı dialout grubuna ekleyin"
    " (sudo usermod -aG dialout $USER) ve yeniden oturum açın !"};
const Text4 port_busy_text = {"La porta seriale %1 è usata da un altro programma !",
                              "Serial port %1 is in use by another program !",
                              "Le port série %1 est utilisé par un autre programme !",
                              "Seri port %1 başka bir program tarafından kullanılıyor !"};
// The warning before the resolver calibration, after a line of six spaces.
const Text4 rotor_free_text = {"Il rotore deve essere libero di ruotare", "Rotor must be free to rotate",
                               "Le Rotor doit être libre de tourner", "Rotor döndürmek için serbest olmalıdır"};
const Text4 before_tuning_text = {"prima di iniziare la Taratura!", "berore start Tuning!",
                                  "avant d’effectuer le réglage!", "ayarlamayı başlatmadan önce!"};

// A release that did not reach the drive before the link stopped.
const Text4 releases_owed_text = {
    "Il drive non ha ricevuto lo spegnimento del generatore o il rilascio degli ingressi forzati:"
    " verranno inviati appena il drive risponde di nuovo.",
    "The drive did not receive the generator switch-off or the release of the forced inputs:"
    " they are sent as soon as the drive answers again.",
    "Le drive n'a pas reçu l'arrêt du générateur ou le relâchement des entrées forcées :"
    " ils seront envoyés dès que le drive répondra de nouveau.",
    "Sürücü jeneratörün kapatılmasını veya zorlanan girişlerin bırakılmasını almadı:"
    " sürücü yeniden yanıt verir vermez gönderilecekler."};

// Read at each Connect, so a change leaves a link that is already open as it is.
std::filesystem::path connect_dev_root = "/dev";

// release_virtual_inputs looks at bits 0 to 9 only; the upper six bits of the word stand for no
// input.
constexpr std::uint16_t virtual_input_count = 10;
constexpr int release_drain_poll_ms = 10;

// With its single OK button the message does not stop a running Window_Tick: show_message returns
// at once and shows it when the tick ends. Outside a tick the call waits here for the answer, with
// events still running.
void warn(QWidget* parent, const QString& text)
{
    show_message({parent, QMessageBox::Warning, message_title(ui_language()), text, QMessageBox::Ok});
}

bool power_stage_on()
{
    return (stato_drive.load().status & status_bit::power_on) != 0;
}

bool alarm_present()
{
    return (stato_drive.load().status & status_bit::alarm) != 0;
}

// Defaults and calibration rewrite the drive: only with its whole image in
// the views and the power stage off, whatever the buttons show.
bool drive_rewrite_allowed()
{
    // Evaluated afresh at each call: the calibration calls it before and after its dialog, and the
    // state may change while that is open.
    return link_state() == Link_State::connected && link_flags.B.test(flag_b::image_taken) && !power_stage_on();
}

// The port, its settings and the slave address are locked while the link is up, so they change
// only between two connections. Disconnect is the one control enabled the other way round.
void set_link_controls(TForm_main& form, bool connected)
{
    form.BitBtn_connect->setEnabled(!connected);
    form.BitBtn_set_port_com->setEnabled(!connected);
    form.ComboBox_porta_com->setEnabled(!connected);
    form.ComboBox_address_slave->setEnabled(!connected);
    form.BitBtn_disconnect->setEnabled(connected);
}

// The order matters: the settled words are followed while the link and its flags still stand, and
// the flags are cleared only after the link has stopped. Releases still owed are asked for last,
// so the warning tells what really did not go out. Form_main may be null here; the link stops all
// the same.
void stop_link()
{
    // The writes the drive has answered since the last tick are what it
    // holds: known before the link stops, not left for a tick that never comes.
    if (link_flags.A.test(flag_a::drive_answers) && link_flags.A.test(flag_a::full_access)
        && link_flags.B.test(flag_b::image_taken))
        follow_settled_words();
    link_disconnect();
    if (Form_main)
        set_link_controls(*Form_main, false);
    link_flags.A.clear(flag_a::full_access | flag_a::drive_older | flag_a::drive_answers);
    if (releases_owed())
        warn(Form_main, text_now(releases_owed_text));
}

// A disconnect waiting for the release of the forced inputs to go out.
QPointer<QTimer> disconnect_drain;
// Tick at which the drain began; release_drain_over measures its time limit from it.
std::uint32_t disconnect_drain_tick = 0;

void follow_disconnect_drain()
{
    // Runs at each timeout of the drain timer and does nothing until the wait is over.
    if (!release_drain_over(disconnect_drain_tick))
        return;
    // Stopped before stop_link, whose warning may run an event loop: a timer still active would
    // fire in it and stop the link a second time.
    disconnect_drain->stop();
    stop_link();
}

} // namespace

QString port_open_failure_text(Link_Error error, const QString& port)
{
    switch (error) {
    case Link_Error::no_access:
        return text_now(port_denied_text).arg(port);
    case Link_Error::port_busy:
        return text_now(port_busy_text).arg(port);
    case Link_Error::port_missing:
        return text_now(port_missing_text).arg(port);
    case Link_Error::no_descriptor:
        return text_now(no_descriptor_text);
    default:
        return text_now(port_setting_text);
    }
}

bool release_drain_over(std::uint32_t start_tick)
{
    // Without a running link or an answering drive the queue is not expected to empty, so waiting
    // out the full time would gain nothing.
    const bool answering = link_running() && link_flags.A.test(flag_a::drive_answers);
    // With a start at tick 5000 and a limit of 2000 ms, the wait is over from tick 7000 on, even
    // with frames still queued.
    return queue_count() == 0 || !answering || tick_ms() - start_tick >= release_drain_ms;
}

bool release_virtual_inputs()
{
    // Becomes true with the first write queued, even if a later one is refused. With
    // virtual_inputs at 0x0009 and only input 0 queued, the result is true and 0x0008 stays for
    // another try.
    bool queued = false;
    for (std::uint16_t k = 0; k < virtual_input_count; ++k) {
        const auto bit = std::uint16_t(1u << k);
        if (!(virtual_inputs & bit) || !send_modbus_write_coil(k, coil_off))
            continue;
        queued = true;
        // The bit goes only after its write was queued, so a refused write is not forgotten. ~
        // works on an int, hence the cast back to 16 bits: for input 3 the mask is 0xFFF7.
        virtual_inputs &= std::uint16_t(~bit);
        if (Form_main)
            Form_main->SpeedButton_input[k]->setChecked(false);
    }
    return queued;
}

void disconnect_drive()
{
    // A second request during the drain is dropped; otherwise it would restart the time limit.
    if (disconnect_drain && disconnect_drain->isActive())
        return;
    // The generator off first, then the inputs, in one drain.
    const bool generator_off = main_hooks.switch_generator_off && main_hooks.switch_generator_off();
    // release_virtual_inputs must stay on the left of &&: placed after the generator test, it
    // would be skipped whenever the generator-off frame was queued, and the inputs would stay
    // forced. With nothing queued there is nothing to wait for, and the link stops at once.
    if (!release_virtual_inputs() && !generator_off) {
        stop_link();
        return;
    }
    // One timer serves all disconnects and is connected once, so each timeout makes one call. Its
    // owner deletes it; the QPointer then reads null and the next disconnect builds a new one.
    if (!disconnect_drain) {
        QObject* owner = Form_main ? static_cast<QObject*>(Form_main) : QCoreApplication::instance();
        disconnect_drain = new QTimer(owner);
        disconnect_drain->setInterval(release_drain_poll_ms);
        QObject::connect(disconnect_drain, &QTimer::timeout, disconnect_drain, follow_disconnect_drain);
    }
    if (Form_main)
        Form_main->BitBtn_disconnect->setEnabled(false);
    disconnect_drain_tick = tick_ms();
    disconnect_drain->start();
}

void update_command_enables(std::uint8_t state)
{
    // The drive's real state, also while the drive data window has the file
    // image selected, and its present one: a status read since it answered again.
    const bool enabled = access_flags2(state, live_set).stopped_only && link_flags.B.test(flag_b::image_taken)
        && power_status_fresh();
    // Buttons and menu actions share only QObject as a base, but both have a Qt property named
    // "enabled", so one loop sets them all.
    if (TForm_main* form = Form_main)
        for (QObject* command : std::initializer_list<QObject*>{form->BitBtn_carica_default, form->BitBtn_tar_resolv,
                                                                form->Menu_CaricaDefault, form->Menu_TaraturaResolver})
            command->setProperty("enabled", enabled);
}

void set_connect_dev_root(const std::filesystem::path& dev)
{
    connect_dev_root = dev;
}

// ---- handlers of the main window ------------------------------------------------

void TForm_main::BitBtn_connectClick()
{
    if (port_list.names.empty()) {
        warn(this, text_now(no_port_text));
        return;
    }
    // A saved port that is not there is never swapped for another one.
    const QString port = selected_port(ComboBox_porta_com);
    if (selected_port_missing(ComboBox_porta_com)) {
        warn(this, text_now(port_missing_text).arg(port));
        return;
    }
    // link_connect below takes the port name from set_dat, so the choice has to be handed over
    // before it.
    report_settings_error(change_port_name(port));
    // Cleared before the port opens, so nothing read from the previous drive counts for the new
    // one: without image_taken the defaults and the calibration stay refused until a new image is
    // in.
    link_flags.A.clear(flag_a::drive_answers | flag_a::answer_layout | flag_a::full_access | flag_a::full_layout
                       | flag_a::drive_older);
    link_flags.B.clear(flag_b::alarm_shown | flag_b::image_taken);
    // Frames left from an earlier link must not go to the drive now being connected.
    drop_queued_frames();
    // On failure the handler leaves before the controls change, so the user can pick another port
    // and try again.
    if (!link_connect(set_dat.port_name, set_dat.baud_rate, Parity(set_dat.parity), connect_dev_root)) {
        warn(this, port_open_failure_text(link_last_error(), port));
        return;
    }
    link_flags.A.set(flag_a::offline_to_draw);
    set_link_controls(*this, true);
}

void TForm_main::BitBtn_disconnectClick()
{
    disconnect_drive();
}

void TForm_main::BitBtn_set_port_comClick()
{
    TForm_set_ser dialog(this);
    // Keeps the main window's address combo in step while the dialog is still open; the connection
    // ends with the dialog.
    connect(&dialog, &TForm_set_ser::address_changed, this,
            [this] { select_address_combo(ComboBox_address_slave); });
    run_dialog(dialog);
    if (stbar_main)
        stbar_main->paint_panel(0); // the baud rate beside the link state
}

void TForm_main::ComboBox_porta_comChange()
{
    // With no port in the list there is no choice to store, and the saved name stays.
    if (!port_list.names.empty())
        report_settings_error(change_port_name(selected_port(ComboBox_porta_com)));
}

void TForm_main::ComboBox_address_slaveChange()
{
    // The combo counts from 0 and the addresses from 1: index 4 gives address 5.
    report_settings_error(change_slave_address(std::uint8_t(ComboBox_address_slave->currentIndex() + 1)));
}

void TForm_main::SpeedButton_inputClick(int k)
{
    // k is both the coil number and the bit number: input 3 is coil 3 and bit 0x0008.
    const std::uint16_t bit = std::uint16_t(1u << k);
    if (!SpeedButton_input[k]->isChecked()) {
        // Without the link nothing goes now: a forced input's release is owed by the link.
        send_modbus_write_coil(std::uint16_t(k), coil_off);
        virtual_inputs &= std::uint16_t(~bit);
        return;
    }
    // Forcing needs an open port and a running transmit thread; otherwise no write is queued and
    // virtual_inputs stays as it was.
    if (!port_open.load() || tx_state.load() != thread_run)
        return;
    name_input_button(k, nullptr);
    send_modbus_write_coil(std::uint16_t(k), coil_on);
    virtual_inputs |= bit;
}

void TForm_main::BitBtn_carica_defaultClick()
{
    if (drive_rewrite_allowed())
        send_defaults_to_drive(this);
}

void TForm_main::BitBtn_tar_resolvClick()
{
    if (!drive_rewrite_allowed())
        return;
    if (alarm_present()) {
        warn(this, alarm_system_text);
        return;
    }
    TForm_dialog1_box dialog(this);
    dialog.RichEdit_dialog->clear();
    for (const QString& line : {QStringLiteral("      "), text_now(rotor_free_text), text_now(before_tuning_text)})
        dialog.RichEdit_dialog->append(line);
    const int result = run_dialog(dialog);
    // While the dialog was open the link may have dropped, the power stage gone on or an alarm
    // come up, so both conditions are tested again before the calibration opens.
    if (result == TForm_dialog1_box::result_continue && drive_rewrite_allowed() && !alarm_present())
        open_resolver_calibration();
}

void TForm_main::BitBtn_statoClick()
{
    if (Form_allarmi != nullptr)
        Form_allarmi->show();
}

void TForm_main::BitBtn_printClick()
{
    if (main_hooks.print_param_command)
        main_hooks.print_param_command(this, 0, image_live);
}

void TForm_main::BitBtn_previewClick()
{
    if (main_hooks.print_param_command)
        main_hooks.print_param_command(this, 1, image_live);
}

void TForm_main::Menu_TerminalClick()
{
    if (Form_terminal == nullptr)
        return;
    Form_terminal->show();
    window_changed(); // its text comes at the main tick's pace
}

void TForm_main::Menu_MonitorI2tClick()
{
    // The new pointer is not kept here: the call to show() below relies on the constructor having
    // set Form_monitor_I2t. Later clicks show the same window again.
    if (Form_monitor_I2t == nullptr)
        new TForm_monitor_I2t(this); // a window of its own, freed with the main window
    Form_monitor_I2t->show();
}
