/*
 * Checks that the serial settings dialog starts from set_dat, and that a choice in it is stored
 * there, written to the settings file and taken over at once by the answer time-out and the
 * request frames. Further tests rescan the port list over folders made for the test and follow how
 * failed saves are reported. Nearly all of this state is global: set_dat, the frames, the scan
 * folders and the message hook. The fixture therefore sets known values before a test and puts
 * them back after it, and tests that move the scan folders restore those themselves.
 */
#include "app_fixture.h"

#include "app/files/settings_file.h"
#include "cam/form_camx.h"
#include "link/dialogs/form_set_ser.h"
#include "link/dialogs/line_combos.h"
#include "link/dialogs/settings_save.h"
#include "link/frames.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/serial_link.h"
#include "link/tx_queue.h"
#include "scope/form_oscx.h"
#include "widgets/message_box.h"
#include "widgets/status_painters.h"
#include "widgets/ui_language.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The user picks entry `index` of a combo.
void choose(QComboBox* combo, int index)
{
    // Setting the index from code does not send activated in Qt, which is kept for a choice by the
    // user. The signal is therefore sent by hand, after the index, so that a handler finds the new
    // entry selected.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

class SerialSettings : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // A false result means that the file was read; saved() relies on the same.
        ASSERT_FALSE(load_set_dat());
        set_ui_language(1);
        std::strcpy(set_dat.port_name, "ttyUSB1");
        set_dat.slave_address = 1;
        set_dat.parity = 0;
        set_dat.baud_rate = 57600;
        // The frames carry the slave address, so they are built after it has been set.
        make_poll_frame();
        make_probe_frame();
        // Collects the message texts in place of showing them. The hook refers to this fixture, so
        // it must be taken out again before the fixture goes.
        previous_hook = set_message_hook([this](QWidget*, const QString&, const QString& text) {
            warnings.push_back(text);
        });
    }
    void TearDown() override
    {
        set_message_hook(previous_hook);
        // These values outlive the test. The frames are rebuilt after the address is back at 1,
        // and the time-out and the status rate return to those of 57600, so the next test does not
        // inherit a changed link.
        set_dat.slave_address = 1;
        make_poll_frame();
        make_probe_frame();
        set_answer_timeout(57600);
        set_status_baud_rate(57600);
        AppFixture::TearDown();
    }

    // The settings as the file holds them now.
    static _Set_Dat saved()
    {
        // load_set_dat reads into the global set_dat, so the values in memory are put aside and
        // restored. Without that, a check made after this call would see the file's content and
        // not what the dialog stored.
        const _Set_Dat in_memory = set_dat;
        EXPECT_FALSE(load_set_dat());
        const _Set_Dat on_disk = set_dat;
        set_dat = in_memory;
        return on_disk;
    }

    static std::vector<QString> items(const QComboBox* combo)
    {
        std::vector<QString> texts;
        for (int i = 0; i < combo->count(); ++i)
            texts.push_back(combo->itemText(i));
        return texts;
    }

    // The second member is the error of the scan, 0 when it worked. Tests use this fixed list so
    // that they do not depend on the ports of the machine.
    const _Port_List two_ports{{"ttyUSB0", "ttyUSB1"}, 0};
    std::vector<QString> warnings;
    MessageHook previous_hook;
};

} // namespace

TEST_F(SerialSettings, StartsFromTheSettings)
{
    set_dat.parity = 2;
    set_dat.slave_address = 12;
    set_dat.baud_rate = 19200;
    // Made after the settings are changed, since it takes its selections from them when it is
    // built.
    TForm_set_ser dialog;
    EXPECT_EQ(Form_set_ser, &dialog);
    EXPECT_EQ(items(dialog.ComboBox_BitRate),
              (std::vector<QString>{"9600", "14400", "19200", "38400", "57600", "128000"}));
    EXPECT_EQ(dialog.ComboBox_BitRate->currentText(), "19200");
    EXPECT_EQ(items(dialog.ComboBox_parity), (std::vector<QString>{"No-parity", "Odd", "Even"}));
    EXPECT_EQ(dialog.ComboBox_parity->currentIndex(), 2);
    // Entry i stands for address i + 1: the first is 1, entry 246 is 247, and 0 is not offered.
    EXPECT_EQ(dialog.ComboBox_address_slave->count(), 247);
    EXPECT_EQ(dialog.ComboBox_address_slave->itemText(246), "247");
    EXPECT_EQ(dialog.ComboBox_address_slave->currentText(), "12");
}

