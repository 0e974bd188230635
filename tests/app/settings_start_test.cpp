// What the main window tells at start of the settings it found, in one
// message: the file or folder that cannot be written with its reason in the
// technician's language, whether the settings in force are the file's or the
// defaults, and where a damaged file was kept. Nothing of the technician's
// is lost on the way.
#include "settings_start_fixture.h"
#include "read_only_mount.h"

#include "app/files/settings_file.h"
#include "app/form_main.h"
#include "link/dialogs/settings_save.h"
#include "link/records/settings_record.h"
#include "widgets/ui_language.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes file_of(const _Set_Dat& record)
{
    Bytes bytes(set_dat_file_size);
    std::memcpy(bytes.data() + 1, &record, sizeof record);
    bytes[0] = set_dat_check_byte(record);
    return bytes;
}

// The settings a technician left: another port, and the language given.
_Set_Dat technicians_settings(std::uint8_t language)
{
    _Set_Dat record;
    set_dat_fill_defaults(record, language);
    std::strcpy(record.port_name, "ttyUSB7");
    record.baud_rate = 115200;
    return record;
}

// The folder after a first run: the settings file and both data folders.
void fill_after_a_first_run(const fs::path& folder, const Bytes& settings)
{
    fs::create_directories(folder / "Inverter");
    fs::create_directories(folder / "Motor");
    write_bytes(folder / "set_dat.dat", settings);
}

} // namespace

TEST_F(SettingsAtStart, ReadOnlyFolderSaysTheSettingsCannotBeSavedInTheLanguage)
{
    const struct {
        const char* name;
        std::uint8_t language;
        bool data_folders;
        QString expected; // %1: the folder
    } cases[] = {
        {"en", 1, true,
         QStringLiteral("Cannot write the settings file:\n%1/set_dat.dat (Read-only file system)\n"
                        "The settings were loaded, but changes to them cannot be saved there.")},
        {"it", 0, true,
         QStringLiteral("Impossibile scrivere il file delle impostazioni:\n%1/set_dat.dat (File system di sola lettura)\n"
                        "Le impostazioni sono state caricate, ma le loro modifiche non possono essere salvate lì.")},
        {"fr", 2, true,
         QStringLiteral("Impossible d’écrire le fichier des réglages :\n%1/set_dat.dat (Système de fichiers en lecture "
                        "seule)\nLes réglages ont été chargés, mais leurs modifications ne peuvent pas y être "
                        "enregistrées.")},
        {"tr", 3, true,
         QStringLiteral("Ayar dosyasına yazılamıyor:\n%1/set_dat.dat (Salt okunur dosya sistemi)\n"
                        "Ayarlar yüklendi, ancak ayarlardaki değişiklikler oraya kaydedilemez.")},
        // A data folder that cannot be made is told first, in the language too.
        {"it, no data folders", 0, false,
         QStringLiteral("Impossibile scrivere nella cartella di avvio:\n%1/Inverter (File system di sola lettura)\n"
                        "Le impostazioni sono state caricate, ma le loro modifiche non possono essere salvate lì.")},
    };
    ReadOnlyMount mount(folder / "read-only", [&](const fs::path& in) {
        for (const auto& c : cases) {
            fs::create_directory(in / c.name);
            write_bytes(in / c.name / "set_dat.dat", file_of(technicians_settings(c.language)));
            if (c.data_folders)
                fill_after_a_first_run(in / c.name, file_of(technicians_settings(c.language)));
        }
    });
    if (!mount.ready())
        GTEST_SKIP() << "no right to mount a file system here";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path start = mount.folder / c.name;
        settings_save_failure({});
        EXPECT_EQ(start_in(start), QStringList{c.expected.arg(shown(start))});
        EXPECT_STREQ(set_dat.port_name, "ttyUSB7");
        EXPECT_EQ(set_dat.language, c.language);
        EXPECT_EQ(file_bytes(start / "set_dat.dat"), file_of(technicians_settings(c.language)));
    }
}

TEST_F(SettingsAtStart, ADamagedFileIsKeptByteForByteAndToldOnce)
{
    const Bytes good = file_of(technicians_settings(1));
    const struct {
        const char* name;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"wrong check byte", [](Bytes& f) { f[0] ^= 0x40; }},
        {"cut short", [](Bytes& f) { f.resize(600); }},
        {"too long", [](Bytes& f) { f.insert(f.end(), 4000, 0x33); }},
    };
    _Set_Dat defaults;
    set_dat_fill_defaults(defaults, system_language());
    const QString told = QStringLiteral("The settings file was damaged: the program runs on default settings.\n"
                                        "The damaged file is kept as:\n%1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path start = folder / c.name;
        Bytes damaged = good;
        c.damage(damaged);
        fill_after_a_first_run(start, damaged);
        EXPECT_EQ(start_in(start), QStringList{told.arg(shown(start / "set_dat.damaged.dat"))});
        EXPECT_EQ(std::memcmp(&set_dat, &defaults, sizeof defaults), 0) << "the defaults are in use";
        EXPECT_EQ(file_bytes(start / "set_dat.damaged.dat"), damaged);
        EXPECT_EQ(file_bytes(start / "set_dat.dat"), file_of(defaults));
        // Told once: the next start finds the defaults and says nothing.
        EXPECT_EQ(start_in(start), QStringList{});
        EXPECT_EQ(file_bytes(start / "set_dat.damaged.dat"), damaged);
    }
}

// A copy kept at an earlier start is the technician's too: the file found
// damaged now takes the next name, and the message names that one.
TEST_F(SettingsAtStart, ADamagedFileNeverTakesTheNameOfAnEarlierCopy)
{
    Bytes earlier = file_of(technicians_settings(2));
    earlier[0] ^= 0x01;
    Bytes damaged = file_of(technicians_settings(1));
    damaged.resize(700);
    fill_after_a_first_run(folder, damaged);
    write_bytes(folder / "set_dat.damaged.dat", earlier);
    _Set_Dat defaults;
    set_dat_fill_defaults(defaults, system_language());
    EXPECT_EQ(start_in(folder),
              QStringList{QStringLiteral("The settings file was damaged: the program runs on default settings.\n"
                                         "The damaged file is kept as:\n")
                          + shown(folder / "set_dat.damaged-2.dat")});
    EXPECT_EQ(file_bytes(folder / "set_dat.damaged.dat"), earlier);
    EXPECT_EQ(file_bytes(folder / "set_dat.damaged-2.dat"), damaged);
    EXPECT_EQ(file_bytes(folder / "set_dat.dat"), file_of(defaults));
}

TEST_F(SettingsAtStart, ADamagedFileInAReadOnlyFolderStaysWhereItIs)
{
    Bytes damaged = file_of(technicians_settings(1));
    damaged[0] ^= 0x40;
    ReadOnlyMount mount(folder / "read-only", [&](const fs::path& in) { fill_after_a_first_run(in, damaged); });
    if (!mount.ready())
        GTEST_SKIP() << "no right to mount a file system here";
    const QString file = shown(mount.folder / "set_dat.dat");
    EXPECT_EQ(start_in(mount.folder),
              QStringList{QStringLiteral("Cannot write the settings file:\n") + file
                          + QStringLiteral(" (Read-only file system)\nThe program runs on default settings in memory.\n\n"
                                           "The settings file was damaged: the program runs on default settings.\n"
                                           "The damaged file is kept as:\n")
                          + file});
    EXPECT_EQ(file_bytes(mount.folder / "set_dat.dat"), damaged);
    EXPECT_STREQ(set_dat.port_name, "COM1");
}
