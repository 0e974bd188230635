#include "app/password_dialog.h"

#include "app/access_code.h"
#include "app/form_main.h"
#include "app/main_texts.h"
#include "widgets/ui_language.h"
#include "widgets/message_box.h"
#include "app/modal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm_Password* Form_Password = nullptr;

namespace {

const Text4 password_caption = {"Password", "Password", "Passe", "Şifre"};
const Text4 cancel_caption = {"Annulla", "Cancel", "Annuler", "İptal Et"};
const Text4 accepted_text = {"Password  Corretta !", "Correct Password !", "Mot de Passe Correct",
                             "Doğru Şifre !"};
const Text4 refused_text = {"Password  Errata !", "Incorrect Password !", "Mot de Passe Incorrect",
                            "Hatalı Şifre !"};

} // namespace

TForm_Password::TForm_Password(QWidget* parent)
    : QDialog(parent)
    , Label_password(new QLabel(this))
    , Password(new QLineEdit(this))
    , BitBtn_ok(new QPushButton(QStringLiteral("OK"), this))
    , BitBtn_cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("Form_Password"));
    Label_password->setObjectName(QStringLiteral("Label_password"));
    Password->setObjectName(QStringLiteral("Password"));
    BitBtn_ok->setObjectName(QStringLiteral("BitBtn_ok"));
    BitBtn_cancel->setObjectName(QStringLiteral("BitBtn_cancel"));

    QFont bold = Label_password->font();
    bold.setBold(true);
    Label_password->setFont(bold);
    Password->setEchoMode(QLineEdit::Password);
    Password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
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
    layout->addLayout(buttons);
    setFixedWidth(280);

    connect(BitBtn_ok, &QPushButton::clicked, this, &TForm_Password::BitBtn_okClick);
    connect(BitBtn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    Form_Password = this;
    FormShow();
}

TForm_Password::~TForm_Password()
{
    if (Form_Password == this)
        Form_Password = nullptr;
}

void TForm_Password::FormShow()
{
    const int lang = ui_language();
    setWindowTitle(text_in(password_caption, lang));
    Label_password->setText(text_in(password_caption, lang));
    BitBtn_cancel->setText(text_in(cancel_caption, lang));
}

void TForm_Password::showEvent(QShowEvent* event)
{
    FormShow();
    Password->setFocus();
    QDialog::showEvent(event);
}

void TForm_Password::BitBtn_okClick()
{
    const QString text = Password->text();
    Password->clear();
    const int lang = ui_language();
    if (is_service_code(text)) {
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
}

void TForm_Password::keyPressEvent(QKeyEvent* event)
{
    // A key reaching the dialog itself, not the edit, starts the entry afresh.
    if (event->key() != Qt::Key_Escape && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        Password->clear();
    QDialog::keyPressEvent(event);
}