TEST_F(SerialSettings, BaudRateOutsideTheListSelectsNothing)
{
    set_dat.baud_rate = 115200;
    TForm_set_ser dialog;
    // An unknown rate leaves the combo without a selection; it is not replaced by a neighbouring
    // one.
    EXPECT_EQ(dialog.ComboBox_BitRate->currentIndex(), -1);
}

TEST_F(SerialSettings, PortComboFollowsTheSavedName)
{
    struct Case {
        const char* what;
        _Port_List list;
        const char* saved;
        std::vector<QString> entries;
        QString selected;
    };
    // A saved port that is not in the list is added at the end with a mark and stays selected, so
    // the setting is not changed silently. An empty list and a failed scan look alike: one
    // placeholder entry.
    const Case cases[] = {
        {"saved port present", two_ports, "ttyUSB1", {"ttyUSB0", "ttyUSB1"}, "ttyUSB1"},
        {"saved port missing", two_ports, "ttyS3", {"ttyUSB0", "ttyUSB1", "ttyS3 (missing)"}, "ttyS3 (missing)"},
        {"no port", {{}, 0}, "ttyUSB1", {"- - - - -"}, "- - - - -"},
        {"scan failed", {{}, 13}, "ttyUSB1", {"- - - - -"}, "- - - - -"},
    };
    // One combo serves all the cases, so a fill that did not remove the earlier entries would fail
    // from the second case on.
    QComboBox combo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::strcpy(set_dat.port_name, c.saved);
        fill_port_combo(&combo, c.list);
        EXPECT_EQ(items(&combo), c.entries);
        EXPECT_EQ(combo.currentText(), c.selected);
    }
}

TEST_F(SerialSettings, EveryChoiceIsStoredAndSaved)
{
    TForm_set_ser dialog;
    // Replaces what the dialog found in its own scan, so that entry 0 is known to be ttyUSB0.
    fill_port_combo(dialog.ComboBox_porta_com, two_ports);
    choose(dialog.ComboBox_porta_com, 0);
    choose(dialog.ComboBox_parity, 1);
    choose(dialog.ComboBox_BitRate, 1);
    // Entry 99 is address 100, and rate entry 1 above is 14400.
    choose(dialog.ComboBox_address_slave, 99);

    EXPECT_STREQ(set_dat.port_name, "ttyUSB0");
    EXPECT_EQ(set_dat.parity, 1);
    EXPECT_EQ(std::uint32_t{set_dat.baud_rate}, 14400u); // a copy: the packed field is not aligned
    EXPECT_EQ(set_dat.slave_address, 100);
    // Memory and file are checked separately: a choice that was stored but not saved would pass
    // the checks above.
    const _Set_Dat file = saved();
    EXPECT_STREQ(file.port_name, "ttyUSB0");
    EXPECT_EQ(file.parity, 1);
    EXPECT_EQ(std::uint32_t{file.baud_rate}, 14400u);
    EXPECT_EQ(file.slave_address, 100);
}

TEST_F(SerialSettings, BaudRateSetsTheAnswerTimeOutAtOnce)
{
    TForm_set_ser dialog;
    // Pairs of rate entry and expected time-out: 9600 gives 1200, 57600 gives 200, 128000 gives
    // 100 and 19200 gives 500. The order jumps, so the time-out has to go up again as well as
    // down.
    const std::pair<int, std::uint32_t> cases[] = {{0, 1200}, {4, 200}, {5, 100}, {2, 500}};
    for (const auto& [index, timeout] : cases) {
        choose(dialog.ComboBox_BitRate, index);
        EXPECT_EQ(answer_timeout.load(), timeout) << index;
        EXPECT_EQ(status_baud_rate(), std::uint32_t{set_dat.baud_rate}) << index;
    }
}

