/*
 * Builds the real main window in the fixture's temporary folder and checks what it shows, what it
 * writes to set_dat.dat and what it reports when it cannot write. Dialogs and message boxes do not
 * wait for a user: the fixture's hooks record them in `dialogs` and `messages`, and a test may
 * install its own hook to act inside a dialog. Language, settings record and current folder
 * outlive a window, so tests that change them put them back before ending. The persistence tests
 * destroy one window and build a second, or write the file by hand first, because the settings are
 * read while the window is constructed.
 */
#include "app_fixture.h"

#include "app/form_allarmi.h"
#include "app/form_load_data_drive.h"
#include "app/form_main.h"
#include "app/main_texts.h"
#include "app/password_dialog.h"
#include "link/dialogs/form_set_ser.h"
#include "link/dialogs/settings_save.h"
#include "read_only_mount.h"
#include "widgets/message_box.h"
#include "widgets/ui_language.h"
#include "app/files/settings_file.h"
#include "link/records/link_records.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class FormMainTest : public AppFixture {};

// Looks the control up by object name and tries the known types in turn, since each keeps its
// words in a different property. qobject_cast gives null for a null object, so an absent name
// falls through to the "<missing ...>" text, as does a control of another type. A comparison then
// fails with the name in its output instead of crashing.
QString caption_of(const TForm_main& form, const char* name)
{
    QObject* control = form.findChild<QObject*>(QLatin1String(name));
    if (auto* menu = qobject_cast<QMenu*>(control))
        return menu->title();
    if (auto* action = qobject_cast<QAction*>(control))
        return action->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(control))
        return group->title();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    return QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// Gives an empty array when the file cannot be opened, so a size check fails cleanly. Callers that
