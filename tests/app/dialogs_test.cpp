/*
 * Tests the access code dialog and the program's small windows, the about box, the warning box and
 * the splash. On the access path an edition file supplies an Argon2id line, the dialog hands the
 * typed code to a check on a pool thread, and the answer comes back through the event loop as a
 * message and an open or closed service level. The entered code, the count of refusals, the loaded
 * edition and the language are shared by the whole program and outlive a dialog, so tests set or
 * clear what they depend on. Other tests call the hash line reader, the waits and the address
 * builder directly.
 */
#include "app_fixture.h"
#include "url_catcher.h"

#include "app/about_box.h"
#include "app/code_check_queue.h"
#include "app/dialog1_box.h"
#include "app/form_main.h"
#include "app/main_texts.h"
#include "app/password_dialog.h"
#include "app/splash.h"
#include "platform/code_hash.h"
#include "support/run_tool.h"
#include "widgets/ui_language.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string_view>
#include <utility>

namespace {

class DialogsTest : public AppFixture {};

// Runs the event loop until the dialog has its answer. The answer is delivered through that loop,
// so a plain sleep would not bring it. The long limit leaves room for a hash over 64 MiB in four
// passes.
void wait_for_answer(const TForm_Password& dialog)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.checking(); }, scaled_ms(30000)));
}

} // namespace

TEST_F(DialogsTest, AccessCodeIsComparedExactly)
{
    struct Case {
        const char* typed;
        bool accepted;
    };
    // Each refused entry misses the code in its own way: letter case, one character short, one too
    // many, nothing typed, other letters before the right digits. Together they rule out a
    // comparison that ignores case or looks at the beginning only.
    const Case cases[] = {
        {"ABC1234", true},
        {"abc1234", false},
        {"ABC123", false},
        {"ABC12345", false},
        {"", false},
        {"XYZ1234", false},
    };
    set_ui_language(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // What one case leaves behind would spoil the next: an accepted code keeps the service
        // level open, and a counted refusal starts a wait during which the new dialog keeps OK
        // disabled.
        access_code.clear();
        forget_access_refusals();
        messages.clear();
        TForm_Password dialog;
        dialog.show();
        QTest::keyClicks(dialog.Password, QString::fromLatin1(c.typed));
        QTest::mouseClick(dialog.BitBtn_ok, Qt::LeftButton);
        wait_for_answer(dialog);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, QStringLiteral("Attention"));
        EXPECT_EQ(messages[0].text, c.accepted ? QStringLiteral("Correct Password !")
                                               : QStringLiteral("Incorrect Password !"));
        EXPECT_EQ(messages[0].icon, c.accepted ? QMessageBox::Information : QMessageBox::Warning);
        EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        EXPECT_EQ(service_access_open(), c.accepted);
        // The field is emptied after a right and a wrong code alike, also when the dialog stays
        // open.
        EXPECT_TRUE(dialog.Password->text().isEmpty());
    }
}

TEST_F(DialogsTest, CodeTypedWithShiftOrCapsLockOpensTheServiceLevel)
{
    set_ui_language(1);
    for (const bool caps_lock : {false, true}) {
        SCOPED_TRACE(caps_lock ? "Caps Lock" : "Shift");
        access_code.clear();
        messages.clear();
        TForm_Password dialog;
        dialog.show();
        // QTest sends key events to the field without switching the keyboard's lock, so the
        // letters are given as capitals. What is tested is that the Caps Lock presses around them
        // leave the text alone.
        if (caps_lock) {
            QTest::keyClick(dialog.Password, Qt::Key_CapsLock);
            QTest::keyClicks(dialog.Password, QStringLiteral("ABC"));
            QTest::keyClick(dialog.Password, Qt::Key_CapsLock);
        } else {
            // Shift goes down and up as key events of its own around each letter, as on a
            // keyboard, so the field also receives the modifier without a character.
            for (const QChar letter : QStringLiteral("ABC")) {
                QTest::keyPress(dialog.Password, Qt::Key_Shift);
                QTest::keyClick(dialog.Password, letter.toLatin1(), Qt::ShiftModifier);
                QTest::keyRelease(dialog.Password, Qt::Key_Shift, Qt::ShiftModifier);
            }
        }
        // Control alone, between letters and digits, must neither add a character nor clear those
        // already typed.
        QTest::keyPress(dialog.Password, Qt::Key_Control);
        QTest::keyRelease(dialog.Password, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyClicks(dialog.Password, QStringLiteral("1234"));
        EXPECT_EQ(dialog.Password->text(), test_service_code);
        QTest::mouseClick(dialog.BitBtn_ok, Qt::LeftButton);
        wait_for_answer(dialog);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QStringLiteral("Correct Password !"));
        EXPECT_TRUE(service_access_open());
    }
}

