/*
 * Asks for the service code and opens the service level once a typed code is accepted. A press on
 * OK takes the text out of the edit, reports a code line that cannot be checked, and otherwise
 * uses an answer already known or starts a check that a future watcher follows. Both routes end in
 * answer(), which stores the code and closes the dialog, or reports the refusal and holds the
 * entry for a wait. A running retry timer and a living watcher are the two states in which OK does
 * nothing. Closing or destroying the dialog during a check drops that check.
 */
#include "app/password_dialog.h"

#include "app/access_code.h"
#include "app/edition.h"
#include "app/form_main.h"
#include "app/main_texts.h"
#include "widgets/ui_language.h"
#include "widgets/message_box.h"
#include "app/modal.h"
#include "platform/code_hash.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm_Password* Form_Password = nullptr;

namespace {

// The four texts stand in the order Italian, English, French, Turkish, and text_in picks one by
// the language number, so a new text must keep this order.
const Text4 password_caption = {"Password", "Password", "Passe", "Şifre"};
const Text4 cancel_caption = {"Annulla", "Cancel", "Annuler", "İptal Et"};
const Text4 accepted_text = {"Password  Corretta !", "Correct Password !", "Mot de Passe Correct",
                             "Doğru Şifre !"};
const Text4 refused_text = {"Password  Errata !", "Incorrect Password !", "Mot de Passe Incorrect",
                            "Hatalı Şifre !"};
// %1: the command that writes the code's line of edition.ini.
const Text4 old_format_text = {
    "Il codice di servizio in edition.ini è nel formato precedente, non più accettato.\n"
    "Scriverlo di nuovo con il comando %1.",
    "The service code in edition.ini is in the earlier format, which is no longer accepted.\n"
    "Write it again with the command %1.",
    "Le code de service dans edition.ini est dans l’ancien format, qui n’est plus accepté.\n"
    "Écrivez-le de nouveau avec la commande %1.",
    "edition.ini içindeki servis kodu artık kabul edilmeyen eski biçimde.\n"
    "Kodu %1 komutuyla yeniden yazın.",
};
const Text4 malformed_line_text = {
    "La riga del codice di servizio in edition.ini non è un hash Argon2id completo.\n"
    "Scriverla di nuovo con il comando %1.",
    "The service code line in edition.ini is not a whole Argon2id hash.\n"
    "Write it again with the command %1.",
    "La ligne du code de service dans edition.ini n’est pas un hachage Argon2id complet.\n"
    "Écrivez-la de nouveau avec la commande %1.",
    "edition.ini içindeki servis kodu satırı eksiksiz bir Argon2id özeti değil.\n"
    "Satırı %1 komutuyla yeniden yazın.",
};
const Text4 weak_line_text = {
    "Il codice di servizio in edition.ini è protetto da un hash più debole di quello richiesto.\n"
    "Scriverlo di nuovo con il comando %1.",
    "The service code in edition.ini is kept with a weaker hash than this program requires.\n"
    "Write it again with the command %1.",
    "Le code de service dans edition.ini est gardé par un hachage plus faible que celui exigé.\n"
    "Écrivez-le de nouveau avec la commande %1.",
    "edition.ini içindeki servis kodu, bu programın gerektirdiğinden daha zayıf bir özetle saklanıyor.\n"
    "Kodu %1 komutuyla yeniden yazın.",
};
const Text4 costly_line_text = {
    "Il codice di servizio in edition.ini chiede un hash troppo costoso da verificare.\n"
    "Scriverlo di nuovo con il comando %1.",
    "The service code in edition.ini asks for a hash too costly to check.\n"
    "Write it again with the command %1.",
    "Le code de service dans edition.ini demande un hachage trop coûteux à vérifier.\n"
    "Écrivez-le de nouveau avec la commande %1.",
    "edition.ini içindeki servis kodu, denetlenemeyecek kadar pahalı bir özet istiyor.\n"
    "Kodu %1 komutuyla yeniden yazın.",
};
const Text4 unreadable_file_text = {
    "Il file edition.ini non può essere letto.\n"
    "Salvarlo come testo semplice con la riga del codice di servizio scritta dal comando %1.",
    "The file edition.ini cannot be read.\n"
    "Save it as plain text with the service code line written by the command %1.",
    "Le fichier edition.ini ne peut pas être lu.\n"
    "Enregistrez-le en texte brut avec la ligne du code de service écrite par la commande %1.",
    "edition.ini dosyası okunamıyor.\n"
    "Dosyayı, %1 komutunun yazdığı servis kodu satırıyla düz metin olarak kaydedin.",
};
const Text4 checking_text = {"Verifica del codice...", "Checking the code...", "Vérification du code...",
                             "Kod denetleniyor..."};

// Why the edition's code line can open the level for no code, or null when
// it can be checked (or configures no code, which every text fails).
const Text4* code_line_fault_text()
{
    const Edition& ed = edition();
    // The two flags are tested before the empty hash, so an unreadable file or an old format gets
    // its own message even when no hash was read from it.
    if (ed.code_unreadable)
        return &unreadable_file_text;
    if (ed.code_in_old_format)
        return &old_format_text;
    if (ed.code_hash.isEmpty())
        return nullptr;
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a fault added later; the return below the switch covers a value outside the enumerators.
    switch (code_hash_fault(ed.code_hash.toStdString())) {
    case CodeHashFault::none:
        return nullptr;
    case CodeHashFault::malformed:
        return &malformed_line_text;
    case CodeHashFault::weak:
        return &weak_line_text;
    case CodeHashFault::too_costly:
        return &costly_line_text;
    }
    return nullptr;
}

// Keys that only change what the next key types.
bool is_modifier_key(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

} // namespace

TForm_Password::TForm_Password(QWidget* parent)
    : QDialog(parent)
    , Label_password(new QLabel(this))
    , Password(new QLineEdit(this))
    , Label_checking(new QLabel(this))
    , BitBtn_ok(new QPushButton(QStringLiteral("OK"), this))
    , BitBtn_cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("Form_Password"));
    Label_password->setObjectName(QStringLiteral("Label_password"));
    Password->setObjectName(QStringLiteral("Password"));
    Label_checking->setObjectName(QStringLiteral("Label_checking"));
    BitBtn_ok->setObjectName(QStringLiteral("BitBtn_ok"));
    BitBtn_cancel->setObjectName(QStringLiteral("BitBtn_cancel"));

    // The font is copied, changed and set back, which keeps the family and size the label already
    // had.
    QFont bold = Label_password->font();
    bold.setBold(true);
    Label_password->setFont(bold);
    Password->setEchoMode(QLineEdit::Password);
    // The property takes a Unicode code point; 42 is the asterisk.
    Password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    // Enter in the edit presses the default button. Cancel gives up autoDefault so that it does
    // not take over that role when it gets the focus.
    BitBtn_ok->setDefault(true);
    BitBtn_ok->setAutoDefault(true);
    BitBtn_cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn_ok);
    buttons->addWidget(BitBtn_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label_password);
    layout->addWidget(Password);
    layout->addWidget(Label_checking);
    layout->addLayout(buttons);
    Label_checking->hide();
    // Only the width is fixed, so the layout can still change the height when the checking line
    // appears.
    setFixedWidth(280);

    connect(BitBtn_ok, &QPushButton::clicked, this, &TForm_Password::BitBtn_okClick);
    connect(BitBtn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Single shot: one refusal gives one wait, and the timer is inactive again once it has fired.
    Timer_retry.setSingleShot(true);
    connect(&Timer_retry, &QTimer::timeout, this, &TForm_Password::retry_allowed);
    Form_Password = this;
    FormShow();
}

