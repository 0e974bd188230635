/*
 * Builds a warning dialog whose text field is public for the caller to fill and whose outcome is
 * the number passed to `done`. The constructor creates and arranges the widgets but leaves the
 * captions empty; they are filled in when the dialog is shown. Each button leads to its own
 * handler, which closes the dialog with that button's result.
 */
#include "app/dialog1_box.h"

#include "app/main_texts.h"
#include "widgets/ui_language.h"
#include "widgets/message_box.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const Text4 close_caption = {"Chiudi", "Close", "Fermer", "Kapalı"};
const Text4 continue_caption = {"Continua", "Continue", "Continuer", "Devam et"};

} // namespace

TForm_dialog1_box::TForm_dialog1_box(QWidget* parent)
    : QDialog(parent)
    , GroupBox_attenzione(new QGroupBox(this))
    , RichEdit_dialog(new QTextEdit)
    , BitBtn_close(new QPushButton(this))
    , BitBtn_continua(new QPushButton(this))
{
    setObjectName(QStringLiteral("Form_dialog1_box"));
    GroupBox_attenzione->setObjectName(QStringLiteral("GroupBox_attenzione"));
    RichEdit_dialog->setObjectName(QStringLiteral("RichEdit_dialog"));
    BitBtn_close->setObjectName(QStringLiteral("BitBtn_close"));
    BitBtn_continua->setObjectName(QStringLiteral("BitBtn_continua"));

    GroupBox_attenzione->setStyleSheet(QStringLiteral("QGroupBox { color: red; font-weight: bold; }"));
    RichEdit_dialog->setReadOnly(true);
    // Alignment and colour are set on the still empty text, at the cursor, so that text inserted
    // there takes them.
    RichEdit_dialog->setAlignment(Qt::AlignCenter);
    RichEdit_dialog->setTextColor(Qt::red);
    // Keeps the read-only text out of the Tab order, which leaves the keyboard to the buttons.
    RichEdit_dialog->setFocusPolicy(Qt::NoFocus);
    RichEdit_dialog->setStyleSheet(QStringLiteral("QTextEdit { background: palette(tool-tip-base); }"));
    RichEdit_dialog->setFixedHeight(80);

    auto* group_layout = new QVBoxLayout(GroupBox_attenzione);
    // The text field was created without a parent; adding it to this layout makes the group box
    // its owner, which deletes it.
    group_layout->addWidget(RichEdit_dialog);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn_close);
    // The stretch keeps the two buttons at opposite edges of the dialog.
    buttons->addStretch();
    buttons->addWidget(BitBtn_continua);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox_attenzione);
    layout->addLayout(buttons);
    setFixedWidth(420);

    connect(BitBtn_continua, &QPushButton::clicked, this, &TForm_dialog1_box::BitBtn_continuaClick);
    connect(BitBtn_close, &QPushButton::clicked, this, &TForm_dialog1_box::BitBtn_closeClick);
}

void TForm_dialog1_box::showEvent(QShowEvent* event)
{
    // Read at each show, so a dialog kept between uses follows a change of language.
    const int lang = ui_language();
    BitBtn_close->setText(text_in(close_caption, lang));
    BitBtn_continua->setText(text_in(continue_caption, lang));
    GroupBox_attenzione->setTitle(message_title(lang));
    QDialog::showEvent(event);
}