TEST_F(DialogsTest, EachRefusalMakesTheNextTryWaitLonger)
{
    set_ui_language(1);
    // Expects one refusal and leaves the dialog in its wait, so retry_allowed has to be called
    // before the next use. An ASSERT that fails in here leaves the lambda only.
    const auto refuse = [this](TForm_Password& dialog) {
        messages.clear();
        dialog.Password->setText(QStringLiteral("XYZ9999"));
        press_access_ok(dialog);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QStringLiteral("Incorrect Password !"));
    };
    TForm_Password dialog;
    dialog.show();
    refuse(dialog);
    EXPECT_TRUE(dialog.Timer_retry.isActive());
    EXPECT_EQ(dialog.Timer_retry.interval(), 1000);
    EXPECT_FALSE(dialog.BitBtn_ok->isEnabled());
    EXPECT_FALSE(dialog.Password->isEnabled());

    // While the wait runs, even the right code is not looked at.
    messages.clear();
    dialog.Password->setText(test_service_code);
    // Setting the text and calling the handler directly get past the disabled field and button, so
    // the handler itself has to hold back while the wait runs.
    dialog.BitBtn_okClick();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(service_access_open());

    // Does what the end of the timer does, without the test waiting a second. The count of
    // refusals stays, which is why the next wait is 2000 ms.
    dialog.retry_allowed();
    EXPECT_TRUE(dialog.BitBtn_ok->isEnabled());
    EXPECT_TRUE(dialog.Password->isEnabled());
    refuse(dialog);
    EXPECT_EQ(dialog.Timer_retry.interval(), 2000);

    // A dialog opened again takes over what is left of the wait.
    dialog.reject();
    TForm_Password again;
    again.show();
    EXPECT_TRUE(again.Timer_retry.isActive());
    // Part of the 2000 ms has gone by since the refusal, so the new dialog's timer gets the
    // remainder and not an exact figure.
    EXPECT_GT(again.Timer_retry.interval(), 0);
    EXPECT_LE(again.Timer_retry.interval(), 2000);
    EXPECT_FALSE(again.BitBtn_ok->isEnabled());
    again.retry_allowed();
    refuse(again);
    // The third refusal in a row, though the first two came from another dialog: the count belongs
    // to the program.
    EXPECT_EQ(again.Timer_retry.interval(), 4000);

    // The right code clears the count.
    again.retry_allowed();
    messages.clear();
    again.Password->setText(test_service_code);
    press_access_ok(again);
    EXPECT_TRUE(service_access_open());
    // This call counts a refusal of its own and returns its wait. A count still standing at three
    // would give 8000 ms here; 1000 shows that it began again.
    EXPECT_EQ(refuse_access(), std::chrono::milliseconds(1000));
}

TEST(AccessWait, DoublesUpToAMinuteAndRunsOut)
{
    forget_access_refusals();
    // A fixed moment handed in takes the place of the clock, so the waits can be compared exactly
    // and no time has to pass.
    const AccessClock::time_point t0{};
    using ms = std::chrono::milliseconds;
    // The wait doubles from 1000 ms: the sixth is 32000, and the seventh would be 64000 but is
    // held at 60000.
    const ms waits[] = {ms(1000), ms(2000), ms(4000), ms(8000), ms(16000), ms(32000), ms(60000), ms(60000)};
    for (const ms wait : waits)
        EXPECT_EQ(refuse_access(t0), wait);
    for (int i = 0; i < 100; ++i)
        refuse_access(t0); // no overflow however many
    // The last refusal came at t0, so the wait ends at t0 + 60000 ms: 1 ms before that there is 1
    // left, and at the end exactly 0.
    EXPECT_EQ(access_wait_left(t0), ms(60000));
    EXPECT_EQ(access_wait_left(t0 + ms(59999)), ms(1));
    EXPECT_EQ(access_wait_left(t0 + ms(60000)), ms(0));
    forget_access_refusals();
    EXPECT_EQ(access_wait_left(t0), ms(0));
}

