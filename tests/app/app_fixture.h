#pragma once
// Window tests start in a temporary folder with an edition file of their own,
// answer message boxes and dialogs through the hooks instead of blocking, and
// leave the link records as a fresh start has them.
#include "app/access_code.h"
#include "app/edition.h"
#include "app/file_dialog.h"
#include "app/modal.h"
#include "app/password_dialog.h"
#include "platform/code_hash.h"
#include "support/link_gates.h"
#include "support/program_files.h"
#include "support/test_time.h"

#include <QDialog>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// The service access code of the tests' edition.
inline const QString test_service_code = QStringLiteral("ABC1234");

// The line the code command writes for `code`. At the cost the program
// insists on a hash takes a quarter of a second, so each test program makes
// the line once; the program checks it as it checks any maker's line.
inline QString service_code_line(const QString& code)
{
    static std::map<QString, QString> made;
    auto& line = made[code];
    if (line.isEmpty())
        line = QString::fromStdString(hash_service_code(code.toStdString()));
    return line;
}

inline void write_edition(const QString& path, const QString& code)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("edition"));
    ini.setValue(QStringLiteral("product_name"), QStringLiteral("Lunaro Test"));
    ini.setValue(QStringLiteral("address_line1"), QStringLiteral("ZEK Drives - Test Street 1"));
    ini.setValue(QStringLiteral("web_address"), QStringLiteral("www.zek.example"));
    if (!code.isEmpty())
        ini.setValue(QStringLiteral("service_code_argon2id"), service_code_line(code));
    ini.sync();
}

// Presses OK in the access code dialog and waits for the answer of the
// check, which runs off the window thread.
inline void press_access_ok(TForm_Password& dialog)
{
    dialog.BitBtn_okClick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.checking(); }, scaled_ms(30000)));
}

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        saved_dir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // A window that saves its settings as it closes writes here, not to
        // a path another test left.
        program_files_in(dir.path().toStdString());
        write_edition(dir.filePath(QStringLiteral("edition.ini")), test_service_code);
        load_edition(dir.filePath(QStringLiteral("edition.ini")));
        access_code.clear();
        forget_access_refusals();
        set_modal_message_hook([this](const MessageRequest& request) {
            messages.push_back(request);
            return int(QMessageBox::Ok);
        });
        set_dialog_hook([this](QDialog& dialog) {
            dialogs.push_back(QString::fromLatin1(dialog.metaObject()->className()));
            return int(QDialog::Accepted);
        });
    }

    void TearDown() override
    {
        // A message a test left open is answered, or the next ones would wait behind it.
        while (answer_held_message(QMessageBox::Ok)) {
        }
        reset_link_records();
        set_modal_message_hook({});
        set_dialog_hook({});
        access_code.clear();
        program_files_in({});
        QDir::setCurrent(saved_dir);
    }

    // Every message told so far, for a failure to show what came.
    std::string all_told() const
    {
        std::string all;
        for (const MessageRequest& m : messages)
            all += "\n  told: " + m.text.toStdString();
        return all;
    }

    QTemporaryDir dir;
    QString saved_dir;
    std::vector<MessageRequest> messages;
    std::vector<QString> dialogs;
};

// A window test whose message boxes and file dialogs answer in turn from the
// lists the test fills.
class ScriptedAppFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        set_modal_message_hook([this](const MessageRequest& request) {
            messages.push_back(request);
            if (answers.empty())
                return int(QMessageBox::Ok);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        previous_file_hook = set_file_dialog_hook([this](const FileDialogRequest& request) {
            file_dialogs.push_back(request);
            if (paths.empty())
                return QString();
            const QString path = paths.front();
            paths.pop_front();
            return path;
        });
    }

    void TearDown() override
    {
        set_file_dialog_hook(previous_file_hook);
        AppFixture::TearDown();
    }

    QStringList message_texts() const
    {
        QStringList texts;
        for (const auto& m : messages)
            texts << m.text;
        return texts;
    }

    std::deque<int> answers;   // message box answers, Ok once they run out
    std::deque<QString> paths; // file dialog answers, cancelled once they run out
    std::vector<FileDialogRequest> file_dialogs;
    FileDialogHook previous_file_hook;
};

inline std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}
