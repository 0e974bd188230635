#include "app/main_commands.h"

#include "app/dialog1_box.h"
#include "app/form_allarmi.h"
#include "app/form_main.h"
#include "app/form_monitor_i2t.h"
#include "app/form_tar_resolv.h"
#include "app/main_hooks.h"
#include "app/modal.h"
#include "app/send_commands.h"
#include "link/dialogs/form_set_ser.h"
#include "link/dialogs/form_terminal.h"
#include "link/dialogs/line_combos.h"
#include "link/frames.h"
#include "link/link_control.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/tx_queue.h"
#include "widgets/message_box.h"
#include "widgets/page_access.h"
#include "widgets/stbarx.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"

#include <QAction>
#include <QComboBox>
#include <QTextEdit>
#include <QToolButton>

std::uint16_t virtual_inputs = 0;
Main_Hooks main_hooks;

namespace {

// Given in English only.
const Text4 no_port_text = {"ERROR: No serial Port!", "ERROR: No serial Port!", "ERROR: No serial Port!",
                            "ERROR: No serial Port!"};
const Text4 port_setting_text = {"ERRORE Impostazione Seriale", "ERROR Serial Port Setting",
                                 "ERREUR Configuration Port Série", "HATA Serial Port Ayar"};
const QString alarm_system_text = QStringLiteral("Alarm System  !");
// The warning before the resolver calibration, after a line of six spaces.
const Text4 rotor_free_text = {"Il rotore deve essere libero di ruotare", "Rotor must be free to rotate",
                               "Le Rotor doit être libre de tourner", "Rotor döndürmek için serbest olmalıdır"};
const Text4 before_tuning_text = {"prima di iniziare la Taratura!", "berore start Tuning!",
                                  "avant d’effectuer le réglage!", "ayarlamayı başlatmadan önce!"};

std::filesystem::path connect_dev_root = "/dev";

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
    return link_state() == Link_State::connected && link_flags.B.test(flag_b::image_taken) && !power_stage_on();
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
    report_settings_error(change_port_name(ComboBox_porta_com->currentText()));
    link_flags.A.clear(flag_a::drive_answers | flag_a::answer_layout | flag_a::full_access | flag_a::full_layout
                       | flag_a::drive_older);
    link_flags.B.clear(flag_b::alarm_shown | flag_b::image_taken);
    queue_clear();
    if (!link_connect(set_dat.port_name, set_dat.baud_rate, Parity(set_dat.parity), connect_dev_root)) {
        warn(this, text_now(port_setting_text));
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
    connect(&dialog, &TForm_set_ser::address_changed, this,
            [this] { select_address_combo(ComboBox_address_slave); });
    run_dialog(dialog);
    if (stbar_main)
        stbar_main->paint_panel(0); // the baud rate beside the link state
}

void TForm_main::ComboBox_porta_comChange()
{
    if (!port_list.names.empty())
        report_settings_error(change_port_name(ComboBox_porta_com->currentText()));
}

void TForm_main::ComboBox_address_slaveChange()
{
    report_settings_error(change_slave_address(std::uint8_t(ComboBox_address_slave->currentIndex() + 1)));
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
    if (result == TForm_dialog1_box::result_continue && drive_rewrite_allowed() && !alarm_present())
        open_resolver_calibration();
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

void TForm_main::Menu_MonitorI2tClick()
{
    if (Form_monitor_I2t == nullptr)
        new TForm_monitor_I2t(this); // a window of its own, freed with the main window
    Form_monitor_I2t->show();
}