TEST_F(DialogsTest, EditionFromTheCodeCommandOpensTheServiceLevel)
{
    // The path starts from the test program's own folder, so the tool has to be built in the
    // neighbouring src folder before this test runs.
    const std::string tool = QCoreApplication::applicationDirPath().toStdString() + "/../src/lunaro_edition_code";
    // The code comes in on standard input, never on the command line.
    const auto line = run_tool({"/bin/sh", "-c", "printf 'ABC1234\\n' | '" + tool + "'"});
    ASSERT_TRUE(line.has_value());
    // Searching backwards from position 0 can match at the start only, which makes this a test of
    // the line's beginning.
    EXPECT_EQ(line->rfind("service_code_argon2id=$argon2id$v=19$m=65536,t=4,p=1$", 0), 0u) << *line;
    // run_tool gives no value when the tool refuses, here for a code passed as an argument and
    // below for one in small letters.
    EXPECT_FALSE(run_tool({tool, "ABC1234"}).has_value());
    EXPECT_FALSE(run_tool({"/bin/sh", "-c", "printf 'abc1234\\n' | '" + tool + "'"}).has_value());

    // The line as a maker pastes it under [edition].
    const QString path = dir.filePath(QStringLiteral("made.ini"));
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // load_edition reads it.
    std::ofstream(path.toStdString()) << "[edition]\nproduct_name=Lunaro\n" << *line;
    ASSERT_TRUE(load_edition(path));
    EXPECT_FALSE(edition().code_in_old_format);
    EXPECT_TRUE(is_service_code(QStringLiteral("ABC1234")));
    EXPECT_FALSE(is_service_code(QStringLiteral("ABC1235")));
}

