/*
 * Builds the cam operation page from an item table and adds the behaviour a table cannot express.
 * Readings reach the page through status_ext: the text functions format them, and tick redraws
 * both frames when the link flags a new status. While a scope capture runs, tick also queues the
 * status requests itself. The number of cams follows two conditions, the cyclic mode and the
 * access state, so the refresh, access and change hooks all end in num_cam_access.
 */
#include "pages/cam/frm_cam_elettronica.h"

#include "cam/form_camx.h"
#include "link/frames.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "platform/tick.h"
#include "widgets/page_access.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const Text4 group_title = {"Camma Elettronica", "Eletronic Cam", "Eletronic Cam", "Elektronik Cam"};
const Text4 tab_set = {"Impostazioni", "Setting", "Configurations", "Ayarlar"};
const Text4 tab_moduli = {"Moduli", "Modules", "Modules", "Moduller"};
const Text4 tab_sync = {"Sync", "Sync", "Sync", "Sync"};
const Text4 configuration = {"Configurazione Camma", "Cam Configuration", "Cam Configuration", "Cam Ayarlama"};
const Text4 modo_ciclico_label = {"Modo Camma", "Mode Cam", "Mode Cam", "Cam Modu"};
const Text4 num_cam = {"Numero Camme", "Number Cams", "Number Cams", "Cam Sayısı"};
const Text4 encoder_master = {"Encoder Master", "Encoder Master", "Encoder Master", "Encoder Master"};
const Text4 freq_modo = {"Frequenza Modo", "Frequency Mode", "Fréquence Mode", "Frekans Modu"};
const Text4 enc_num = {"Numeratore Encoder", "Encoder Numerator", "Encoder Numerator", "Encoder Numerator"};
const Text4 enc_den = {"Denominatore Encoder", "Encoder Denominator", "Encoder Denominator", "Encoder Denominator"};
const Text4 cam_table = {"Tabella Camma", "Cam Table", "Cam Table", "Cam Tablo"};
const Text4 moduli = {"Moduli Camma", "Cam Modules", "Cam Modules", "Cam Modulleri"};
const Text4 modulo_master = {"Modulo Master", "Master Module", "Master Module", "Master Modul"};
const Text4 modulo_slave = {"Modulo Slave", "Slave Module", "Slave Module", "İkincil Modul"};
const Text4 sync_mod_slave = {"Correzione modulo slave", "Correction slave module", "Module esclave de correction",
                              "İkincil modul dogrulama"};
const Text4 slave_measured = {"Modulo slave misurato", "Slave module measured", "Slave module mesurée",
                              "İkincil modul ölçüldü"};
const Text4 slave_comp = {"Modulo slave comp.", "Slave module comp.", "Slave module comp.", "Slave module comp."};
const Text4 sincronismo = {"Sincronismo", "Synchronism", "Synchronism", "Eşzamanlılık"};
const Text4 fase_sync = {"Fase Sincronismo", "Phase Synchronism", "Phase Synchronism", "Faz Eşzamanlılık"};
const Text4 phase_detected = {"Fase Sinc. Rilevata", "Phase Sync. Detected", "Phase Sync. Detected",
                              "Faz Eşzam. Algılandı"};
const Text4 enable_sync_text = {"Abilita Sincronismo", "Eanble Synchronism", "Eanble Synchronism",
                                "Synchronism enable"};
const Text4 imp_sfasa = {"Sfasamento", "Phase Shift", "Déphasage", "Faz Degişimi"};
const Text4 send_shift = {"Invia sfasamento", "Send phase shift", "Envoyer déphasage", "Gönder Faz Degişimi"};

// The item index is the value of the modo_ciclico bits. num_cam_access takes 0 as acyclic, so this
// order cannot change alone.
const Text4 cyclic_items[] = {{"Aciclico", "Acyclic", "Acyclic", "Devirsiz"},
                              {"Ciclico", "Cyclic", "Cyclic", "Devirli"}};
const Text4 freq_items[] = {{"Canale A - B", "Channel A - B", "Canal A - B", "Kanal A - B"},
                            {"Frequenza Direzione", "Freqency Direction", "Fréquence Direction", "Frekans Yönü"}};
const Text4 sync_input_items[] = {{"Contat. 0 V", "Contact 0 V", "Contact 0 V", "Bağlantı 0 V"},
                                  {"Contat. 24 V", "Contact 24 V", "Contatc 24 V", "Bağlantı 24 V"}};