TEST_F(SerialSettings, AddressChangeRebuildsTheProbeAndThePoll)
{
    TForm_set_ser dialog;
    int told = 0;
    QObject::connect(&dialog, &TForm_set_ser::address_changed, [&] { ++told; });
    // The bytes are address, 'n' (0x6E), length, sub-command and two of CRC. A new address
    // therefore changes the first byte and the CRC, and the frame has to be built anew.
    EXPECT_EQ(probe_frame.load()->frame, (Bytes{0x01, 0x6E, 0x02, 0x0A, 0xE1, 0x62}));

    // Entry 11 is address 12, which is the 0x0C at the start of both frames.
    choose(dialog.ComboBox_address_slave, 11);
    EXPECT_EQ(probe_frame.load()->frame, (Bytes{0x0C, 0x6E, 0x02, 0x0A, 0xE3, 0xCE}));
    EXPECT_EQ(poll_frame.load()->frame, (Bytes{0x0C, 0x6E, 0x02, 0x02, 0xE2, 0x08}));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(saved().slave_address, 12);

    // Every later request carries the new address too.
    queue_lock_create();
    // Marks the port as open and the sender as running without a real port, so that the request
    // goes into the queue and its first byte can be read there.
    port_open = true;
    tx_state = thread_run;
    ASSERT_TRUE(send_terminal_char('x'));
    EXPECT_EQ(queue_peek_next()->frame[0], 12);
    // The queue and both state variables are global, so they are emptied and reset before anything
    // else uses them.
    queue_clear();
    port_open = false;
    tx_state = thread_stop;

    QComboBox main_combo;
    fill_address_combo(&main_combo);
    EXPECT_EQ(main_combo.currentText(), "12");
}

TEST_F(SerialSettings, PortNameIsTheComboTextCutToTheField)
{
    TForm_set_ser dialog;
    std::strcpy(set_dat.port_name, "ttyUSB7");
    // An empty list leaves just the placeholder, and choosing it must not overwrite the saved name
    // with dashes.
    fill_port_combo(dialog.ComboBox_porta_com, {});
    choose(dialog.ComboBox_porta_com, 0);
    EXPECT_STREQ(set_dat.port_name, "ttyUSB7") << "no port is no port to keep";
    fill_port_combo(dialog.ComboBox_porta_com, two_ports);
    // Entry 2 is the added one, shown as "ttyUSB7 (missing)"; the mark belongs to the display and
    // must not get into the stored name.
    choose(dialog.ComboBox_porta_com, 2);
    EXPECT_STREQ(set_dat.port_name, "ttyUSB7") << "the saved port marked missing stays itself";
    // A name of eleven characters is cut to nine, "ttyUSB123", which is what the field holds as
    // text.
    change_port_name(QStringLiteral("ttyUSB12345"));
    EXPECT_STREQ(set_dat.port_name, "ttyUSB123");
}

TEST_F(SerialSettings, TextsInFourLanguages)
{
    struct Case {
        int language;
        const char* caption;
        const char* slave;
        const char* parity;
        const char* close;
        const char* odd;
    };
    const Case cases[] = {
        {0, "Imposta Porta Seriale", "Slave", "Bit parità", "Chiudi", "Dispari"},
        {1, "Set Serial Port", "Address", "Parity bit", "Close", "Odd"},
        {2, "Configurer Port Série", "Esclave", "Bit de parité", "Fermer", "Impair"},
        {3, "Serial Port Ata", "İkincil", "Parity bit", "Kapalı", "Tek"},
    };
    // Parity entry 1 is selected, so the loop also checks that the selection stays in place when
    // the entries change their language.
    set_dat.parity = 1;
    TForm_set_ser dialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        set_ui_language(static_cast<std::uint8_t>(c.language));
        dialog.show(); // the language is applied when the dialog shows
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dialog.GroupBox_Slave->title(), QString::fromUtf8(c.slave));
        EXPECT_EQ(dialog.Panel_modbus_parity->text(), QString::fromUtf8(c.parity));
        EXPECT_EQ(dialog.BitBtn_chiudi->text(), QString::fromUtf8(c.close));
        EXPECT_EQ(dialog.ComboBox_parity->currentText(), QString::fromUtf8(c.odd));
        EXPECT_EQ(dialog.Panel_BaudRate->text(), "Baud Rate");
        // Hidden again because the texts are applied on showing; a dialog that stayed visible
        // would not be shown anew with the next language.
        dialog.hide();
    }
}