TEST_F(DialogsTest, OnlyALineAtTheCommandsCostOpensTheServiceLevel)
{
    // Every line below but the first holds ABC1234 or nothing, and each is
    // tried with ABC1234: a line that is refused is refused for the right code.
    const std::string made = service_code_line(test_service_code).toStdString();
    // Skips the five characters of the marker and keeps salt and hash, so that other variants and
    // costs can be put in front of a well-formed ending.
    const std::string salt_and_hash = made.substr(made.find(",p=1$") + 5);
    const auto line = [](const std::string& hash) { return "service_code_argon2id=" + hash + "\n"; };
    const std::string old_sha256 =
        QCryptographicHash::hash("5a1tABC1234", QCryptographicHash::Sha256).toHex().toStdString();
    const QString write_again = QStringLiteral("\nWrite it again with the command lunaro_edition_code.");
    const QString weak =
        QStringLiteral("The service code in edition.ini is kept with a weaker hash than this program requires.")
        + write_again;
    const QString costly = QStringLiteral("The service code in edition.ini asks for a hash too costly to check.")
                           + write_again;
    const QString malformed = QStringLiteral("The service code line in edition.ini is not a whole Argon2id hash.")
                              + write_again;
    const QString earlier =
        QStringLiteral("The service code in edition.ini is in the earlier format, which is no longer accepted.")
        + write_again;
    const QString unreadable = QStringLiteral("The file edition.ini cannot be read.\nSave it as plain text with the "
                                              "service code line written by the command lunaro_edition_code.");
    // The salt's last character with a bit set that stands for no byte: the
    // hash library's reader refuses the line.
    const std::size_t salt_end = made.find(",p=1$") + 5 + 22;
    const std::string base64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string non_canonical = made;
    // The 22nd character of a 16-byte salt carries 2 bits of data and 4 spare ones that are zero
    // in a proper line, so its place in the alphabet is 0, 16, 32 or 48. One place further sets
    // the lowest spare bit, g (32) becoming h (33), and cannot run past the end of the alphabet.
    non_canonical[salt_end - 1] = base64[base64.find(made[salt_end - 1]) + 1];
    // Puts the byte order mark FF FE in front and a zero byte after each character, which is
    // little-endian UTF-16 as long as the text is plain ASCII.
    const auto utf16 = [](const std::string& text) {
        std::string bytes = "\xFF\xFE";
        for (const char c : text)
            bytes += {c, '\0'};
        return bytes;
    };
    const std::string header = "[edition]\nproduct_name=Lunaro\n";
    // How a case reaches the disk: its lines below the usual header, its bytes exactly as given,
    // or a folder in the place of the file.
    enum class Written { after_header, whole, folder };
    const struct {
        const char* what;
        std::string edition;
        QString message; // in English
        Written written = Written::after_header;
    } cases[] = {
        {"the command's line", line(made), QStringLiteral("Correct Password !")},
        {"one pass of 8 KiB", line(hash_service_code("ABC1234", {1, 8192})), weak},
        {"three passes", line(hash_service_code("ABC1234", {3, std::size_t{64} << 20})), weak},
        {"32 MiB", line(hash_service_code("ABC1234", {4, std::size_t{32} << 20})), weak},
        {"Argon2i", line("$argon2i$v=19$m=65536,t=4,p=1$" + salt_and_hash), weak},
        {"Argon2d", line("$argon2d$v=19$m=65536,t=4,p=1$" + salt_and_hash), weak},
        // Hashed, either would take all the memory or run for hours.
        {"4 GiB", line("$argon2id$v=19$m=4194304,t=4,p=1$" + salt_and_hash), costly},
        {"a million passes", line("$argon2id$v=19$m=65536,t=1000000,p=1$" + salt_and_hash), costly},
        {"cut in the hash", line(made.substr(0, made.size() - 11)), malformed},
        {"cut after the cost", line(made.substr(0, made.find(",p=1$") + 5)), malformed},
        {"cut in the cost", line("$argon2id$v=19$m=65536,t"), malformed},
        {"two lanes", line("$argon2id$v=19$m=65536,t=4,p=2$" + salt_and_hash), malformed},
        {"no version", line("$argon2id$m=65536,t=4,p=1$" + salt_and_hash), malformed},
        {"something after", line(made + "$x"), malformed},
        {"earlier format", "service_code_salt=5a1t\nservice_code_sha256=" + old_sha256 + "\n", earlier},
        {"a non-canonical salt", line(non_canonical), malformed},
        // Lines that cannot be read: the file's fault, not the code's.
        {"saved as UTF-16", utf16(header + line(made)), unreadable, Written::whole},
        {"written as a Qt byte array", "service_code_argon2id=\"@ByteArray(" + made + ")\"\n", unreadable},
        {"a folder", "", unreadable, Written::folder},
    };
    // Numbers the paths, so each case has a fresh one and the folder case finds its name free.
    int made_files = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("made%1.ini").arg(++made_files));
        if (c.written == Written::folder)
            ASSERT_TRUE(QDir().mkdir(path));
        else
            std::ofstream(path.toStdString(), std::ios::binary)
                << (c.written == Written::whole ? c.edition : header + c.edition);
        // Loading succeeds for the faulty lines too, even for the folder; the fault is reported
        // when a code is tried.
        ASSERT_TRUE(load_edition(path));
        const bool opens = c.message == QStringLiteral("Correct Password !");
        // The good line is tried once, in language 1. A faulty one goes through languages 0 to 3,
        // because its message has to be useful in each.
        for (int lang = opens ? 1 : 0; lang < (opens ? 2 : 4); ++lang) {
            SCOPED_TRACE(lang);
            set_ui_language(lang);
            access_code.clear();
            messages.clear();
            TForm_Password dialog;
            dialog.show();
            QTest::keyClicks(dialog.Password, test_service_code);
            QTest::mouseClick(dialog.BitBtn_ok, Qt::LeftButton);
            wait_for_answer(dialog);
            ASSERT_EQ(messages.size(), 1u);
            if (lang == 1)
                EXPECT_EQ(messages[0].text, c.message);
            EXPECT_EQ(service_access_open(), opens);
            EXPECT_EQ(dialog.isVisible(), !opens);
            if (opens)
                continue;
            // The whole text is compared in English only. In the other languages it is enough that
            // the command and the file are named, as those two names are not translated.
            EXPECT_TRUE(messages[0].text.contains(QStringLiteral("lunaro_edition_code"))) << qPrintable(messages[0].text);
            EXPECT_TRUE(messages[0].text.contains(QStringLiteral("edition.ini")));
            EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
            // The maker's fault, not a wrong guess: no wait follows.
            EXPECT_FALSE(dialog.Timer_retry.isActive());
        }
    }
    // The language outlives the test, so English is put back for those that follow.
    set_ui_language(1);
}