constexpr int64_t modulus_max = 4194303; // 2^22 - 1
// Bounds the master modulus and, in both directions, the phase shift: -1048575 to 1048575. The
// slave modulus and the sync phase take the wider modulus_max.
constexpr int64_t master_max = 1048575;  // 2^20 - 1

// The readings come from the drive alone, the same in both frames.
int32_t reading(std::size_t k)
{
    // Index 0 is the detected sync phase, 1 the measured slave modulus and 2 the compensated one.
    // The cast makes the number signed, so a negative reading is shown with its sign.
    return static_cast<int32_t>(status_ext.load()[k]);
}
QString phase_detected_text(uint8_t, uint8_t)
{
    return QString::number(reading(0));
}
QString measured_text(uint8_t, uint8_t)
{
    return QString::number(reading(1));
}
QString compensated_text(uint8_t, uint8_t)
{
    return QString::number(reading(2));
}
QString percent_text(uint8_t, uint8_t)
{
    // One load supplies both values, so the percentage compares numbers of the same status. Two
    // calls of reading() could straddle an update.
    const Status_Ext values = status_ext.load();
    return cam_modulus_percent(static_cast<int32_t>(values[1]), static_cast<int32_t>(values[2]));
}

using D = _Dati_Drive;

// side_by_side() opens a row that takes an end_group() of its own, which is why the modules and
// sync tabs close twice for one group. The stopped_only given to num_cam is just the base rule;
// num_cam_access narrows it further. The phase shift is tied to its own send button through
// send_by.
const PageItem cam_items[] = {
    group("GroupBox_camma_elettronica", group_title),
    button("BitBtn_cam_table", cam_table, Access::unlocked),
    tabs("PageControl_cam_set"),

    tab("TabSheet_cam_set", tab_set),
    group("GroupBox_cam_configuration", configuration),
    combo(modo_ciclico, "modo_ciclico", Access::stopped_only, modo_ciclico_label, cyclic_items),
    //     image field       name           dec min      max          access                label
    field(&D::num_cam, "num_cam", 0, 1, 60000, Access::stopped_only, num_cam),
    end_group(),
    group("GroupBox_encoder_master", encoder_master),
    combo(cam_freq_modo_master, "freq_modo_master", Access::stopped_only, freq_modo, freq_items),
    field(&D::cam_enc_num, "cam_enc_num", 0, -32768, 32767, Access::always, enc_num),
    field(&D::cam_enc_den, "cam_enc_den", 0, 1, 65535, Access::always, enc_den),
    end_group(),
    end_tab(),

    tab("TabSheet_cam_moduli", tab_moduli),
    group("GroupBox_moduli_camma", moduli),
    field(&D::modulo_master, "modulo_master", 0, 0, master_max, Access::always, modulo_master),
    field(&D::modulo_slave, "modulo_slave", 0, 0, modulus_max, Access::always, modulo_slave),
    check(enable_sync_mod_slave, "CheckBox_enable_sync_mod_slave", "Panel_enable_sync_mod_slave_on_off",
          Access::stopped_only, sync_mod_slave),
    value("Panel_modulo_slave_mis_dat", slave_measured, measured_text),
    side_by_side(),
    value("Panel_modulo_slave_comp_dat_percent", slave_comp, percent_text),
    value("Panel_modulo_slave_comp_dat", Caption{}, compensated_text),
    end_group(),
    end_group(),
    end_tab(),

    tab("TabSheet_cam_sync", tab_sync),
    group("GroupBox_sincronismo", sincronismo),
    field(&D::fase_sync, "fase_sync", 0, 0, modulus_max, Access::always, fase_sync),
    value("Panel_cam_dat_fase_sync_detected", phase_detected, phase_detected_text),
    side_by_side(),
    check(enable_sync, "CheckBox_enable_sync", "Panel_enable_sync_on_off", Access::stopped_only, enable_sync_text),
    combo(type_input_sync, "type_input_sync", Access::unlocked, Caption{}, sync_input_items),
    end_group(),
    field(&D::cam_imp_sfasa, "cam_imp_sfasa", 0, -master_max, master_max, Access::always, imp_sfasa)
        .send_by("BitBtn_invia_sfasamento", send_shift),
    end_group(),
    end_tab(),

    end_tabs(),
    end_group(),
    timer(30),
};

