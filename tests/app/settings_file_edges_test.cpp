// The edges of the settings file at start: a settings link that leads
// nowhere, and a damaged file with no name left to keep it under. Nothing is
// made where the technician did not put it, nothing of theirs is lost, and
// the message says what happened, in the technician's language.
#include "settings_start_fixture.h"

#include "app/files/settings_file.h"
#include "app/form_main.h"
#include "link/dialogs/settings_save.h"
#include "widgets/ui_language.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class SettingsFileEdges : public SettingsAtStart {
protected:
    // What the start found told in each language, Italian first.
    static QStringList load_report_in_every_language(const settings_load& load)
    {
        QStringList texts;
        for (std::uint8_t language = 0; language < 4; ++language) {
            set_ui_language(language);
            texts << settings_load_report(load);
        }
        set_ui_language(1);
        return texts;
    }
};

} // namespace

// A settings link to a disk that is not there (not mounted, a folder
// removed): the start makes no folder and no file where it leads, and says
// where it could not save.
TEST_F(SettingsFileEdges, ADanglingSettingsLinkMakesNothingOutsideTheStartFolder)
{
    const fs::path start = folder / "start";
    const fs::path outside = folder / "share";
    const fs::path target = outside / "lunaro" / "set_dat.dat";
    fs::create_directory(start);
    fs::create_symlink(target, start / "set_dat.dat");

    EXPECT_EQ(start_in(start), QStringList{QStringLiteral("Cannot write the settings file:\n%1 "
                                                          "(A folder of the path does not exist)\n"
                                                          "The program runs on default settings in memory.")
                                               .arg(shown(target))});
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_TRUE(fs::is_symlink(start / "set_dat.dat"));
    EXPECT_TRUE(fs::is_directory(start / "Inverter"));
    EXPECT_STREQ(set_dat.port_name, "COM1");

    const QString where = shown(target);
    EXPECT_EQ(load_report_in_every_language(load_set_dat(start)),
              (QStringList{
                  "Impossibile scrivere il file delle impostazioni:\n" + where
                      + " (Una cartella del percorso non esiste)\nIl programma usa le impostazioni di default in memoria.",
                  "Cannot write the settings file:\n" + where
                      + " (A folder of the path does not exist)\nThe program runs on default settings in memory.",
                  "Impossible d’écrire le fichier des réglages :\n" + where
                      + " (Un dossier du chemin n’existe pas)\nLe programme utilise les réglages par défaut en mémoire.",
                  "Ayar dosyasına yazılamıyor:\n" + where
                      + " (Yoldaki bir klasör yok)\nProgram bellekteki varsayılan ayarlarla çalışıyor.",
              }));
    EXPECT_FALSE(fs::exists(outside));

    // Once the disk is back, the settings go where the link leads.
    fs::create_directories(target.parent_path());
    EXPECT_EQ(start_in(start), QStringList{});
    EXPECT_EQ(fs::file_size(target), set_dat_file_size);
    EXPECT_TRUE(fs::is_symlink(start / "set_dat.dat"));
}

// Every name for a damaged copy already taken: the damaged file stays under
// its own name, the copies as they were, and the message says why.
TEST_F(SettingsFileEdges, ADamagedFileWithNoNameLeftToKeepItUnderSaysSo)
{
    const fs::path start = folder / "start";
    fs::create_directory(start);
    for (int number = 1; number <= last_damaged_settings_number; ++number)
        write_bytes(start / damaged_settings_name(number), {std::uint8_t(number)});
    const std::vector<std::uint8_t> damaged(600, 0x5A);
    write_bytes(start / "set_dat.dat", damaged);

    const QString file = shown(start / "set_dat.dat");
    const QString kept = QStringLiteral("\n\nThe settings file was damaged: the program runs on default settings.\n"
                                        "The damaged file is kept as:\n")
        + file;
    EXPECT_EQ(start_in(start),
              QStringList{"Cannot write the settings file:\n" + file
                          + " (No free name to keep the damaged file under: set_dat.damaged.dat to "
                            "set_dat.damaged-1000.dat are all taken)\n"
                            "The program runs on default settings in memory."
                          + kept});
    EXPECT_EQ(file_bytes(start / "set_dat.dat"), damaged);
    EXPECT_EQ(file_bytes(start / damaged_settings_name(last_damaged_settings_number)),
              std::vector<std::uint8_t>{std::uint8_t(last_damaged_settings_number)});
    EXPECT_FALSE(fs::exists(start / damaged_settings_name(last_damaged_settings_number + 1)));

    const QStringList reasons = load_report_in_every_language(load_set_dat(start));
    const QString reason[] = {
        "Nessun nome libero per conservare il file danneggiato: da set_dat.damaged.dat a set_dat.damaged-1000.dat "
        "sono tutti presi",
        "No free name to keep the damaged file under: set_dat.damaged.dat to set_dat.damaged-1000.dat are all taken",
        "Aucun nom libre pour conserver le fichier endommagé : de set_dat.damaged.dat à set_dat.damaged-1000.dat, "
        "tous sont pris",
        "Bozuk dosyayı saklamak için boş ad kalmadı: set_dat.damaged.dat ile set_dat.damaged-1000.dat arasındaki "
        "adların hepsi kullanılıyor",
    };
    ASSERT_EQ(reasons.size(), 4);
    for (int language = 0; language < 4; ++language)
        EXPECT_TRUE(reasons[language].contains(file + " (" + reason[language] + ")\n")) << qPrintable(reasons[language]);
    EXPECT_EQ(file_bytes(start / "set_dat.dat"), damaged);
}
