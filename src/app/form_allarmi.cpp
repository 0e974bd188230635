#include "app/form_allarmi.h"

#include "app/main_texts.h"
#include "widgets/ui_language.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TForm_allarmi* Form_allarmi = nullptr;

namespace {

const Text4 system_state = {"STATO SISTEMA", "SYSTEM STATE", "ÉTAT SYSTÈME", "SİSTEM DURUMU"};
const Text4 close_caption = {"Chiudi", "Close", "Fermer", "Kapalı"};

} // namespace

TForm_allarmi::TForm_allarmi(QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , GroupBox_Allarme(new QGroupBox(this))
    , Panel_alarm(new QLabel)
    , BitBtn_chiudi(new QPushButton(this))
{
    setObjectName(QStringLiteral("Form_allarmi"));
    GroupBox_Allarme->setObjectName(QStringLiteral("GroupBox_Allarme"));
    Panel_alarm->setObjectName(QStringLiteral("Panel_alarm"));
    BitBtn_chiudi->setObjectName(QStringLiteral("BitBtn_chiudi"));

    Panel_alarm->setAlignment(Qt::AlignCenter);
    Panel_alarm->setAutoFillBackground(true);
    Panel_alarm->setStyleSheet(
        QStringLiteral("QLabel { color: red; font-weight: bold; background: palette(tool-tip-base); }"));
    auto* group = new QVBoxLayout(GroupBox_Allarme);
    group->addWidget(Panel_alarm);
    group->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox_Allarme, 1);
    layout->addWidget(BitBtn_chiudi, 0, Qt::AlignHCenter);
    resize(457, 308);

    connect(BitBtn_chiudi, &QPushButton::clicked, this, &QWidget::close);
    Form_allarmi = this;
    alarm_list_set_language();
}

TForm_allarmi::~TForm_allarmi()
{
    if (Form_allarmi == this)
        Form_allarmi = nullptr;
}

void TForm_allarmi::alarm_list_set_language()
{
    const int lang = ui_language();
    setWindowTitle(text_in(system_state, lang));
    GroupBox_Allarme->setTitle(text_in(system_state, lang));
    BitBtn_chiudi->setText(text_in(close_caption, lang));
}
