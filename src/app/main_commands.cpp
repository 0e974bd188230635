#include "app/main_commands.h"

#include "app/dialog1_box.h"
#include "app/files/settings_file.h"
#include "app/form_allarmi.h"
#include "app/form_main.h"
#include "app/form_terminal.h"
#include "app/main_hooks.h"
#include "app/modal.h"
#include "app/monitor_panels.h"
#include "link/frames.h"
#include "link/link_control.h"
#include "link/records/image_defaults.h"
#include "link/records/link_records.h"
#include "link/tx_queue.h"
#include "widgets/message_box.h"
#include "widgets/page_access.h"
#include "widgets/port_combo.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"

#include <QAction>
#include <QComboBox>
#include <QTextEdit>
#include <QToolButton>
#include <cstring>

std::uint16_t virtual_inputs = 0;
_Dati_Drive defaults_image;
Main_Hooks main_hooks;

namespace {

const Text4 no_port_text = {"ERROR: No serial Port!", "ERROR: No serial Port!", "ERROR: No serial Port!",
                            "ERROR: No serial Port!"};
const Text4 port_setting_text = {"ERRORE Impostazione Seriale", "ERROR Serial Port Setting",
                                 "ERREUR Configuration Port Série", "HATA Serial Port Ayar"};
const QString alarm_system_text = QStringLiteral("Alarm System  !");

constexpr std::uint8_t release_keeps_bus = 5; // from this release on the drive keeps its field-bus words

void warn(QWidget* parent, const Text4& text)
{
    const int lang = ui_language();
    show_message({parent, QMessageBox::Warning, message_title(std::uint8_t(lang)), text_in(text, lang),
                  QMessageBox::Ok});
}

bool full_access()
{
    return link_state() == Link_State::connected;
}

bool power_stage_on()
{
    return (stato_drive.load().status & status_bit::power_on) != 0;
}

// Defaults and calibration rewrite the drive: only with its whole image in
// the views and the power stage off, whatever the buttons show.
bool drive_rewrite_allowed()
{
    return full_access() && link_flags.B.test(flag_b::image_taken) && !power_stage_on();
}

void store_port_name(const QString& text)
{
    const QByteArray name = text.toLatin1().left(sizeof set_dat.port_name - 1);
    std::memset(set_dat.port_name, 0, sizeof set_dat.port_name);
    std::memcpy(set_dat.port_name, name.constData(), std::size_t(name.size()));
}

void set_link_controls(TForm_main& form, bool connected)
{
    form.BitBtn_connect->setEnabled(!connected);
    form.BitBtn_set_port_com->setEnabled(!connected);
    form.ComboBox_porta_com->setEnabled(!connected);
    form.ComboBox_address_slave->setEnabled(!connected);
    form.BitBtn_disconnect->setEnabled(connected);
}

} // namespace

void disconnect_drive()
{
    link_disconnect();
    if (Form_main)
        set_link_controls(*Form_main, false);
    link_flags.A.clear(flag_a::full_access | flag_a::drive_older | flag_a::drive_answers);
}

void update_command_enables(std::uint8_t state)
{
    // The drive's real state, also while the drive data window has the file image selected.
    const bool enabled = access_flags2(state, live_set).stopped_only && link_flags.B.test(flag_b::image_taken);
    if (TForm_main* form = Form_main)
        for (QObject* command : std::initializer_list<QObject*>{form->BitBtn_carica_default, form->BitBtn_tar_resolv,
                                                                form->Menu_CaricaDefault, form->Menu_TaraturaResolver})
            command->setProperty("enabled", enabled);
}

void prepare_defaults_transfer(std::uint8_t release)
{
    const _Dati_Drive& live = drive_image[image_live];
    defaults_image = live;
    init_all_defaults(defaults_image, live);
    // The drive's own bus settings stay as the drive has them.
    const auto first = offsetof(_Dati_Drive, modbus_address);
    const auto end = release >= release_keeps_bus ? offsetof(_Dati_Drive, profibus_address)
                                                  : offsetof(_Dati_Drive, spare_545);
    std::memcpy(reinterpret_cast<std::uint8_t*>(&defaults_image) + first,
                reinterpret_cast<const std::uint8_t*>(&live) + first, end - first);
    const TransferBlock block = make_transfer_block(defaults_image, drive_image[image_send]);
    xfer_state.update([&block](_Xfer_State& xfer) {
        xfer.total = std::uint16_t(block.size());
        std::memcpy(xfer.block.data(), block.data(), block.size());
        xfer.on_done = defaults_send_done;
    });
    xfer_started = 0;
}

