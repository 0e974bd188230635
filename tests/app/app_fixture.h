#pragma once
// Window tests start in a temporary folder with an edition file of their own,
// and answer message boxes and dialogs through the hooks instead of blocking.
#include "app/access_code.h"
#include "app/edition.h"
#include "app/modal.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

// The service access code of the tests' edition.
inline const QString test_service_code = QStringLiteral("ABC1234");

inline void write_edition(const QString& path, const QString& code)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("edition"));
    ini.setValue(QStringLiteral("product_name"), QStringLiteral("Lunaro Test"));
    ini.setValue(QStringLiteral("address_line1"), QStringLiteral("ZEK Drives - Test Street 1"));
    ini.setValue(QStringLiteral("web_address"), QStringLiteral("www.zek.example"));
    if (!code.isEmpty()) {
        const QByteArray salt = "5a1t";
        ini.setValue(QStringLiteral("service_code_salt"), QString::fromLatin1(salt));
        ini.setValue(QStringLiteral("service_code_sha256"),
                     QString::fromLatin1(
                         QCryptographicHash::hash(salt + code.toUtf8(), QCryptographicHash::Sha256).toHex()));
    }
    ini.sync();
}

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        saved_dir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        write_edition(dir.filePath(QStringLiteral("edition.ini")), test_service_code);
        load_edition(dir.filePath(QStringLiteral("edition.ini")));
        access_code.clear();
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
        set_modal_message_hook({});
        set_dialog_hook({});
        access_code.clear();
        QDir::setCurrent(saved_dir);
    }

    QTemporaryDir dir;
    QString saved_dir;
    std::vector<MessageRequest> messages;
    std::vector<QString> dialogs;
};