// index into the result need the file to exist and be long enough.
QByteArray settings_file_bytes(const QTemporaryDir& dir)
{
    QFile file(dir.filePath(QStringLiteral("set_dat.dat")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(FormMainTest, CreationShowsTheSplashAndHidesTheServiceMenus)
{
    TForm_main form;
    // Stops the test here if no dialog was recorded, because the next line reads element 0.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], QStringLiteral("TForm_Splash"));
    // QMenu::isVisible() only tells whether the popup is open at the moment; whether the entry is
    // offered is a property of its menuAction().
    EXPECT_FALSE(form.Menu_Monitor->menuAction()->isVisible());
    EXPECT_FALSE(form.Menu_Terminal->isVisible());
    EXPECT_EQ(form.ComboBox_address_slave->count(), 247);
    // The last index is 246 and reads "247", so at this end the index is the address minus one.
    EXPECT_EQ(form.ComboBox_address_slave->itemText(246), QStringLiteral("247"));
    EXPECT_FALSE(form.BitBtn_salva_dati_drive->isEnabled());
    EXPECT_FALSE(form.Menu_Salva_Motore->isEnabled());
    EXPECT_EQ(Form_main, &form);
}

TEST_F(FormMainTest, LanguageChangeRelabelsEveryWindow)
{
    struct Case {
        // A pointer to the menu handler, so that each row goes through the same path as a click on
        // that language.
        void (TForm_main::*item)();
        const char* caption;
        const char* exit;
        const char* english_item;
        const char* page_group;
        const char* password;
        const char* alarm_caption;
        // Entries whose words other windows give in every language take them.
        const char* commands;
        const char* resolver;
        const char* open_default;
        const char* monitor;
    };
    const Case cases[] = {
        {&TForm_main::Menu_ItalianoClick, "Principale - Versione: 7.04", "Esci", "Inglese", "Dati Azionamento",
         "Password", "STATO SISTEMA", "Comandi", "Tar. Resolver", "Apri Def.", "Monitor Dati"},
        {&TForm_main::Menu_IngleseClick, "Main - Version: 7.04", "Exit", "Enghish", "Drive Data", "Password",
         "SYSTEM STATE", "Commands", "Resolver Tun.", "Open Def.", "Data Monitor"},
        {&TForm_main::Menu_FranceseClick, "Main - Version: 7.04", "Exit", "Enghish", "Données Variateur", "Passe",
         "ÉTAT SYSTÈME", "Commandes", "Régl. Résolveur", "Ouvrir Def.", "Monit. Données"},
        {&TForm_main::Menu_TurcoClick, "Main - Sürüm: 7.04", "Exit", "Enghish", "Sürücü Verisi", "Şifre",
         "SİSTEM DURUMU", "Komutlar", "Resolv. Ayarlama", "Açik Def.", "Veri Ekranı"},
    };
    TForm_main form;
    // Created before the first change and kept through the loop: the new words must reach a window
    // that already exists, not only one constructed afterwards.
    TForm_allarmi alarms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        (form.*c.item)();
        // The expected captions are stored as UTF-8 bytes, some with accented or Turkish letters,
        // hence fromUtf8 rather than a Latin-1 conversion.
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(caption_of(form, "Menu_Exit"), QString::fromUtf8(c.exit));
        EXPECT_EQ(caption_of(form, "Menu_Inglese"), QString::fromUtf8(c.english_item));
        EXPECT_EQ(caption_of(form, "GroupBox_dati_drive"), QString::fromUtf8(c.page_group));
        EXPECT_EQ(caption_of(form, "Menu_Password"), QString::fromUtf8(c.password));
        EXPECT_EQ(alarms.windowTitle(), QString::fromUtf8(c.alarm_caption));
        EXPECT_EQ(caption_of(form, "Menu_Comandi"), QString::fromUtf8(c.commands));
        EXPECT_EQ(caption_of(form, "Menu_TaraturaResolver"), QString::fromUtf8(c.resolver));
        EXPECT_EQ(caption_of(form, "BitBtn_tar_resolv"), QString::fromUtf8(c.resolver));
        EXPECT_EQ(caption_of(form, "BitBtn_open_dati_motor_def"), QString::fromUtf8(c.open_default));
        EXPECT_EQ(caption_of(form, "GroupBoxmonitor_dati"), QString::fromUtf8(c.monitor));
    }
    // Turkish is the last row, so its entry alone of these two must hold the check mark, although
    // English was chosen earlier in the loop.
    EXPECT_TRUE(form.Menu_Turco->isChecked());
    EXPECT_FALSE(form.Menu_Inglese->isChecked());
    // The language is shared by the whole process and would otherwise stay Turkish after this
    // window is gone.
    form.Menu_IngleseClick();
}

TEST_F(FormMainTest, EveryTextedControlExists)
{
    TForm_main form;
    // Walks the text table itself, so a control renamed in the window but not in the table shows
    // up here by name. findChild searches the whole tree of children, not just the first level.
    for (const ControlText& entry : main_control_texts()) {
        SCOPED_TRACE(entry.control);
        EXPECT_NE(form.findChild<QObject*>(QLatin1String(entry.control)), nullptr);
    }
    EXPECT_EQ(caption_of(form, "Menu_File"), QStringLiteral("File"));
    EXPECT_EQ(caption_of(form, "Panel_str_speed"), QStringLiteral("Vel. [rpm]"));
    EXPECT_EQ(form.BitBtn_connect->toolTip(), QStringLiteral("Connect"));
}

TEST_F(FormMainTest, AcceptedAccessCodeShowsTheMonitorMenu)
{
    TForm_main form;
    dialogs.clear();
    set_dialog_hook([](QDialog& dialog) {
        // The reference form of dynamic_cast throws if another kind of dialog opens, which fails
        // the test rather than typing into the wrong window.
        auto& password = dynamic_cast<TForm_Password&>(dialog);
        EXPECT_EQ(Form_Password, &password);
        // The answer is true while the password dialog is open and false once it has gone, which
        // the second call after the click checks.
        EXPECT_TRUE(close_secondary_windows());
        password.Password->setText(test_service_code);
        press_access_ok(password);
        // Hands back the dialog's own result, not a fixed code, so the menu appears only if the
        // typed code was really accepted.
        return password.result();
    });
    form.Menu_PasswordClick();
    EXPECT_EQ(Form_Password, nullptr);
    EXPECT_FALSE(close_secondary_windows());
    EXPECT_TRUE(service_access_open());
    EXPECT_TRUE(form.Menu_Monitor->menuAction()->isVisible());
}

TEST_F(FormMainTest, CloseLetsTheProgramEnd)
{
    TForm_main form;
    QSignalSpy closed(&form, &TForm_main::closed);
    form.show();
    form.Menu_ExitClick();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FormMainTest, CloseIsRefusedWhileATimedOperationRuns)
{
    TForm_main form;
    QSignalSpy closed(&form, &TForm_main::closed);
    form.show();
    app.timed_op_running = 1;
    form.close();
    // Cleared straight after the refused close. The window must still be visible, and the attempt
    // is remembered in `close_requested`, which is reset at the end so that it is not left
    // pending.
    app.timed_op_running = 0;
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(app.close_requested, 1);
    app.close_requested = 0;
}

TEST_F(FormMainTest, StartInAnEmptyFolderWritesTheDefaultSettingsAndTheDataFolders)
{
    TForm_main form;
    EXPECT_TRUE(messages.empty());
    // One check byte followed by the settings record, so 931 bytes mean a record of 930.
    EXPECT_EQ(settings_file_bytes(dir).size(), 931);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Inverter"))).isDir());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Motor"))).isDir());
    EXPECT_EQ(form.size(), QSize(800, 560));
    EXPECT_EQ(form.ComboBox_address_slave->currentIndex(), 0);
}