TEST(CodeHashLine, CostIsReadBeforeAnyHashing)
{
    const std::string salt_and_hash = "QimiFRdlZvGYTCHrtelumw$gElqmEklRDoUddda/3073XIEvmji6WmzJzRK2BFGIHY";
    const auto with_cost = [&](const char* cost) { return "$argon2id$v=19$" + std::string(cost) + ",p=1$" + salt_and_hash; };
    // The rows mark out the accepted range: at least 65536 KiB and 4 passes, at most 1048576 KiB,
    // and memory times passes no more than 16 x 65536 x 4 = 4194304. Both 1048576 x 4 and 65536 x
    // 64 meet that limit exactly, while 262144 x 17 = 4456448 is over it although each number
    // alone would pass.
    const struct {
        const char* cost;
        // Numbers are read strictly. A leading zero, a sign, a missing number or eleven digits
        // make the line malformed, while the ten digits of 9999999999 are still read, and found
        // too costly, though the value does not fit in 32 bits. A plain 0 is a number like others
        // and counts as weak.
        CodeHashFault fault;
    } cases[] = {
        {"m=65536,t=4", CodeHashFault::none},
        {"m=1048576,t=4", CodeHashFault::none},      // 1 GiB: the most memory taken
        {"m=65536,t=64", CodeHashFault::none},       // sixteen times the work
        {"m=1048577,t=4", CodeHashFault::too_costly},
        {"m=65536,t=65", CodeHashFault::too_costly},
        {"m=262144,t=17", CodeHashFault::too_costly},
        {"m=9999999999,t=4", CodeHashFault::too_costly},
        {"m=65535,t=4", CodeHashFault::weak},
        {"m=65536,t=3", CodeHashFault::weak},
        {"m=0,t=4", CodeHashFault::weak},
        {"m=065536,t=4", CodeHashFault::malformed},
        {"m=99999999999,t=4", CodeHashFault::malformed},
        {"m=65536,t=", CodeHashFault::malformed},
        {"m=-1,t=4", CodeHashFault::malformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        EXPECT_EQ(code_hash_fault(with_cost(c.cost)), c.fault);
    }
    // A refused line is never handed to the hash: these would take hours.
    EXPECT_FALSE(service_code_matches(with_cost("m=65536,t=4294967295"), "ABC1234"));
    // The largest count of passes that 32 bits can hold, tried with the least memory accepted
    // above and here with the most.
    EXPECT_FALSE(service_code_matches(with_cost("m=1048576,t=4294967295"), "ABC1234"));
    EXPECT_EQ(code_hash_fault(""), CodeHashFault::malformed);
}

TEST(CodeHashLine, SaltAndHashAreTakenOnlyAsTheLibraryWritesThem)
{
    // 22 characters for 16 bytes leave 4 spare bits in the last one, 43 for 32 leave 2.
    const std::string cost = "$argon2id$v=19$m=65536,t=4,p=1$";
    const std::string salt = "QimiFRdlZvGYTCHrtelumw";
    const std::string hash = "gElqmEklRDoUddda/3073XIEvmji6WmzJzRK2BFGIHY";
    // In base64 w is 48, binary 110000, so the salt as written has its four low bits clear; x (49)
    // and B (1) set the lowest, while g (32) sets none. The g row is another salt than the first,
    // yet has no fault, because only the form is judged. The hash ends in Y (24), binary 011000,
    // with two spare bits: Z (25) and B (1) each set one.
    const struct {
        const char* what;
        std::string line;
        CodeHashFault fault;
    } cases[] = {
        {"as written", cost + salt + "$" + hash, CodeHashFault::none},
        {"salt's spare bits set", cost + salt.substr(0, 21) + "x$" + hash, CodeHashFault::malformed},
        {"salt ending in the last spare bit", cost + salt.substr(0, 21) + "B$" + hash, CodeHashFault::malformed},
        {"salt with its last character free of spare bits", cost + salt.substr(0, 21) + "g$" + hash, CodeHashFault::none},
        {"hash's spare bits set", cost + salt + "$" + hash.substr(0, 42) + "Z", CodeHashFault::malformed},
        {"hash ending in the last spare bit", cost + salt + "$" + hash.substr(0, 42) + "B", CodeHashFault::malformed},
        {"a padding sign", cost + salt + "$" + hash.substr(0, 42) + "=", CodeHashFault::malformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(code_hash_fault(c.line), c.fault);
    }
}

TEST_F(DialogsTest, TheWindowGoesOnWhileACodeIsChecked)
{
    set_ui_language(1);
    // A line of its own, so that no answer remembered from before is taken.
    const QString path = dir.filePath(QStringLiteral("fresh.ini"));
    std::ofstream(path.toStdString()) << "[edition]\nservice_code_argon2id=" << hash_service_code("ABC1234") << "\n";
    ASSERT_TRUE(load_edition(path));
    TForm_Password dialog;
    dialog.show();
    QTest::keyClicks(dialog.Password, test_service_code);
    QTest::mouseClick(dialog.BitBtn_ok, Qt::LeftButton);
    // The click has come back with the check still running, and says so.
    ASSERT_TRUE(dialog.checking());
    EXPECT_TRUE(dialog.Label_checking->isVisible());
    EXPECT_EQ(dialog.Label_checking->text(), QStringLiteral("Checking the code..."));
    EXPECT_FALSE(dialog.BitBtn_ok->isEnabled());
    EXPECT_FALSE(dialog.Password->isEnabled());
    // Cancel stays usable while the field and OK are locked, so that the user can leave without
    // waiting for the hash.
    EXPECT_TRUE(dialog.BitBtn_cancel->isEnabled());
    EXPECT_TRUE(messages.empty());
    // An event posted now is handled before the answer comes back.
    bool handled_while_checking = false;
    // A timer of zero fires in the event loop that wait_for_answer runs. Finding the check still
    // going at that moment shows that the hash does not hold up the window's thread.
    QTimer::singleShot(0, &dialog, [&] { handled_while_checking = dialog.checking(); });
    wait_for_answer(dialog);
    EXPECT_TRUE(handled_while_checking);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Correct Password !"));
    EXPECT_TRUE(service_access_open());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.Label_checking->isVisible());
}

TEST_F(DialogsTest, ClosingTheDialogMidCheckDropsTheAnswer)
{
    set_ui_language(1);
    const QString path = dir.filePath(QStringLiteral("fresh.ini"));
    std::ofstream(path.toStdString()) << "[edition]\nservice_code_argon2id=" << hash_service_code("ABC1234") << "\n";
    ASSERT_TRUE(load_edition(path));
    // Closed (Cancel, Escape, the main window going) and destroyed while the hash runs.
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "closed");
        // Made with new because one of the two rounds destroys the dialog while its check is still
        // running.
        auto* dialog = new TForm_Password;
        dialog->show();
        QTest::keyClicks(dialog->Password, test_service_code);
        QTest::mouseClick(dialog->BitBtn_ok, Qt::LeftButton);
        ASSERT_TRUE(dialog->checking());
        // Cancel ends the check for the dialog at once, even if the hash itself runs on, and
        // unlocks the field again for the next time it is shown.
        if (!destroyed) {
            QTest::mouseClick(dialog->BitBtn_cancel, Qt::LeftButton);
            EXPECT_FALSE(dialog->checking());
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_TRUE(dialog->Password->isEnabled());
        }
        if (destroyed)
            delete dialog;
        // The order matters: first the hash runs to its end on the pool thread, then the events it
        // may have posted are handled. Checked any earlier, a late answer could still be on its
        // way and the test would pass without having seen it.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_TRUE(messages.empty());
        EXPECT_TRUE(access_code.isEmpty());
        EXPECT_FALSE(service_access_open());
        if (!destroyed)
            delete dialog;
    }
}

