/*
 * Holds the main window's texts in four languages and puts together its caption and version. The
 * table pairs a control's object name with the property to set and its four texts;
 * main_control_texts hands it out for the caller to apply. Small constexpr helpers fill all four
 * places when fewer translations exist, so a lookup by language finds a text in each. The caption
 * is built from the same kind of entries plus the version numbers in ver_soft.
 */
#include "app/main_texts.h"

#include "link/records/link_records.h"


namespace {

// Where only Italian and English exist, French and Turkish take the English text.
constexpr Text4 it_en(const char* italian, const char* english)
{
    // The places follow the language byte: it_en("Esci", "Exit") gives "Esci" for 0 and "Exit" for
    // 1, 2 and 3.
    return {italian, english, english, english};
}

// For texts that read alike in every language; switching the language sets the same words again.
constexpr Text4 same(const char* text)
{
    return {text, text, text, text};
}

using enum TextRole;

// The same entries of other windows give these in all four languages.
constexpr Text4 resolver_tuning = {"Tar. Resolver", "Resolver Tun.", "Régl. Résolveur", "Resolv. Ayarlama"};
// Shared by the drive and the motor button, so the two captions cannot drift apart.
constexpr Text4 open_default = {"Apri Def.", "Open Def.", "Ouvrir Def.", "Açik Def."};

// The names are plain strings which the compiler cannot check against the window: renaming a
// control means changing its rows here too. A control may have two rows, one per role, as
// BitBtn_load_dati_drive has for its caption and its hint. The array takes its size from its rows,
// so a new row needs no count changed.
const ControlText control_texts[] = {
    // menus
    {"Menu_Exit", caption, it_en("Esci", "Exit")},
    {"Menu_lingua", caption, it_en("Lingua", "Language")},
    {"Menu_Italiano", caption, it_en("Italiano", "Italian")},
    {"Menu_Inglese", caption, it_en("Inglese", "Enghish")},
    {"Menu_Francese", caption, it_en("Francese", "French")},
    {"Menu_Turco", caption, it_en("Turco", "Turkish")},
    {"Menu_ArchivioDrive", caption, it_en("Archivio Drive", "Drive Archive")},
    {"Menu_Carica_Drive", caption, it_en("Carica", "Load")},
    {"Menu_Salva_Drive", caption, {"Salva", "Save", "Enregistrer", "Kaydet"}},
    {"Menu_ArchivioMotore", caption, it_en("Archivio Motore", "Motor Archive")},
    {"Menu_Carica_Motore", caption, it_en("Carica", "Load")},
    {"Menu_Salva_Motore", caption, {"Salva", "Save", "Enregistrer", "Kaydet"}},
    {"Menu_Comandi", caption, {"Comandi", "Commands", "Commandes", "Komutlar"}},
    {"Menu_TaraturaResolver", caption, resolver_tuning},
    {"Menu_CaricaDefault", caption, it_en("Carica Default", "Load Default")},
    {"Menu_Printx", caption, {"Stampa", "Print", "Imprimer", "Yazdır"}},
    {"Menu_Stampa", caption, {"Stampa", "Print", "Imprimer", "Yazdır"}},
    {"Menu_AnteprimadiStampa", caption,
     {"Anteprima Stampa", "Print Preview", "Aperçu avant Impression", "Yazdırma Önizleme"}},
    {"Menu_About", caption, same("About")},
    {"Menu_ZEKDrive", caption, same("ZEK Drive")},
    {"Menu_MonitorI2t", caption, {"Monitor I2t", "I2t Monitor", "Moniteur I2t", "Ekranı I2t"}},
    {"Menu_Password", caption, {"Password", "Password", "Passe", "Şifre"}},
    // file buttons: captions, then hints
    {"BitBtn_load_dati_drive", caption, it_en("Carica", "Load")},
    {"BitBtn_open_dati_drive_def", caption, open_default},
    {"BitBtn_salva_dati_drive", caption, {"Salva", "Save", "Enregistrer", "Kaydet"}},
    {"BitBtn_load_dati_motor", caption, it_en("Carica", "Load")},
    {"BitBtn_open_dati_motor_def", caption, open_default},
    {"BitBtn_salva_dati_motor", caption, {"Salva", "Save", "Enregistrer", "Kaydet"}},
    {"BitBtn_load_dati_drive", hint, same("Load drive data")},
    {"BitBtn_open_dati_drive_def", hint, same("Open drive data default")},
    {"BitBtn_salva_dati_drive", hint, same("Save data drive")},
    {"BitBtn_load_dati_motor", hint, same("Load motor data")},
    {"BitBtn_open_dati_motor_def", hint, same("Open motor data default")},
    {"BitBtn_salva_dati_motor", hint, same("Save data motor")},
    // tool bar hints
    {"BitBtn_oscx", hint, same("Scope")},
    {"BitBtn_oscx_open", hint, same("Open File Oscilloscope")},
    {"BitBtn_stato", hint, same("State")},
    {"BitBtn_connect", hint, same("Connect")},
    {"BitBtn_disconnect", hint, same("Disconnect")},
    {"BitBtn_set_port_com", hint, same("Set Serial Port")},
    {"ComboBox_porta_com", hint, same("Serial Port")},
    {"ComboBox_address_slave", hint, same("Slave Address")},
    {"BitBtn_preview", hint,
     {"Anteprima Stampa", "Print Preview", "Aperçu avant Impression", "Yazdırma Önizleme"}},
    {"BitBtn_print", hint, {"Stampa", "Print", "Imprimer", "Yazdır"}},
    // commands and groups
    {"BitBtn_tar_resolv", caption, resolver_tuning},
    {"BitBtn_carica_default", caption, it_en("Carica Default", "Load Default")},
    {"GroupBoxmonitor_dati", caption, {"Monitor Dati", "Data Monitor", "Monit. Données", "Veri Ekranı"}},
    {"Panel_str_speed", caption, {"Vel. [rpm]", "Vel. [rpm]", "Vit. [rpm]", "Hız [rpm]"}},
    {"Panel_str_current", caption, {"Cor. [A]", "Cur. [A]", "Cour. [A]", "Akım. [A]"}},
    {"Panel_str_pos", caption, same("Pos.")},
    {"GroupBox_menu", caption, {"Menù", "Menu", "Menu", "Menu"}},
    {"GroupBox_dati_drive", caption,
     {"Dati Azionamento", "Drive Data", "Données Variateur", "Sürücü Verisi"}},
    {"GroupBox_input", caption, same("Input")},
    {"GroupBox_output", caption, same("Output")},
};

} // namespace

