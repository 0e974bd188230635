#include "pages/control/frm_pos_var.h"

#include "app/page_frame.h"
#include "widgets/message_box.h"

namespace {

const Text4 position_tab = {"Par. Posizione", "Position Par.", "Par. Position", "Pozisyon Par."};
const Text4 targets_tab = {"Par. Quote", "Positions Set.", "Conf. Positions", "Pozisyon Ayarı"};
const Text4 position_parameters = {"Parametri Posizione", "Position Parameters", "Paramètres Position",
                                   "Pozisyon Parametleri"};
const Text4 profile = {"Profilo Posizione", "Position Profile", "Profil Position", "Pozisyon Profili"};
const Text4 profile_items[] = {
    {"Profilo \"S\"", "Profile \"S\"", "Profil \"S\"", "Profil \"S\""},
    {"Profilo Trapezio", "Profile Trapezoid", "Profil Trapèze", "Profil Trapezoid"},
    {"Profilo Trap.-Continuo", "Profile Trap.-Continuos", "Profil Trap.-Continu", "Profile Trap.-Continuos"}};
const Text4 switch_speed = {"Pos. Switch Vel.", "Pos. Switch Speed", "Pos. Commutat. Vit.", "Poz. Anahtar Hızı"};
const Text4 switch_speed_items[] = {{"Riferimento Jog", "Jog Reference", "Référence Jog", "Jog Kaynak"},
                                    {"Riferimento Velocità", "Speed Reference", "Référence Vitesse", "Hız Kaynak"}};
const Text4 jerk = {"Jerk", "Jerk", "Jerk", "Jerk"};
const Text4 k_pos = {"Pos-K", "Pos-K", "Pos-K", "Poz-K"};
const Text4 targets_setting = {"Impostazione Quote", "Positions Setting", "Configurer positions", "Pozisyon Ayarı"};
const Text4 end_position = {"Fine Quota", "End Position", "Fin de Position", "Pozisyon Sonu"};
const Text4 end_items[] = {{"Controllo Posizione", "Position Control", "Réglage Position", "Kontrol Pozisyonu"},
                           {"Controllo Velocità", "Speed Control", "Réglage Vitesse", "Hız Kontrolu"}};
const Text4 recovery = {"Recupero Quota", "Recovery Posit.", "Récupérat. Posit.", "Kurtarma Pozisyonu"};
const Text4 recovery_items[] = {
    {"Aspetta Ricerca Origine", "Wait Home Position", "Attendre Posit. Initiale", "Başlangıç Pozisyonunu Bekle"},
    {"Quota Corrente", "Current Position", "Position. Courant", "Pozisyon Akımı"},
    {"Quota Sucessiva", "Next Position", "Position Succéssif", "Sonraki Pozisyon"},
    {"Azzera Origine", "Reset Home Position", "Remettre Posit. Initiale", "Başlangıç Pozisyonu Sıfırla"}};
const Text4 stop_ramp = {"Rampa Stop Quota", "Position Stop Ramp", "Rampe Arrêt Positon",
                         "Pozisyon Durdurma Rampası"};
const Text4 advance = {"Anticipo fine quota", "Advance Position End", "Avance Arrêt", "Gelişmiş Pozisyon Sonu"};
const Text4 end_enable = {"Abilita termina quota", "Enable quota ends", "Activer fins de quotas",
                          "Kota biter etkinlestirme"};
const Text4 auto_recovery = {"Recupero posizione automatico", "Automatic recovery position",
                             "Pos. de récupération automatique", "Otomatik kurtarma pozisyonu"};
const Text4 max_turns = {"Massimo giri", "Maximum revs", "Maximal de tours", "Maksimum devir"};
const Text4 max_offset = {"Massimo offset", "Maximum offset", "Maximal de offset", "Maksimum ofset"};
const Text4 target_speed = {"Velocità quota", "Speed position", "Position de vitesse", "Hız pozisyon"};
const Text4 speed_mode = {"Modo velocità", "Speed mode", "Mode de Vitesse", "Hız modu"};
const Text4 speed_mode_items[] = {{"Dati quota", "Data position", "Position données", "Veri pozisyonu"},
                                  {"Ingresso analogico", "Analog input", "Entrée analogique", "Analog giriş"}};
const Text4 full_scale = {"Fondo Scala Velocità", "Maximum Speed", "Fin d’Échelle Vitesse", "Maksimum Hız"};
const Text4 reached_signal = {"Segnale quota raggiunta", "Signal position reached", "La position du signal atteint",
                              "Sinyal konuma ulasıldı"};
const Text4 reached_mode = {"Modo quota ragg.", "Pos. reached mode", "Mode pos. atteinte", "Konum ulaşma modu"};
const Text4 reached_items[] = {
    {"Max errore inseguimento", "Max tracking error", "Suivi d'erreur Max", "Maksimum izleme hatası"},
    {"Par. quota raggiunta", "Par. position reached", "Par. position atteint", "Par. konum ulaşıldı"}};
const Text4 max_error = {"Max errore inseguimento", "Max error tracking", "Suivi d'erreur Max",
                         "Maksimum izleme hatası"};
const Text4 reached_window = {"Par. quota raggiunta", "Par. position reached", "Par. position atteint",
                              "Par. konum ulaşıldı"};

// The continuous trapezoid profile: two lines, the second begins with a blank.
const Text4 continuous_line_1 = {"Attenzione: modalità trapezio continuo", "Attention: Profile Trap.-Continuos",
                                 "Attention: Profil Trap.-Continu", "Dikkat: Trap.-Sürekli mutlak"};
const Text4 continuous_line_2 = {" funziona solo con quote assolute!", " works only with absolute position!",
                                 " fonctionne uniquement avec position absolue!", " pozisyon ile çalisir Profili!"};
constexpr int continuous_trapezoid = 2;

// The choices and the target-end switch only with the power stage off; the
// stop ramp and the values whenever connected.
const PageItem pos_var_items[] = {
    tabs("PageControl_modo_position", Front::first),
    tab("TabSheet_par_pos", position_tab),
    group("GroupBox_parametri_pos", position_parameters),
    combo(whole_word(&_Dati_Drive::type_profilo), "type_profilo", Access::stopped_only, profile, profile_items),
    combo(type_pos_switch_speed, "type_pos_switch_speed", Access::stopped_only, switch_speed, switch_speed_items),
    field(&_Dati_Drive::jerk_pos, "jerk_pos", 0, 2, 60000, Access::always, jerk, " [rpm/s²]"),
    field(&_Dati_Drive::k_pos, "k_pos", 0, 1, 100, Access::always, k_pos),
    end_group(),
    end_tab(),
    tab("TabSheet_par_quote", targets_tab),
    group("GroupBox_quote_setting", targets_setting),
    combo(mode_end_quota, "mode_end_quota", Access::stopped_only, end_position, end_items),
    combo(whole_word(&_Dati_Drive::mode_restart_quota), "mode_restart_quota", Access::stopped_only, recovery,
          recovery_items),
    check(pos_stop_rampa, "CheckBox_pos_stop_rampa", "Panel_pos_stop_rampa_on_off", Access::always, stop_ramp),
    field(&_Dati_Drive::time_antcip_endqt, "time_antcip_endqt", 2, 0, 6000, Access::always, advance, " [s]"),
    check(pos_modo_end_qt, "CheckBox_pos_modo_end_qt", "Panel_pos_modo_end_qt_on_off", Access::stopped_only,
          end_enable),
    group("GroupBox_rec_pos_auto", auto_recovery),
    field(&_Dati_Drive::qtinitchk_giri, "qtinitchk_giri", 0, 0, 32767, Access::always, max_turns),
    field(&_Dati_Drive::qtinitchk_offset, "qtinitchk_offset", 0, 0, 32767, Access::always, max_offset),
    end_group(),
    end_group(),
    group("GroupBox_quota_speed", target_speed),
    combo(pos_speed_mode, "speed_mode", Access::stopped_only, speed_mode, speed_mode_items),
    field(&_Dati_Drive::pos_FS_speed, "pos_FS_speed", 0, 1, 10000, Access::always, full_scale, " [rpm]"),
    end_group(),
    group("GroupBox_segnale_quota_reached", reached_signal),
    combo(modo_quota_reached, "modo_quota_reached", Access::stopped_only, reached_mode, reached_items),
    field(&_Dati_Drive::max_pos_error, "max_pos_error", 1, 1, 1790, Access::always, max_error, " [°]"),
    field(&_Dati_Drive::delta_quota_reached, "delta_quota_reached", 1, 1, 3600, Access::always, reached_window,
          " [°]"),
    end_group(),
    end_tab(),
    end_tabs(),
};

} // namespace

PositionerVariablesPage Frame_pos_var;

PositionerVariablesPage::PositionerVariablesPage()
    : ParamPage("Frame_pos_var", {420, 477}, pos_var_items)
{
}

void PositionerVariablesPage::choosing(PageFrame& frame, const PageItem& item, int index)
{
    // The warning informs; the choice stands.
    if (item.named("type_profilo") && index == continuous_trapezoid
        && drive_image[frame.set()].type_profilo != continuous_trapezoid)
        show_warning(&frame, text_now(continuous_line_1) + QLatin1Char('\n') + text_now(continuous_line_2));
}
