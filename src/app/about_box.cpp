/*
 * Shows a fixed-size modal-style dialog with a logo, the software version, an address block and a
 * clickable web address. The constructor builds the widgets once and leaves their language- and
 * edition-dependent content to FormShow, which runs at construction and again on every show event.
 * A click on the address passes through the event filter to the click handler, which turns the
 * label's text into a URL and hands it to the desktop's browser.
 */
#include "app/about_box.h"

#include "app/edition.h"
#include "app/logo_view.h"
#include "app/main_texts.h"
#include "widgets/ui_language.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The entries stand in the order Italian, English, French, Turkish, and text_in picks one by the
// ui_language() number, so a new caption must keep this order. The trailing space separates the
// caption from the version appended to it.
const Text4 version_caption = {"Versione Software: ", "Software Version: ", "Version du logiciel: ",
                               "Yazilim Sürümü: "};
const Text4 internet_site = {"Sito Internet: ", "Internet Site: ", "Site Internet: ", "Internet Sitesi: "};

} // namespace

QUrl web_site_url(const QString& address)
{
    const QString text = address.trimmed();
    if (text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
        || text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        return QUrl(text);
    return QUrl(QStringLiteral("http://") + text);
}

TForm_AboutBox::TForm_AboutBox(QWidget* parent)
    : QDialog(parent)
    , Image_about(new QLabel(this))
    , Panel_ver_ZEK_Lunaro(new QLabel(this))
    , Memo_indirizzo_ditta(new QPlainTextEdit)
    , Label_Internet_Site(new QLabel)
    , Label_sito_internet(new QLabel)
    , BitBtn_ok(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("Form_AboutBox"));
    Image_about->setObjectName(QStringLiteral("Image_about"));
    Panel_ver_ZEK_Lunaro->setObjectName(QStringLiteral("Panel_ver_ZEK_Lunaro"));
    Memo_indirizzo_ditta->setObjectName(QStringLiteral("Memo_indirizzo_ditta"));
    Label_Internet_Site->setObjectName(QStringLiteral("Label_Internet_Site"));
    Label_sito_internet->setObjectName(QStringLiteral("Label_sito_internet"));
    BitBtn_ok->setObjectName(QStringLiteral("BitBtn_ok"));
    setWindowTitle(QStringLiteral("About"));

    Image_about->setAlignment(Qt::AlignCenter);
    Image_about->setFixedSize(600, 330);
    Panel_ver_ZEK_Lunaro->setAlignment(Qt::AlignCenter);
    Panel_ver_ZEK_Lunaro->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QFont bold = Panel_ver_ZEK_Lunaro->font();
    bold.setBold(true);
    Panel_ver_ZEK_Lunaro->setFont(bold);
    Memo_indirizzo_ditta->setReadOnly(true);
    Memo_indirizzo_ditta->setFixedHeight(70);
    Label_sito_internet->setCursor(Qt::PointingHandCursor);
    Label_sito_internet->setStyleSheet(QStringLiteral("QLabel { color: blue; text-decoration: underline; }"));
    // QLabel has no clicked signal, so the dialog watches the label's events itself.
    Label_sito_internet->installEventFilter(this);

    auto* block = new QFrame(this);
    block->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* site = new QHBoxLayout;
    site->addWidget(Label_Internet_Site);
    site->addWidget(Label_sito_internet);
    site->addStretch();
    auto* block_layout = new QVBoxLayout(block);
    // The memo and both site labels were created without a parent; adding them to the layouts of
    // block makes block their owner.
    block_layout->addWidget(Memo_indirizzo_ditta);
    block_layout->addLayout(site);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image_about, 1);
    layout->addWidget(Panel_ver_ZEK_Lunaro);
    layout->addWidget(block);
    layout->addWidget(BitBtn_ok, 0, Qt::AlignHCenter);
    setFixedSize(631, 580);

    connect(BitBtn_ok, &QPushButton::clicked, this, &QDialog::accept);
    FormShow();
}

void TForm_AboutBox::FormShow()
{
    const int lang = ui_language();
    Panel_ver_ZEK_Lunaro->setText(text_in(version_caption, lang) + version_text());
    Label_Internet_Site->setText(text_in(internet_site, lang));
    Memo_indirizzo_ditta->setPlainText(edition().address_lines.join(QLatin1Char('\n')));
    Label_sito_internet->setText(edition().web_address);
    show_logo(*Image_about);
}

// Refilling here lets a dialog that is kept and shown again follow a language changed in between.
void TForm_AboutBox::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

// The release of any mouse button counts as a click, and returning true keeps it from the label.
bool TForm_AboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label_sito_internet && event->type() == QEvent::MouseButtonRelease) {
        Label_sito_internetClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_AboutBox::Label_sito_internetClick()
{
    if (!Label_sito_internet->text().isEmpty())
        QDesktopServices::openUrl(web_site_url(Label_sito_internet->text()));
}