TEST_F(FormMainTest, LanguageChoiceIsSavedAndTakenAtTheNextStart)
{
    {
        TForm_main form;
        form.Menu_FranceseClick();
        // The check byte comes first, so 1 + 18 is offset 18 inside the record, where the language
        // is kept; 2 is French.
        EXPECT_EQ(static_cast<unsigned char>(settings_file_bytes(dir).at(1 + 18)), 2u);
    }
    // Sets the running language back to English, so that French in the next window can only have
    // come from the file.
    set_ui_language(1);
    TForm_main again;
    EXPECT_TRUE(again.Menu_Francese->isChecked());
    EXPECT_EQ(caption_of(again, "GroupBox_dati_drive"), QStringLiteral("Données Variateur"));
    again.Menu_IngleseClick();
}

TEST_F(FormMainTest, WindowSizeIsSavedAtCloseAndAppliedAtStart)
{
    QSize saved;
    {
        TForm_main form;
        form.show();
        // Within the test screen (800 x 800), and no narrower than the
        // status bar lets the window be.
        saved = QSize(std::max(780, form.minimumSizeHint().width()), 610);
        // The height of 610 differs from the default 560, so a window that ignored the file would
        // be noticed. The width is 780 unless the layout needs more: a minimum of 790 gives 790 x
        // 610. Above 800 the size would no longer fit the test screen and the comparison would
        // mean nothing.
        ASSERT_LE(saved.width(), 800);
        form.resize(saved);
        form.close();
    }
    TForm_main again;
    EXPECT_EQ(again.size(), saved);
    EXPECT_LE(again.minimumSizeHint().height(), 560) << "the default size must hold the whole layout";
}

// A settings file that passes its check byte but holds a window size no
// window can take: both windows open at their default size on the screen.
TEST_F(FormMainTest, UnusableWindowSizesInTheSettingsGiveTheDefaults)
{
    const struct {
        const char* field;
        int offset; // in the file, behind the check byte
    } fields[] = {{"main height", 21}, {"main width", 23}, {"drive height", 25}, {"drive width", 27}};
    const QSize default_size(800, 560);
    for (const auto& field : fields) {
        // The two ends of a 16-bit field: no size at all, and one larger than the screen. Only one
        // field is spoiled per round, the other three keep their defaults.
        for (const std::uint16_t stored : {std::uint16_t{0}, std::uint16_t{65535}}) {
            SCOPED_TRACE(std::string(field.field) + " " + std::to_string(stored));
            _Set_Dat record;
            set_dat_fill_defaults(record, 1);
            QByteArray file(1, char(0));
            file.append(reinterpret_cast<const char*>(&record), sizeof record);
            // The low byte goes first, so each size takes two bytes and the next field starts two
            // further on, as in 21, 23, 25, 27.
            file[field.offset] = char(stored & 0xFF);
            file[field.offset + 1] = char(stored >> 8);
            // The check byte is the XOR of all bytes behind it; bytes 3 and 5 alone would give 6.
            // It has to be computed after the size is patched in, or the file would fail on its
            // check byte and the size would never be tried.
            char check = 0;
            for (qsizetype i = 1; i < file.size(); ++i)
                check ^= file[i];
            file[0] = check;
            QFile out(dir.filePath(QStringLiteral("set_dat.dat")));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(file);
            // Closing flushes the bytes to disk before the window below reads them.
            out.close();

            TForm_main form;
            form.show();
            const QRect screen = form.screen()->availableGeometry();
            EXPECT_EQ(form.size(), default_size);
            EXPECT_TRUE(screen.contains(form.frameGeometry().topLeft())) << "main window title off the screen";

            TForm_load_data_drive editor(&form);
            editor.show();
            EXPECT_EQ(editor.size(), default_size);
            EXPECT_TRUE(screen.contains(editor.frameGeometry().topLeft())) << "drive data window title off the screen";
            editor.hide();
            form.close();
        }
    }

    // A window left beyond the screen's edge comes back with its title bar.
    TForm_main form;
    TForm_load_data_drive editor(&form);
    // Moved while still hidden, so the correction has to happen as the window is shown.
    editor.move(5000, -5000);
    editor.show();
    EXPECT_TRUE(form.screen()->availableGeometry().contains(editor.frameGeometry().topLeft()));
    editor.hide();
}

