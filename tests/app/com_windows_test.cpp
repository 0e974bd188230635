#include "app_fixture.h"

#include "link/dialogs/form_com_off.h"
#include "link/records/link_records.h"
#include "widgets/stbarx.h"
#include "widgets/ui_language.h"

#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

// Receives the addresses the window hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { urls << url; }

public:
    QList<QUrl> urls;
};

// A drive that answers the version probe with `version`, link running.
class ComWindows : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        set_ui_language(1);
    }
    void TearDown() override
    {
        answering(false);
        set_ui_language(1);
        AppFixture::TearDown();
    }

    static void answering(bool on, std::uint8_t version = 0, bool older = false)
    {
        tx_state = on ? thread_run : thread_stop;
        port_open = on;
        drive_version = version;
        drive_release = 3;
        link_flags.A.clear(flag_a::drive_answers | flag_a::full_access | flag_a::drive_older);
        if (on)
            link_flags.A.set(flag_a::drive_answers | (older ? flag_a::drive_older : 0));
    }

    std::function<void()> count_disconnects()
    {
        return [this] { ++disconnects; };
    }

    int disconnects = 0;
};

QStringList lines_of(const QTextEdit& edit)
{
    return edit.toPlainText().split(QLatin1Char('\n'));
}

TEST_F(ComWindows, IncompatibleWindowOffersOnlyDisconnect)
{
    answering(true, 8);
    TForm_com_off form(count_disconnects());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Cummunication Incompatible"));
    EXPECT_EQ(form.findChildren<QPushButton*>(), QList<QPushButton*>{form.BitBtn_disconnect});
    EXPECT_EQ(form.BitBtn_disconnect->text(), QStringLiteral("Disconnect"));
    EXPECT_EQ(form.GroupBox_attenzione->title(), QStringLiteral("Attention"));
    EXPECT_EQ(lines_of(*form.RichEdit_dialog),
              (QStringList{QString(10, QLatin1Char(' ')), QStringLiteral("Version Lunaro e Drive, incompatible!"),
                           QStringLiteral("Check updating on internet site.")}));
    EXPECT_EQ(form.stbar_com_off->panel_text(0), QStringLiteral("Ver. Lunaro: 7.xx"));
    EXPECT_EQ(form.stbar_com_off->panel_text(1), QStringLiteral("Ver. Drive: 8.xx"));
    EXPECT_EQ(form.RichEdit_indirizzo_ditta->toPlainText(), QStringLiteral("ZEK Drives - Test Street 1"));
    EXPECT_EQ(form.Label_sito_internet->text(), QStringLiteral("www.zek.example"));

    QTest::mouseClick(form.BitBtn_disconnect, Qt::LeftButton);
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ComWindows, ClosingTheIncompatibleWindowDisconnects)
{
    answering(true, 9);
    TForm_com_off form(count_disconnects());
    form.show();
    form.close();
    EXPECT_EQ(disconnects, 1);
}

TEST_F(ComWindows, VersionPanelsShowDashesWithoutAnAnsweringDrive)
{
    answering(false);
    TForm_com_off form(count_disconnects());
    form.show();
    EXPECT_EQ(form.stbar_com_off->panel_text(0), QStringLiteral("Ver. Lunaro: -----"));
    EXPECT_EQ(form.stbar_com_off->panel_text(1), QStringLiteral("Ver. Drive: -----"));
    set_ui_language(3);
    form.stbar_com_off->paint_all();
    EXPECT_EQ(form.stbar_com_off->panel_text(1), QStringLiteral("Sürümü Sürücü: -----"));
    form.close();
}

TEST_F(ComWindows, WebSiteOpensOnlyAsAWebAddress)
{
    // Every scheme is caught here, so nothing reaches the desktop.
    const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                 QStringLiteral("javascript")};
    UrlCatcher catcher;
    for (const QString& scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    struct Case {
        const char* address;
        const char* opened; // null: no web address to open
    };
    const Case cases[] = {
        {"www.zek.example", "http://www.zek.example"},
        {"https://zek.example/update", "https://zek.example/update"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        catcher.urls.clear();
        TForm_com_off form(count_disconnects());
        form.show();
        form.Label_sito_internet->setText(QString::fromUtf8(c.address));
        QTest::mouseClick(form.Label_sito_internet, Qt::LeftButton);
        for (const QUrl& url : catcher.urls)
            EXPECT_TRUE(url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"))
                << url.toString().toStdString();
        if (c.opened) {
            ASSERT_EQ(catcher.urls.size(), 1);
            EXPECT_EQ(catcher.urls[0], QUrl(QString::fromUtf8(c.opened)));
        }
        form.close();
    }
    for (const QString& scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

} // namespace

#include "com_windows_test.moc"
