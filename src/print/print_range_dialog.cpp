/*
 * Lets the user choose which pages of a paginated job go to the printer, then hands the job on for
 * printing. The constructor builds the widgets and already puts the job on the full range; a click
 * on Print overwrites that range with the choice made and accepts the dialog. The job is held by
 * reference, so it must outlive the dialog, and its page_count, page_current, printer_name and
 * preview flag have to be set beforehand. choose_print_range runs the dialog and reports how it
 * was left, and print_chosen_range goes on to print only after an accept.
 */
#include "print/print_range_dialog.h"

#include "app/modal.h"
#include "print/print_document.h"
#include "widgets/message_box.h"
#include "widgets/number_keys.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const Text4 text_window = {"Stampa", "Print", "Imprimer", "Yazdır"};
const Text4 text_printer = {"Stampante", "Printer", "Imprimante", "Yazıcı"};
const Text4 text_name = {"Nome", "Name", "Nom", "İsim"};
const Text4 text_range = {"Intervallo di Stampa", "Print Range", "Étendue d’Impression", "Yazdırma Aralığı"};
const Text4 text_all = {"Tutte", "All", "Toutes", "Tüm"};
const Text4 text_current = {"Pagina Corrente", "Current Page", "Page Active", "Şuanki Sayfa"};
const Text4 text_from = {"Pagine da:", "Pages from:", "Pages de:", "İtibaren Sayfalar:"};
const Text4 text_to = {"a:", "to:", "à", "şuraya:"};
const Text4 text_cancel = {"Annulla", "Cancel", "Annuler", "İptal Et"};
const Text4 text_wrong_range = {"Intervallo di Stampa errato!", "Wrong Range Print!",
                                "Étendue d’Impression Erronée!", "Yanlış Yazdırma Aralığı!"};

// Six digits reach 999999 at most, so the number in a field can't overflow the 32-bit conversion
// at the print click.
constexpr int page_digits = 6;

// The field is made without a parent; the grid layout that takes it in the constructor makes it a
// child of the group box, which then owns it.
QLineEdit* page_field(const char* name)
{
    auto* memo = new QLineEdit;
    memo->setObjectName(QString::fromLatin1(name));
    memo->setAlignment(Qt::AlignRight);
    memo->setMaxLength(page_digits);
    memo->setFixedWidth(70);
    return memo;
}

} // namespace

TForm_printer_data* Form_printer_data = nullptr;

