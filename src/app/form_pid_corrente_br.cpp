/*
 * Builds a small dialog with one row per current-loop gain: a caption, a number field and its
 * arrows. The constructor creates and names the widgets but leaves them without texts or data.
 * Each showing by the program then fills in the captions in the current language and ties the rows
 * to the words of `motor_edit`. The gain table, the bindings and the window's rows share one
 * index, so their order must stay the same.
 */
#include "app/form_pid_corrente_br.h"

#include "app/data_editor_texts.h"
#include "app/form_load_motor_br.h"
#include "app/send_texts.h"
#include "widgets/dato_user.h"
#include "widgets/spin_arrows.h"
#include "widgets/text4.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>

namespace {

// The word is a pointer to member, so the table names a place in the record without tying itself
// to one instance.
struct GainField {
    std::uint16_t _Dati_Motor::*word;
    const char* name;
    std::int32_t max;
    Text4 label;
};

// The same ranges as on the current-regulator page.
const GainField gain_fields[] = {
    {&_Dati_Motor::PID_corr_kp, "PID_corr_kp", 2000, {"Kp Corrente", "Current Kp", "Courant Kp", "Akım Kp"}},
    {&_Dati_Motor::PID_corr_ki, "PID_corr_ki", 2000, {"Ki Corrente", "Current Ki", "Courant Ki", "Akım Ki"}},
    {&_Dati_Motor::PID_corr_kd, "PID_corr_kd", 1000, {"Kd Corrente", "Current Kd", "Courant Kd", "Akım Kd"}},
};
// The loops below run to the size of `fields` and index the table and the bindings with it, so a
// gain added on one side alone must not compile.
static_assert(std::size(gain_fields) == std::tuple_size_v<decltype(TForm_PID_corrente_BR::fields)>);

// Bindings on motor_edit, built once; they never send.
std::array<std::unique_ptr<Dato_usn_short>, std::size(gain_fields)>& gain_bindings()
{
    // The lambda runs at the first call only, and its objects then live until the program ends,
    // longer than the windows that use them.
    static auto bindings = [] {
        std::array<std::unique_ptr<Dato_usn_short>, std::size(gain_fields)> made;
        for (std::size_t i = 0; i < made.size(); ++i) {
            // Bound to the address inside `motor_edit` itself, so the binding works on the shared
            // record and not on a copy.
            made[i] = std::make_unique<Dato_usn_short>(&(motor_edit.*gain_fields[i].word), gain_fields[i].max, 1, 0);
            made[i]->send = nullptr;
        }
        return made;
    }();
    return bindings;
}

} // namespace

const Text4 text_current_pid = {"PID Corrente", "Current PID", "Courant PID", "Akım PID"};

TForm_PID_corrente_BR* Form_PID_corrente_BR = nullptr;

TForm_PID_corrente_BR::TForm_PID_corrente_BR(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_PID_corrente_BR"));
    auto* layout = new QVBoxLayout(this);
    GroupBox_PID_corr = new QGroupBox(this);
    auto* grid = new QGridLayout(GroupBox_PID_corr);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString name = QString::fromLatin1(gain_fields[i].name);
        auto* panel = new QLabel(GroupBox_PID_corr);
        // The table name completes the object names: PID_corr_kp gives Panel_PID_corr_kp,
        // Memo_PID_corr_kp and UpDown_PID_corr_kp.
        panel->setObjectName(QStringLiteral("Panel_") + name);
        auto* memo = new_number_memo(GroupBox_PID_corr);
        memo->setObjectName(QStringLiteral("Memo_") + name);
        auto* updown = new SpinArrows(GroupBox_PID_corr);
        updown->setObjectName(QStringLiteral("UpDown_") + name);
        fields[i] = {panel, memo, updown};
        const int row = static_cast<int>(i);
        grid->addWidget(panel, row, 0);
        grid->addWidget(memo, row, 1);
        grid->addWidget(updown, row, 2);
    }
    layout->addWidget(GroupBox_PID_corr);
    BitBtn_chiudi = new QPushButton(this);
    BitBtn_chiudi->setObjectName(QStringLiteral("BitBtn_chiudi"));
    // A push button in a dialog is auto-default unless told otherwise, and Enter in a number field
    // could then press it and close the window.
    BitBtn_chiudi->setAutoDefault(false);
    connect(BitBtn_chiudi, &QPushButton::clicked, this, [this] { done(2); });
    layout->addWidget(BitBtn_chiudi, 0, Qt::AlignHCenter);
    Form_PID_corrente_BR = this;
}

TForm_PID_corrente_BR::~TForm_PID_corrente_BR()
{
    Form_PID_corrente_BR = nullptr;
}

void TForm_PID_corrente_BR::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window; the rows are already set up then.
    if (event->spontaneous())
        return;
    pid_window_texts();
    auto& bindings = gain_bindings();
    // The bindings outlast the window, so each opening must give them its own controls in place of
    // those of an earlier one.
    for (std::size_t i = 0; i < fields.size(); ++i)
        bindings[i]->setup_edit(fields[i].memo, fields[i].updown, fields[i].panel);
}

void TForm_PID_corrente_BR::pid_window_texts()
{
    setWindowTitle(text_now(text_current_pid));
    GroupBox_PID_corr->setTitle(text_now(text_current_pid));
    BitBtn_chiudi->setText(text_now(send_text::close));
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i].panel->setText(text_now(gain_fields[i].label));
}