namespace {

// Stands in for the hash while it is in place: counts the hashes running at
// once and holds each until the test lets them all go.
class HeldHash {
public:
    HeldHash() { previous = set_code_matcher(&HeldHash::matches); }
    // Lets the hashes go, waits for them, and only then puts the former matcher back and resets
    // the counts. Waiting first would hang, because matches waits without a time limit, and
    // resetting first would disturb a hash that is still counting. As a destructor it also does
    // this when an ASSERT ends the test early.
    ~HeldHash()
    {
        release();
        QThreadPool::globalInstance()->waitForDone();
        set_code_matcher(previous);
        started = running = most_at_once = 0;
        held = true;
    }

    // The flag changes under the mutex, so a hash about to wait cannot miss the notification.
    // Hashes that start later find held false and pass straight through.
    void release()
    {
        std::lock_guard lock(mutex);
        held = false;
        changed.notify_all();
    }

    // Returns false if the count is not reached in time. The calling thread blocks and handles no
    // events meanwhile, so the hash has to start without help from the event loop.
    bool wait_started(int count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(patient_ms()), [&] { return started >= count; });
    }

    // How many hashes have started, and the most that ever ran at once.
    std::pair<int, int> counts()
    {
        std::lock_guard lock(mutex);
        return {started, most_at_once};
    }

private:
    // The state is static because matches is a static function and has no object to ask. There can
    // therefore be one HeldHash at a time, and the destructor has to leave the starting values for
    // the next.
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline int started = 0;
    static inline int running = 0;
    static inline int most_at_once = 0;
    static inline bool held = true;

    // Runs in place of the hash and ignores the line it is given. It counts itself before it
    // waits, and waiting frees the mutex, so a second hash could enter, raise running to 2 and be
    // recorded in most_at_once.
    static bool matches(std::string_view, std::string_view code)
    {
        std::unique_lock lock(mutex);
        ++started;
        most_at_once = std::max(most_at_once, ++running);
        changed.notify_all();
        changed.wait(lock, [] { return !held; });
        --running;
        return code == "ABC1234";
    }