namespace main_text {
// A const at namespace scope is normally private to its source file; the extern declarations in
// the header, included above, are what let other files link to these two.
const Text4 main_caption = it_en("Principale", "Main");
const Text4 version = {"Versione", "Version", "Version", "Sürüm"};
} // namespace main_text

std::span<const ControlText> main_control_texts()
{
    // The span only points at the static table: nothing is copied, and it stays valid as long as
    // the program runs.
    return control_texts;
}

QString already_running_text(int system_language)
{
    // Only 0 selects Italian; any other number, even one outside the four languages, gives
    // English, so no range check is needed.
    return system_language == 0 ? QStringLiteral("Programma già in esecuzione !")
                          : QStringLiteral("Program already running !");
}

QString version_text()
{
    // The release is padded with zeros to at least two digits, while the data version is not: 7
    // and 12 give "7.12", and a release of 123 would show in full as "7.123".
    return QStringLiteral("%1.%2").arg(ver_soft.data_version).arg(ver_soft.release, 2, 10, QLatin1Char('0'));
}

// Takes the language as a parameter instead of asking for the current one. The two words are
// looked up separately, so one caption can mix languages: with version 7.04, language 0 gives
// "Principale - Versione: 7.04" and language 3 gives "Main - Sürüm: 7.04", as "Main" has no
// Turkish text.
QString main_window_caption(int language)
{
    return text_in(main_text::main_caption, language) + QStringLiteral(" - ")
        + text_in(main_text::version, language) + QStringLiteral(": ") + version_text();
}