TForm_printer_data::TForm_printer_data(_Prw_Dat& job, QWidget* parent) : QDialog(parent), job_(job)
{
    // Only the first dialog open takes the global pointer. A second one leaves it alone, and the
    // destructor clears it only for the dialog it points to.
    if (Form_printer_data == nullptr)
        Form_printer_data = this;
    setObjectName(QStringLiteral("Form_printer_data"));
    setWindowTitle(text_now(text_window));

    GroupBox_printer = new QGroupBox(text_now(text_printer));
    Panel_name_printer = new QLabel(text_now(text_name) + QLatin1Char(':'));
    Panel_printer = new QLabel(QLatin1Char(' ') + job_.printer_name);
    Panel_printer->setObjectName(QStringLiteral("Panel_printer"));
    auto* printer_row = new QHBoxLayout(GroupBox_printer);
    printer_row->addWidget(Panel_name_printer);
    printer_row->addWidget(Panel_printer, 1);

    GroupBox_print_interval = new QGroupBox(text_now(text_range));
    RadioButton_pages_all = new QRadioButton(text_now(text_all));
    RadioButtonl_page_current = new QRadioButton(text_now(text_current));
    RadioButtonl_page_interval = new QRadioButton(text_now(text_from));
    Memo_page_start = page_field("Memo_page_start");
    Panel_page_tol = new QLabel(text_now(text_to));
    Memo_page_end = page_field("Memo_page_end");
    // Four columns: the first two choices span them all, while the interval row gives one cell
    // each to its button, the first field, the word between and the second field.
    auto* choices = new QGridLayout(GroupBox_print_interval);
    choices->addWidget(RadioButton_pages_all, 0, 0, 1, 4);
    choices->addWidget(RadioButtonl_page_current, 1, 0, 1, 4);
    choices->addWidget(RadioButtonl_page_interval, 2, 0);
    choices->addWidget(Memo_page_start, 2, 1);
    choices->addWidget(Panel_page_tol, 2, 2);
    choices->addWidget(Memo_page_end, 2, 3);
    // The current page is the preview's: not offered from the print command.
    RadioButtonl_page_current->setVisible(job_.preview == 1);

    BitBtn_print = new QPushButton(text_now(text_window));
    BitBtn_cancel = new QPushButton(text_now(text_cancel));
    BitBtn_print->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn_print);
    buttons->addStretch(3);
    buttons->addWidget(BitBtn_cancel);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox_printer);
    layout->addWidget(GroupBox_print_interval);
    layout->addLayout(buttons);
    // Ties the dialog to its layout's size hint, so the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    RadioButton_pages_all->setChecked(true);
    // The job is written before any choice is made, so a cancelled dialog leaves it on pages 1 to
    // page_count and not on the range it came with.
    job_.page_first = 1;
    job_.page_last = job_.page_count;
    Memo_page_start->setText(QStringLiteral("1"));
    Memo_page_end->setText(QString::number(job_.page_count));
    // Called by hand because the radio buttons aren't connected yet; it greys the two fields to
    // match the choice of all pages.
    choice_changed();

    for (QLineEdit* memo : {Memo_page_start, Memo_page_end})
        memo->installEventFilter(this);
    // A change of choice toggles two buttons, the one going off and the one coming on, so
    // choice_changed runs twice. It only reads the present state, so the second run ends with the
    // right result.
    for (QRadioButton* choice : {RadioButton_pages_all, RadioButtonl_page_current, RadioButtonl_page_interval})
        connect(choice, &QRadioButton::toggled, this, &TForm_printer_data::choice_changed);
    connect(BitBtn_print, &QPushButton::clicked, this, &TForm_printer_data::BitBtn_printClick);
    connect(BitBtn_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TForm_printer_data::~TForm_printer_data()
{
    if (Form_printer_data == this)
        Form_printer_data = nullptr;
}

void TForm_printer_data::choice_changed()
{
    const bool interval = RadioButtonl_page_interval->isChecked();
    Memo_page_start->setEnabled(interval);
    Memo_page_end->setEnabled(interval);
}

// Turns the chosen radio button into page_first and page_last, both counted from 1 and both
// included. The interval is checked before the job is touched, and a wrong one returns without
// accept, so the dialog stays open for another try.
void TForm_printer_data::BitBtn_printClick()
{
    if (RadioButton_pages_all->isChecked()) {
        job_.page_first = 1;
        job_.page_last = job_.page_count;
    } else if (RadioButtonl_page_current->isChecked()) {
        job_.page_first = job_.page_last = job_.page_current;
    } else {
        // An empty or unreadable field counts as 0, which no range takes.
        const std::uint32_t from = Memo_page_start->text().toUInt();
        const std::uint32_t to = Memo_page_end->text().toUInt();
        // With 12 pages, 3 to 7 passes and so does 5 to 5; 7 to 3 fails on the second test, 3 to
        // 13 on the third, and an empty first field on the first.
        if (from < 1 || from > to || to > job_.page_count) {
            show_message({this, QMessageBox::Warning, message_title(ui_language()), text_now(text_wrong_range),
                          QMessageBox::Ok});
            return;
        }
        job_.page_first = from;
        job_.page_last = to;
    }
    accept();
}

// Sees the key presses of the two page fields before they do. Text that gets in by other means
// than a key is judged only at the print click.
bool TForm_printer_data::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == Memo_page_start || watched == Memo_page_end)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Let through ahead of the digit test, so that Enter typed in a field still reaches the
        // dialog and its default button, Print.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return false;
        // Returning true swallows the key, so the field never sees it.
        if (!key_filter_digits(*key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool choose_print_range(_Prw_Dat& job, QWidget* parent)
{
    // The dialog lives only for this call; its result stays behind in the job.
    TForm_printer_data dialog(job, parent);
    return run_dialog(dialog) == QDialog::Accepted;
}

void print_chosen_range(_Prw_Dat& job, QWidget* parent, const FirstPageDrawer& first_page)
{
    if (choose_print_range(job, parent))
        print_document(job, first_page, parent);
}