// Looks a widget up by object name, at any depth below the frame. An unknown name, or a widget of
// another type than T, gives null, so the names used here must match those the frame gives its
// widgets.
template <typename T>
T* child(const PageFrame& frame, const char* name)
{
    return frame.findChild<T*>(QLatin1String(name));
}

} // namespace

QString cam_modulus_percent(int32_t measured, int32_t compensated)
{
    // This also keeps the division below away from zero. The result is cut to a whole number, not
    // rounded: 4000 measured and 4100 compensated give 410000 / 4000 = 102.5, shown as "102 %".
    if (measured <= 0)
        return QStringLiteral("-- %");
    // The product overflows 32 bits for a compensated modulus above 21474836.
    return QString::number(int64_t(compensated) * 100 / measured) + QStringLiteral(" %");
}

TFrame_cam_elettronica Frame_cam_elettronica;

// The owner given here is the same one that tick names when it queues its status requests.
TFrame_cam_elettronica::TFrame_cam_elettronica()
    : ParamPage("Frame_cam_elettronica", {342, 321}, cam_items, Owner::cam_operation)
{
}

bool TFrame_cam_elettronica::clicked(PageFrame& frame, const PageItem& item, bool)
{
    // The editor opens on the set of the frame that was clicked, so the two frames lead to their
    // own cam data. Any other item passes through without action.
    if (item.named("BitBtn_cam_table"))
        open_cam_editor(frame.window(), frame.set());
    return true;
}

void TFrame_cam_elettronica::num_cam_access(PageFrame& frame, const Access3& flags)
{
    // The mode is read from the image of this frame's own set, so one frame may have the field
    // open while the other has it locked.
    const bool acyclic = read_bits(drive_image[frame.set()], modo_ciclico) == 0;
    const bool enabled = acyclic && flags.stopped_only;
    // The label, the edit and its up-down buttons change together. For a cyclic cam the colour is
    // that of a refused access, whatever the drive state; for an acyclic one it is the usual
    // stopped_only colour.
    apply_access(child<QLabel>(frame, "Panel_num_cam"),
                 {child<QWidget>(frame, "Memo_num_cam"), child<QWidget>(frame, "UpDown_num_cam")}, enabled,
                 acyclic ? flags.stopped_only_colour : access_colour(false));
}

void TFrame_cam_elettronica::refreshed(PageFrame& frame)
{
    // No flags are handed in here, so they are worked out from the present access state of the
    // frame's set.
    num_cam_access(frame, access_flags3(get_access_state(frame.set()), frame.set()));
}

void TFrame_cam_elettronica::access_applied(PageFrame& frame, const Access3& flags)
{
    // The table knows num_cam as plain stopped_only. Applying the combined rule here keeps an
    // access change from unlocking the field for a cyclic cam.
    num_cam_access(frame, flags);
}

void TFrame_cam_elettronica::changed(PageFrame& frame, const PageItem& item)
{
    // A new mode opens or locks the number of cams at once. The check reads the mode back from the
    // image, so it relies on the new value being stored there by now.
    if (item.named("modo_ciclico"))
        refreshed(frame);
}

void TFrame_cam_elettronica::tick(PageFrame&)
{
    // The flag is shared by both frames, so whichever ticks first redraws the two of them and then
    // clears it. Redrawing just its own frame would leave the other with old readings.
    if (link_flags.B.test(flag_b::status_ext_in)) {
        show_values(live_set);
        show_values(file_set);
        link_flags.B.clear(flag_b::status_ext_in);
    }
    // During a capture the link polls the scope, and only these requests bring
    // the readings; at most one in 101 ms however many frames tick.
    const uint32_t now = tick_ms();
    // Both conditions must hold: a capture is running and the live frame exists. With the file
    // frame alone nothing is requested.
    if (capture_on.load() != 0 && frame(live_set) != nullptr) {
        // Unsigned subtraction stays right when the tick counter wraps: from 4294967290 to 95 it
        // gives 101, which is enough for a request.
        if (now - last_request_ > 100) {
            last_request_ = now;
            // Must be constructed before the poll is queued and stay in scope during the call.
            const Owned_Frames own(Owner::cam_operation);
            queue_status_poll();
        }
    } else {
        // Keeps the mark current while idle, so the first request comes more than 100 ms after a
        // capture starts, not at its first tick.
        last_request_ = now;
    }
}