// Destruction does not pass through done(), so a check still running is dropped here too. The
// watcher is a child of the dialog and is deleted with it.
TForm_Password::~TForm_Password()
{
    if (checking())
        drop_service_code_check(running_check);
    // If a second dialog was created meanwhile, the pointer belongs to that one and must stay.
    if (Form_Password == this)
        Form_Password = nullptr;
}

// Runs from the constructor and again at every showing, so a language changed between two showings
// reaches all the texts.
void TForm_Password::FormShow()
{
    const int lang = ui_language();
    setWindowTitle(text_in(password_caption, lang));
    Label_password->setText(text_in(password_caption, lang));
    BitBtn_cancel->setText(text_in(cancel_caption, lang));
    Label_checking->setText(text_in(checking_text, lang));
}

void TForm_Password::showEvent(QShowEvent* event)
{
    FormShow();
    Password->setFocus();
    // A wait still running from an earlier refusal holds this dialog too.
    if (const auto left = access_wait_left(); left.count() > 0)
        hold_entry(left);
    QDialog::showEvent(event);
}

// Stops input in both places, since Enter in the edit and a click both lead to OK. Starting a
// timer that already runs restarts it, so the latest wait counts.
void TForm_Password::hold_entry(std::chrono::milliseconds wait)
{
    Password->setEnabled(false);
    BitBtn_ok->setEnabled(false);
    Timer_retry.start(wait);
}

