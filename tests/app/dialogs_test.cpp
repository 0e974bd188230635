#include "app_fixture.h"
#include "url_catcher.h"

#include "app/about_box.h"
#include "app/dialog1_box.h"
#include "app/form_main.h"
#include "app/main_texts.h"
#include "app/password_dialog.h"
#include "app/splash.h"
#include "widgets/ui_language.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

class DialogsTest : public AppFixture {};

} // namespace

TEST_F(DialogsTest, AccessCodeIsComparedExactly)
{
    struct Case {
        const char* typed;
        bool accepted;
    };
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
        access_code.clear();
        messages.clear();
        TForm_Password dialog;
        dialog.show();
        QTest::keyClicks(dialog.Password, QString::fromLatin1(c.typed));
        QTest::mouseClick(dialog.BitBtn_ok, Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, QStringLiteral("Attention"));
        EXPECT_EQ(messages[0].text, c.accepted ? QStringLiteral("Correct Password !")
                                               : QStringLiteral("Incorrect Password !"));
        EXPECT_EQ(messages[0].icon, c.accepted ? QMessageBox::Information : QMessageBox::Warning);
        EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        EXPECT_EQ(service_access_open(), c.accepted);
        EXPECT_TRUE(dialog.Password->text().isEmpty());
    }
}

TEST_F(DialogsTest, RefusalTextInEachLanguage)
{
    const char* const expected[] = {"Password  Errata !", "Incorrect Password !", "Mot de Passe Incorrect",
                                    "Hatalı Şifre !"};
    for (int lang = 0; lang < 4; ++lang) {
        set_ui_language(lang);
        messages.clear();
        TForm_Password dialog;
        dialog.Password->setText(QStringLiteral("abc1234"));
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
    EXPECT_TRUE(edition().address_lines[0].contains(QStringLiteral("Città")));
    EXPECT_FALSE(edition().web_address.isEmpty());
    EXPECT_EQ(edition().code_sha256.size(), 64);
    EXPECT_FALSE(is_service_code(QStringLiteral("ABC1234")));
    EXPECT_FALSE(load_edition(QStringLiteral("/nonexistent/edition.ini")));
    EXPECT_EQ(edition().product_name, QStringLiteral("Lunaro"));
    EXPECT_TRUE(edition().code_sha256.isEmpty());
}

TEST(WebSiteUrl, TakesTheHttpSchemeInFront)
{
    EXPECT_EQ(web_site_url(QStringLiteral("www.zek.example")), QUrl(QStringLiteral("http://www.zek.example")));
    EXPECT_EQ(web_site_url(QStringLiteral("https://zek.example")), QUrl(QStringLiteral("https://zek.example")));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }, 10000));
}