    CodeMatcher previous;
};

} // namespace

TEST_F(DialogsTest, ChecksDroppedInARowNeverRunTwoHashesAtOnce)
{
    set_ui_language(1);
    const QString path = dir.filePath(QStringLiteral("fresh.ini"));
    std::ofstream(path.toStdString()) << "[edition]\nservice_code_argon2id=" << hash_service_code("ABC1234") << "\n";
    ASSERT_TRUE(load_edition(path));
    HeldHash hash;
    // The right code, OK and Escape, four times: the first hash runs on,
    // held, through all the rounds; each later check waits and is dropped.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        TForm_Password dialog;
        dialog.show();
        QTest::keyClicks(dialog.Password, test_service_code);
        QTest::mouseClick(dialog.BitBtn_ok, Qt::LeftButton);
        ASSERT_TRUE(dialog.checking());
        // Only the first round waits for a start. Its hash then occupies the single place, and
        // waiting for one in a later round would run into the time limit.
        if (round == 0)
            ASSERT_TRUE(hash.wait_started(1));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.checking());
    }
    // Of two checks waiting, the newer replaces the older, which never runs.
    const ServiceCodeCheck replaced = start_service_code_check(test_service_code);
    TForm_Password dialog;
    dialog.show();
    QTest::keyClicks(dialog.Password, test_service_code);
    QTest::mouseClick(dialog.BitBtn_ok, Qt::LeftButton);
    ASSERT_TRUE(dialog.checking());
    EXPECT_TRUE(replaced.answer.isCanceled());
    // Until here the hash of round 0 is held. Now it ends with nobody to take its answer, and the
    // open dialog's check gets its turn.
    hash.release();
    wait_for_answer(dialog);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Correct Password !"));
    // The counts are read once the pool is idle, so a dropped check that did start would be
    // included.
    QThreadPool::globalInstance()->waitForDone();
    const auto [started, most_at_once] = hash.counts();
    EXPECT_EQ(most_at_once, 1);
    EXPECT_EQ(started, 2); // the first and the one kept: the dropped ones never started
}

TEST_F(DialogsTest, ADroppedCheckWithNoneBehindItNeverStarts)
{
    set_ui_language(1);
    const QString path = dir.filePath(QStringLiteral("fresh.ini"));
    std::ofstream(path.toStdString()) << "[edition]\nservice_code_argon2id=" << hash_service_code("ABC1234") << "\n";
    ASSERT_TRUE(load_edition(path));
    HeldHash hash;
    // The first check runs, held; the second waits behind it and is the last
    // one asked for when its dialog closes: no newer check replaces it.
    for (int dialog_number = 0; dialog_number < 2; ++dialog_number) {
        TForm_Password dialog;
        dialog.show();
        QTest::keyClicks(dialog.Password, test_service_code);
        QTest::mouseClick(dialog.BitBtn_ok, Qt::LeftButton);
        ASSERT_TRUE(dialog.checking());
        if (dialog_number == 0)
            ASSERT_TRUE(hash.wait_started(1));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.checking());
    }
    // With the held hash gone, a check still waiting would be started next. Letting the pool
    // finish and handling the events gives it every chance, so a count of 1 means that it was
    // really dropped.
    hash.release();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(hash.counts().first, 1) << "the dropped check ran after the held one";
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(service_access_open());
}

TEST_F(DialogsTest, RefusalTextInEachLanguage)
{
    // Indexed by language number: Italian, English, French, Turkish. The texts are compared
    // exactly, spaces included.
    const char* const expected[] = {"Password  Errata !", "Incorrect Password !", "Mot de Passe Incorrect",
                                    "Hatalı Şifre !"};
    for (int lang = 0; lang < 4; ++lang) {
        set_ui_language(lang);
        messages.clear();
        TForm_Password dialog;
        dialog.Password->setText(QStringLiteral("abc1234"));
        // The refusal has to be there when the handler returns: no event loop runs in this test
        // that could bring an answer later.
        dialog.BitBtn_okClick();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QString::fromUtf8(expected[lang]));
    }
    set_ui_language(1);
}

TEST_F(DialogsTest, WithoutConfiguredCodeTheServiceLevelStaysClosed)
{
    write_edition(dir.filePath(QStringLiteral("bare.ini")), QString());
    load_edition(dir.filePath(QStringLiteral("bare.ini")));
    EXPECT_FALSE(is_service_code(test_service_code));
    EXPECT_FALSE(is_service_code(QString()));
    // Puts the code in directly, past the dialog, so service_access_open has to go by the loaded
    // edition and not by the mere presence of an entered code.
    access_code = test_service_code;
    EXPECT_FALSE(service_access_open());
}