void TForm_Password::retry_allowed()
{
    // When the timer fires it has already stopped, but this method is public: without the stop, a
    // direct call would enable the controls while BitBtn_okClick still ignored each press.
    Timer_retry.stop();
    Password->setEnabled(true);
    BitBtn_ok->setEnabled(true);
    Password->setFocus();
}

void TForm_Password::BitBtn_okClick()
{
    // The method can be called without the button, so disabling the button is not enough; the
    // guard also keeps a second check from replacing the watcher of the first.
    if (Timer_retry.isActive() || checking())
        return;
    // The text is copied before the edit is cleared, so the typed code does not stay in the edit
    // while a box is open or a check runs.
    const QString text = Password->text();
    Password->clear();
    // A faulty code line is no refusal of the typed code: nothing is checked, no wait starts, and
    // the edit is ready again after the message.
    if (const Text4* fault = code_line_fault_text()) {
        const int lang = ui_language();
        show_message({this, QMessageBox::Warning, message_title(lang),
                      text_in(*fault, lang).arg(QLatin1String(edition_code_command)), QMessageBox::Ok});
        Password->setFocus();
        return;
    }
    if (const auto known = known_service_code_answer(text))
        answer(text, *known);
    else
        start_check(text);
}

// The signal is connected before setFuture, so a check that is already finished is not missed. The
// watcher reports through the event loop, so show_checking(true) runs before check_finished can
// undo it.
void TForm_Password::start_check(const QString& text)
{
    running_check = start_service_code_check(text);
    check_watcher = new QFutureWatcher<bool>(this);
    connect(check_watcher, &QFutureWatcherBase::finished, this, &TForm_Password::check_finished);
    check_watcher->setFuture(running_check.answer);
    show_checking(true);
}

void TForm_Password::check_finished()
{
    // The watcher is still emitting its signal here, so it may only be deleted later. The pointer
    // is cleared at once because answer() can reach done(), which would otherwise take the check
    // for a running one.
    check_watcher->deleteLater();
    check_watcher = nullptr;
    show_checking(false);
    // A check replaced before it ran has no answer; the entry is free again.
    if (running_check.answer.isCanceled())
        return;
    answer(running_check.text, take_service_code_answer(running_check));
}

// Accepting, rejecting and closing the window all come through here. Deleting the watcher directly
// is possible because check_finished clears the pointer before it calls anything that closes the
// dialog. The controls are freed as well, so the same dialog can be shown again.
void TForm_Password::done(int result)
{
    if (checking()) {
        delete check_watcher; // its answer is no longer wanted
        check_watcher = nullptr;
        drop_service_code_check(running_check);
        show_checking(false);
    }
    QDialog::done(result);
}

// Cancel stays enabled, so the user can leave during a long check.
void TForm_Password::show_checking(bool on)
{
    Password->setEnabled(!on);
    BitBtn_ok->setEnabled(!on);
    Label_checking->setVisible(on);
    if (on)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TForm_Password::answer(const QString& text, bool accepted)
{
    const int lang = ui_language();
    if (accepted) {
        forget_access_refusals();
        // Typing the code that is already in force leaves the main window alone. A new code is
        // stored before the main window is told, so access_code is already current inside
        // open_service_level.
        if (access_code != text) {
            access_code = text;
            if (Form_main != nullptr)
                Form_main->open_service_level();
        }
        show_message({this, QMessageBox::Information, message_title(lang),
                      text_in(accepted_text, lang), QMessageBox::Ok});
        accept();
        return;
    }
    show_message({this, QMessageBox::Warning, message_title(lang),
                  text_in(refused_text, lang), QMessageBox::Ok});
    Password->setFocus();
    // show_checking(false) has enabled the controls by now when the answer came from a check, so
    // the hold has to come last to disable them again.
    hold_entry(refuse_access());
}

void TForm_Password::keyPressEvent(QKeyEvent* event)
{
    // A key pressed while no control has the focus starts the entry afresh;
    // a key a control passed on (Shift, Caps Lock in the edit) changes nothing.
    const QWidget* focus = focusWidget();
    // Escape, Return and Enter belong to QDialog, which rejects or presses the default button.
    // Clearing on Return would empty the edit before OK could read it.
    const int key = event->key();
    if ((focus == nullptr || focus == this) && !is_modifier_key(key) && key != Qt::Key_Escape
        && key != Qt::Key_Return && key != Qt::Key_Enter)
        Password->clear();
    QDialog::keyPressEvent(event);
}