void defaults_send_done()
{
    drive_image[image_live] = defaults_image;
    input_config_shown = input_config_none;
    inputs_shown = std::uint16_t(~stato_drive.load().inputs);
    link_flags.B.set(flag_b::new_image);
    request_alarm_history();
    if (main_hooks.refresh_current_page)
        main_hooks.refresh_current_page(image_sel.load());
}

// ---- handlers of the main window ------------------------------------------------

void TForm_main::BitBtn_connectClick()
{
    if (port_list.names.empty()) {
        warn(this, no_port_text);
        return;
    }
    store_port_name(ComboBox_porta_com->currentText());
    report_settings_error(save_set_dat());
    link_flags.A.clear(flag_a::drive_answers | flag_a::answer_layout | flag_a::full_access | flag_a::full_layout
                       | flag_a::drive_older);
    link_flags.B.clear(flag_b::alarm_shown | flag_b::image_taken);
    queue_clear();
    if (!link_connect(set_dat.port_name, set_dat.baud_rate, Parity(set_dat.parity), port_roots.dev)) {
        warn(this, port_setting_text);
        return;
    }
    link_flags.A.set(flag_a::offline_to_draw);
    set_link_controls(*this, true);
}

void TForm_main::BitBtn_disconnectClick()
{
    disconnect_drive();
}

void TForm_main::ComboBox_porta_comChange()
{
    if (port_list.names.empty())
        return;
    store_port_name(ComboBox_porta_com->currentText());
    report_settings_error(save_set_dat());
}

void TForm_main::ComboBox_address_slaveChange()
{
    set_dat.slave_address = std::uint8_t(ComboBox_address_slave->currentIndex() + 1);
    free_poll_frame();
    free_probe_frame();
    make_poll_frame();
    make_probe_frame();
    report_settings_error(save_set_dat());
}

void TForm_main::SpeedButton_inputClick(int k)
{
    if (!port_open.load() || tx_state.load() != thread_run)
        return;
    const std::uint16_t bit = std::uint16_t(1u << k);
    if (SpeedButton_input[k]->isChecked()) {
        send_modbus_write_coil(std::uint16_t(k), coil_on);
        virtual_inputs |= bit;
    } else {
        send_modbus_write_coil(std::uint16_t(k), coil_off);
        virtual_inputs &= std::uint16_t(~bit);
    }
}

void TForm_main::BitBtn_carica_defaultClick()
{
    if (!drive_rewrite_allowed())
        return;
    const std::uint8_t release = drive_release.load();
    prepare_defaults_transfer(release);
    if (main_hooks.open_defaults_send)
        main_hooks.open_defaults_send(release < release_keeps_bus);
}

void TForm_main::BitBtn_tar_resolvClick()
{
    if (!drive_rewrite_allowed())
        return;
    if (stato_drive.load().status & status_bit::alarm) {
        show_message({this, QMessageBox::Warning, message_title(ui_language()), alarm_system_text, QMessageBox::Ok});
        return;
    }
    TForm_dialog1_box dialog(this);
    dialog.RichEdit_dialog->clear();
    for (const char* line : {"      ", "Rotor must be free to rotate", "berore start Tuning!"})
        dialog.RichEdit_dialog->append(QString::fromLatin1(line));
    const int result = run_dialog(dialog);
    const bool alarm = (stato_drive.load().status & status_bit::alarm) != 0;
    if (result == TForm_dialog1_box::result_continue && drive_rewrite_allowed() && !alarm
        && main_hooks.open_resolver_calibration)
        main_hooks.open_resolver_calibration();
}

void TForm_main::BitBtn_statoClick()
{
    if (Form_allarmi != nullptr)
        Form_allarmi->show();
}

void TForm_main::Menu_TerminalClick()
{
    if (Form_terminal != nullptr)
        Form_terminal->show();
}