TEST_F(DialogsTest, AboutBoxShowsVersionAddressAndOpensTheSite)
{
    set_ui_language(1);
    TForm_AboutBox about;
    about.show();
    EXPECT_EQ(about.Panel_ver_ZEK_Lunaro->text(), QStringLiteral("Software Version: 7.04"));
    EXPECT_EQ(about.Label_Internet_Site->text(), QStringLiteral("Internet Site: "));
    EXPECT_EQ(about.Memo_indirizzo_ditta->toPlainText(), QStringLiteral("ZEK Drives - Test Street 1"));
    EXPECT_EQ(about.Label_sito_internet->text(), QStringLiteral("www.zek.example"));
    EXPECT_FALSE(about.Image_about->pixmap().isNull());

    UrlCatcher catcher;
    // Sends http addresses to the catcher, so the click is recorded and no browser opens. The
    // handler is taken out again before the catcher goes out of scope, because QDesktopServices
    // would go on calling it.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    QTest::mouseClick(about.Label_sito_internet, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl(QStringLiteral("http://www.zek.example")));
}

TEST(Edition, ShippedFileIsReadWhole)
{
    // The build puts the edition beside lunapp, in the source folder's build twin.
    const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/edition.ini");
    ASSERT_TRUE(load_edition(shipped)) << qPrintable(shipped);
    EXPECT_EQ(edition().product_name, QStringLiteral("Lunaro"));
    ASSERT_EQ(edition().address_lines.size(), 1);
    // The accented letter shows that the file's text is decoded and not taken byte by byte.
    EXPECT_TRUE(edition().address_lines[0].contains(QStringLiteral("Città")));
    EXPECT_FALSE(edition().web_address.isEmpty());
    EXPECT_TRUE(edition().code_hash.startsWith("$argon2id$v=19$m=65536,t=4,p=1$")) << edition().code_hash.data();
    EXPECT_FALSE(is_service_code(QStringLiteral("ABC1234")));
    // A failed load must not leave the former edition in force. The product name is the same
    // before and after, so it is the emptied hash that shows the change.
    EXPECT_FALSE(load_edition(QStringLiteral("/nonexistent/edition.ini")));
    EXPECT_EQ(edition().product_name, QStringLiteral("Lunaro"));
    EXPECT_TRUE(edition().code_hash.isEmpty());
}

TEST(WebSiteUrl, TakesTheHttpSchemeInFront)
{
    EXPECT_EQ(web_site_url(QStringLiteral("www.zek.example")), QUrl(QStringLiteral("http://www.zek.example")));
    EXPECT_EQ(web_site_url(QStringLiteral("https://zek.example")), QUrl(QStringLiteral("https://zek.example")));
    // A scheme other than a web one is not accepted as such: the text is treated as an address
    // without a scheme and gets http in front, so it does not lead to a local file.
    EXPECT_EQ(web_site_url(QStringLiteral("file:///etc/passwd")).scheme(), QStringLiteral("http"));
}

TEST_F(DialogsTest, WarningDialogResults)
{
    set_ui_language(0);
    TForm_dialog1_box box;
    box.show();
    EXPECT_EQ(box.BitBtn_continua->text(), QStringLiteral("Continua"));
    EXPECT_EQ(box.BitBtn_close->text(), QStringLiteral("Chiudi"));
    QTest::mouseClick(box.BitBtn_continua, Qt::LeftButton);
    // Each way out has its own result: 1 for Continua, 7 for Chiudi and 2 for closing the window
    // itself. Every one of them hides the box, so it is shown again before the next.
    EXPECT_EQ(box.result(), 1);
    box.show();
    QTest::mouseClick(box.BitBtn_close, Qt::LeftButton);
    EXPECT_EQ(box.result(), 7);
    box.show();
    box.close();
    EXPECT_EQ(box.result(), 2);
    set_ui_language(1);
}

TEST_F(DialogsTest, SplashClosesItselfAfterTwoSeconds)
{
    TForm_Splash splash;
    EXPECT_EQ(splash.Timer_check->interval(), 2000);
    splash.show();
    EXPECT_TRUE(splash.Timer_check->isActive());
    // Nothing in the test closes the splash, so its own timer has to do it while qWaitFor runs the
    // event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }, patient_ms()));
}