TEST_F(SerialSettings, PortListIsRescannedOnceASecondAndAFailureIsToldOnce)
{
    // A fake /sys/class/tty in the test's folder: a port is a tty with a device.
    const std::filesystem::path root = dir.path().toStdString();
    // Makes a tty entry and the device link that turns it into a port for the scan.
    const auto plug = [&](const char* name) {
        std::filesystem::create_directories(root / "devices" / name);
        std::filesystem::create_directories(root / "class" / name);
        std::filesystem::create_directory_symlink(root / "devices" / name, root / "class" / name / "device");
    };
    std::filesystem::create_directories(root / "class");
    std::filesystem::create_directories(root / "dev" / "pts");
    // Set before the dialog is made, because its constructor scans at once and would otherwise
    // list the machine's own ports.
    set_port_scan_roots(root / "class", root / "dev");
    plug("ttyUSB1");

    TForm_set_ser dialog; // scans at once
    EXPECT_EQ(items(dialog.ComboBox_porta_com), std::vector<QString>{"ttyUSB1"});
    QComboBox main_combo;
    fill_port_combo(&main_combo, port_list);
    std::uint32_t now = 1'000'000;
    refresh_port_list(&main_combo, now);
    refresh_port_list(&main_combo, now += 1001); // the folders watched from here on

    plug("ttyUSB0");
    // 999 ms after the last scan the list must still be the old one; one more millisecond makes
    // exactly 1000, and the new port appears.
    refresh_port_list(&main_combo, now += 999); // not yet a second
    EXPECT_EQ(items(&main_combo), std::vector<QString>{"ttyUSB1"});
    refresh_port_list(&main_combo, now += 1);
    EXPECT_EQ(items(&main_combo), (std::vector<QString>{"ttyUSB0", "ttyUSB1"}));
    // One refresh with the main combo also updates the combo of the open dialog.
    EXPECT_EQ(items(dialog.ComboBox_porta_com), (std::vector<QString>{"ttyUSB0", "ttyUSB1"}));
    EXPECT_EQ(main_combo.currentText(), "ttyUSB1"); // the saved port stays selected

    // Without its folder the scan fails. Five scans follow, each more than a second after the
    // last, and together they may give just one message.
    std::filesystem::rename(root / "class", root / "gone");
    for (int second = 0; second < 5; ++second)
        refresh_port_list(&main_combo, now += 1001);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].startsWith("Enum Serial Ports - Code Error: ")) << warnings[0].toStdString();
    EXPECT_EQ(items(&main_combo), std::vector<QString>{"- - - - -"});

    std::filesystem::rename(root / "gone", root / "class");
    refresh_port_list(&main_combo, now += 1001);
    EXPECT_EQ(items(&main_combo), (std::vector<QString>{"ttyUSB0", "ttyUSB1"}));
    std::filesystem::rename(root / "class", root / "gone");
    refresh_port_list(&main_combo, now += 1001);
    EXPECT_EQ(warnings.size(), 2u); // a new failure after a scan that worked is told again
    // The scan folders are global and the test's own tree is temporary, so the usual ones are put
    // back.
    set_port_scan_roots("/sys/class/tty", "/dev");
}