TEST_F(FormMainTest, UnwritableStartFolderIsReportedAndTheProgramRunsOnDefaults)
{
    // root writes into any folder of its own, but into no folder of /proc
    const bool root = geteuid() == 0;
    const QString start = root ? QStringLiteral("/proc") : dir.path();
    if (!root) {
        // Read and execute rights remain, so the folder can still be entered and listed; only
        // creating files in it fails.
        ASSERT_TRUE(QFile::setPermissions(start, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    ASSERT_TRUE(QDir::setCurrent(start));
    settings_save_failure({}); // a save that worked: no run of failures left by an earlier test
    {
        TForm_main form;
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
        EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Cannot write in the start folder:")));
        EXPECT_TRUE(messages[0].text.endsWith(QStringLiteral("\nThe program runs on default settings in memory.")));
        EXPECT_TRUE(messages[0].text.contains(start));
        // The first save that fails later says so, in the language just chosen; the others add nothing.
        form.Menu_FranceseClick();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_TRUE(messages[1].text.startsWith(QStringLiteral("Impossible d’enregistrer les réglages dans :\n")
                                                + start + QStringLiteral("/set_dat.dat\n")))
            << qPrintable(messages[1].text);
        // Closing saves as well, and fails again, yet the count stays at 2. The language chosen is
        // nevertheless kept in memory.
        form.close();
        EXPECT_EQ(messages.size(), 2u);
        EXPECT_EQ(set_dat.language, 2);
        form.Menu_IngleseClick();
    }
    QDir::setCurrent(dir.path());
    // Without write permission the temporary folder's contents could not be removed. Under root
    // nothing was changed, so there is nothing to give back.
    if (!root)
        QFile::setPermissions(start, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(FormMainTest, ReadOnlyStartFolderSaysWhatTheSettingsAreAndTellsAFailedSaveOnce)
{
    _Set_Dat saved{};
    set_dat_fill_defaults(saved, 1);
    // Differs from the default "COM1", so the port name seen later tells whether the file was
    // loaded or the defaults were taken.
    std::strcpy(saved.port_name, "ttyUSB7");
    const struct {
        const char* what;
        bool settings_file;
        const char* port;
        QString said; // after the folder and why
    } cases[] = {
        {"settings file there", true, "ttyUSB7",
         QStringLiteral("The settings were loaded, but changes to them cannot be saved there.")},
        {"no settings file", false, "COM1", QStringLiteral("The program runs on default settings in memory.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path where = dir.path().toStdString() + "/" + (c.settings_file ? "with" : "without");
        // The callback fills the folder through `in`, while it can still be written; the window
        // later sees the same folder read-only.
        ReadOnlyMount mount(where, [&](const std::filesystem::path& in) {
            if (c.settings_file) {
                std::vector<std::uint8_t> file{set_dat_check_byte(saved)};
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(&saved);
                file.insert(file.end(), bytes, bytes + sizeof saved);
                write_bytes(in / "set_dat.dat", file);
            }
        });
        if (!mount.ready())
            GTEST_SKIP() << "no right to mount a file system here";
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(where.string())));
        const QString folder = QString::fromStdString(where.string());
        messages.clear();
        std::vector<QString> warnings;
        // From here failed saves land in `warnings`, while the report made at start still lands in
        // `messages`, so the two can be counted apart.
        const MessageHook previous = set_message_hook(
            [&](QWidget*, const QString&, const QString& text) { warnings.push_back(text); });
        settings_save_failure({}); // a save that worked: no run of failures left by an earlier test
        {
            TForm_main form;
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, QStringLiteral("Cannot write in the start folder:\n") + folder
                                            + QStringLiteral("/Inverter (Read-only file system)\n") + c.said);
            EXPECT_STREQ(set_dat.port_name, c.port);
            // Parity, baud rate and the save at exit all fail: told once, at the first.
            {
                TForm_set_ser serial(&form);
                serial.ComboBox_parity->setCurrentIndex(1);
                serial.ComboBox_parityChange();
                ASSERT_EQ(warnings.size(), 1u);
                EXPECT_EQ(warnings[0], QStringLiteral("The settings could not be saved in:\n") + folder
                                           + QStringLiteral("/set_dat.dat\nRead-only file system"));
                serial.ComboBox_BitRate->setCurrentIndex(serial.ComboBox_BitRate->findText(QStringLiteral("57600")));
                serial.ComboBox_BitRateChange();
            }
            form.close();
            EXPECT_EQ(warnings.size(), 1u);
            EXPECT_EQ(messages.size(), 1u);
        }
        // The hook holds a reference to `warnings`, which ends with this round, so the earlier
        // hook must be back before then.
        set_message_hook(previous);
        // Leaves the mounted folder before `mount` is destroyed: a file system holding a process's
        // current folder is busy and refuses an ordinary unmount.
        QDir::setCurrent(dir.path());
    }
}
