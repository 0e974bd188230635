/*
 * Shows the warning that program and drive versions do not match, with the address, a clickable
 * web site and the version bar, and disconnects the drive when it closes. The constructor builds
 * the widgets and the bar, then fills in the texts through com_off_relabel, which runs again at
 * each show. The disconnect button only rejects the dialog; the callback given to the constructor
 * runs in done, where Escape and the title bar's close button also lead.
 */
#include "link/dialogs/form_com_off.h"

#include "app/about_box.h"
#include "app/edition.h"
#include "link/dialogs/com_window_common.h"
#include "widgets/message_box.h"
#include "widgets/ui_language.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

// Points to the window constructed last, and is null before the first one exists and after that
// one is destroyed.
TForm_com_off* Form_com_off = nullptr;

namespace {

const Text4 caption = {"Comunicazione Incompatibile", "Cummunication Incompatible", "Communication Incompatible",
                       "Haberleşme Uyumsuz"};
const Text4 warning_line2 = {"Versione Lunaro e Drive, incompatibili!", "Version Lunaro e Drive, incompatible!",
                             "Version Lunaro et Variateur, incompatibles!", "Lunaro versionu Sürücü ile, uyumsuz!"};
const Text4 warning_line3 = {"Controllare aggiornamenti sul sito internet.", "Check updating on internet site.",
                             "Verifier la mise à jour sur le site internet",
                             "İnternet Sitesinde güncellemeyi kontrol et"};
const Text4 internet_site = {"Sito Internet: ", "Internet Site: ", "Site Internet: ", "Internet Sitesi: "};

constexpr int window_width = 440;

// Hands the widget back with its own type, so that it can be created and named within a member
// initialiser.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// BitBtn_disconnect and RichEdit_dialog are created inside Panel_exit and GroupBox_attenzione.
// Members are initialised in the order the class declares them, so both containers must be
// declared before their contents.
TForm_com_off::TForm_com_off(std::function<void()> disconnect_drive, QWidget* parent)
    : QDialog(parent)
    , Panel_exit(named(new QWidget(this), "Panel_exit"))
    , BitBtn_disconnect(named(new QPushButton(Panel_exit), "BitBtn_disconnect"))
    , RichEdit_indirizzo_ditta(named(new QPlainTextEdit(this), "RichEdit_indirizzo_ditta"))
    , Label_Internet_Site(named(new QLabel(this), "Label_Internet_Site"))
    , Label_sito_internet(named(new QLabel(this), "Label_sito_internet"))
    , GroupBox_attenzione(named(new QGroupBox(this), "GroupBox_attenzione"))
    , RichEdit_dialog(named(new QTextEdit(GroupBox_attenzione), "RichEdit_dialog"))
    , PanelCom_off_Stb(named(new QWidget(this), "PanelCom_off_Stb"))
    , stbar_com_off(nullptr)
    , disconnect_drive_(std::move(disconnect_drive))
{
    setObjectName(QStringLiteral("Form_com_off"));

    auto* exit_layout = new QHBoxLayout(Panel_exit);
    exit_layout->addStretch();
    exit_layout->addWidget(BitBtn_disconnect);
    exit_layout->addStretch();

    RichEdit_indirizzo_ditta->setReadOnly(true);
    RichEdit_indirizzo_ditta->setFixedHeight(60);
    Label_sito_internet->setCursor(Qt::PointingHandCursor);
    Label_sito_internet->setStyleSheet(QStringLiteral("QLabel { color: blue; text-decoration: underline; }"));
    // A QLabel has no clicked signal, so its mouse events are caught in eventFilter.
    Label_sito_internet->installEventFilter(this);
    auto* site = new QHBoxLayout;
    site->addWidget(Label_Internet_Site);
    site->addWidget(Label_sito_internet);
    site->addStretch();

    GroupBox_attenzione->setStyleSheet(QStringLiteral("QGroupBox { color: red; font-weight: bold; }"));
    style_warning_text(*RichEdit_dialog);
    RichEdit_dialog->setFixedHeight(80);
    auto* group_layout = new QVBoxLayout(GroupBox_attenzione);
    group_layout->addWidget(RichEdit_dialog);

    // Sized before the bar is made, because make_version_bar divides this width into its panels.
    PanelCom_off_Stb->setFixedSize(window_width, 24);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 0);
    body->addWidget(Panel_exit);
    body->addWidget(RichEdit_indirizzo_ditta);
    body->addLayout(site);
    body->addWidget(GroupBox_attenzione);
    layout->addLayout(body);
    layout->addWidget(PanelCom_off_Stb);
    setFixedWidth(window_width);

    connect(BitBtn_disconnect, &QPushButton::clicked, this, &TForm_com_off::BitBtn_disconnectClick);
    // Must come before com_off_relabel, which repaints the bar without a null check.
    stbar_com_off = make_version_bar(PanelCom_off_Stb, com_off_paint_pc_version, com_off_paint_drive_version);
    Form_com_off = this;
    com_off_relabel();
}

TForm_com_off::~TForm_com_off()
{
    // If a second window was built before this one goes, the pointer already belongs to that one
    // and is left alone.
    if (Form_com_off == this)
        Form_com_off = nullptr;
}

void TForm_com_off::com_off_relabel()
{
    // Read once, so that the texts set from it share one language.
    const int lang = ui_language();
    setWindowTitle(text_in(caption, lang));
    BitBtn_disconnect->setText(text_in(text_disconnect, lang));
    BitBtn_disconnect->setToolTip(text_in(text_disconnect, lang));
    GroupBox_attenzione->setTitle(message_title(lang));
    Label_Internet_Site->setText(text_in(internet_site, lang));
    write_warning_lines(*RichEdit_dialog, text_in(warning_line2, lang), text_in(warning_line3, lang));
    Label_sito_internet->setText(edition().web_address);
    RichEdit_indirizzo_ditta->setPlainText(edition().address_lines.join(QLatin1Char('\n')));
    // The panels' painters look up their captions themselves, so a repaint is enough to bring them
    // to the current language.
    stbar_com_off->paint_all();
}

void TForm_com_off::showEvent(QShowEvent* event)
{
    // Refreshed before the window appears, so a language change made while it was hidden is picked
    // up.
    com_off_relabel();
    QDialog::showEvent(event);
}

bool TForm_com_off::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on the release of any mouse button; returning true ends the event here, and the label
    // never handles it.
    if (watched == Label_sito_internet && event->type() == QEvent::MouseButtonRelease) {
        Label_sito_internetClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_com_off::BitBtn_disconnectClick()
{
    reject();
}

void TForm_com_off::Label_sito_internetClick()
{
    const QUrl url = web_site_url(Label_sito_internet->text());
    // Only http and https addresses with a host reach the desktop's browser; a mailto or file URL,
    // or one with an empty host, does nothing.
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (web && url.isValid() && !url.host().isEmpty())
        QDesktopServices::openUrl(url);
}

// Every accept or reject passes through here. The callback runs before the base class hides the
// dialog and ends exec(), so it must not delete this window. An empty callback is skipped, as
// calling it would throw std::bad_function_call.
void TForm_com_off::done(int result)
{
    if (disconnect_drive_)
        disconnect_drive_();
    QDialog::done(result);
}