// Every save of the settings follows one rule, whichever window makes it:
// a run of failures is told at its first, and a save that works ends it.
TEST_F(SerialSettings, EverySaveOfTheSettingsTellsARunOfFailuresOnce)
{
    const std::filesystem::path saved_path = set_dat_path;
    const std::filesystem::path folder = dir.path().toStdString();
    // A plain file is used as if it were a folder: no file can be created beneath it, so every
    // save to that path fails.
    std::ofstream(folder / "plain") << "x";
    const QString failed = QStringLiteral("The settings could not be saved in:\n")
        + QString::fromStdString((folder / "plain").string())
        + QStringLiteral("\nA part of the path is not a folder");
    // Three different windows that save the settings on closing or on a choice. They share one
    // record of failures, so a failure told by the first keeps the others quiet.
    const std::function<void()> closes[] = {
        [] {
            open_oscx();
            Form_Oscx->close();
            // A window deleted with deleteLater goes only when that event is delivered. Delivering
            // it here removes the window before the next one is opened.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        },
        [] {
            TForm_Camx cam(nullptr, image_live);
            cam.show();
            cam.reject();
        },
        [] {
            TForm_set_ser dialog;
            choose(dialog.ComboBox_parity, 2);
        },
    };
    // Ends a run of failures that an earlier test may have left, since otherwise the first failure
    // here would not be told.
    settings_save_failure({});
    for (int round = 0; round < 2; ++round) {
        set_dat_path = folder / "plain" / "set_dat.dat";
        for (const auto& close : closes) {
            close();
            close();
        }
        // The list of warnings is not cleared between rounds: after the first six failed saves it
        // holds one text, after the second six it holds two. Joined into one string, a difference
        // is easy to read in the output.
        EXPECT_EQ(QStringList(warnings.begin(), warnings.end()).join(QLatin1Char('|')).toStdString(),
                  QStringList(round + 1, failed).join(QLatin1Char('|')).toStdString())
            << "round " << round;
        EXPECT_TRUE(messages.empty());
        // A save that works ends the run: the next failure is told again.
        set_dat_path = saved_path;
        // One save to the good path. It must come after the path is restored, and it also leaves
        // the path usable after the last round.
        closes[0]();
    }
}

TEST_F(SerialSettings, APortThatComesOrGoesShowsAtTheNextIdleTick)
{
    // The idle main tick comes exactly a second after the one before; a port
    // plugged, unplugged or linked between two ticks is in the list at the second.
    const std::filesystem::path root = dir.path().toStdString();
    std::filesystem::create_directories(root / "class");
    std::filesystem::create_directories(root / "devices");
    std::filesystem::create_directories(root / "dev" / "pts");
    std::ofstream(root / "dev" / "pts" / "3").put('\n'); // the pseudo-terminal behind a virtual port
    set_port_scan_roots(root / "class", root / "dev");
    std::strcpy(set_dat.port_name, "ttyUSB0");
    // Besides the class entry this makes the node in the dev folder, and unplug removes both, as
    // with a real adapter.
    const auto plug = [&] {
        std::filesystem::create_directories(root / "devices" / "ttyUSB0");
        std::filesystem::create_directories(root / "class" / "ttyUSB0");
        std::filesystem::create_directory_symlink(root / "devices" / "ttyUSB0", root / "class" / "ttyUSB0" / "device");
        std::ofstream(root / "dev" / "ttyUSB0").put('\n');
    };
    const auto unplug = [&] {
        std::filesystem::remove(root / "dev" / "ttyUSB0");
        std::filesystem::remove_all(root / "class" / "ttyUSB0");
    };
    // The order matters: each change builds on the state left by the one before, and shown is the
    // full list after it.
    const struct {
        const char* what;
        std::function<void()> change;
        std::vector<QString> shown;
    } changes[] = {
        {"an adapter plugged", plug, {"ttyUSB0"}},
        {"a virtual port linked", [&] { std::filesystem::create_symlink(root / "dev" / "pts" / "3", root / "dev" / "ttyV3"); },
         {"ttyUSB0", "ttyV3"}},
        {"the virtual port's link removed", [&] { std::filesystem::remove(root / "dev" / "ttyV3"); }, {"ttyUSB0"}},
        {"the adapter unplugged", unplug, {"- - - - -"}},
    };

    QComboBox main_combo;
    // Whatever tick an earlier scan was at, the folders are scanned and watched after these.
    std::uint32_t now = 7'000'000;
    // Three ticks a second apart bring the list to the new folders, whatever time an earlier test
    // used for its last scan.
    for (int tick = 0; tick < 3; ++tick)
        refresh_port_list(&main_combo, now += 1000);
    fill_port_combo(&main_combo, port_list);
    ASSERT_EQ(items(&main_combo), std::vector<QString>{"- - - - -"});
    // One change a second: every tick must scan, none may wait for the next.
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        // Exactly 1000 ms later, not 1001: a rule that asked for more than a second would skip
        // this tick and show the change a second late.
        refresh_port_list(&main_combo, now += 1000);
        EXPECT_EQ(items(&main_combo), c.shown);
    }
    set_port_scan_roots("/sys/class/tty", "/dev");
}
