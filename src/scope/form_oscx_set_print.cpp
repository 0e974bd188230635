/*
 * Asks how a scope chart is to be printed and checks first that printing is possible.
 * ask_chart_print reads the printers into the job, stops with a warning when there is no printer
 * or no data, and then runs the dialog through choose_print_extent. The chosen printer goes into
 * the job, while the extent goes into the global print_whole_chart, which outlives the dialog.
 */
#include "scope/form_oscx_set_print.h"

#include "print/printer_choice.h"
#include "app/modal.h"
#include "widgets/message_box.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const Text4 text_mode = {"Modo", "Mode", "Mode", "Mod"};
const Text4 text_displayed = {"Grafico Visulizzato", "Graphic Displayed", "Graphique Affiché",
                              "Grafik Görüntülendi"};
const Text4 text_whole = {"Grafico Completo", "Graphic Complete", "Graphique Complet", "Grafik Tamamla"};
const Text4 text_no_printer = {"Nessuna Stampante Rilevata !", "No Printer Present !", "Pas d’Imprimante Détectée",
                               "Mevcut Yazıcı Yok !"};
const Text4 text_no_data = {"Nessun dato da stampare!", "No Data to print!", "Pas de Données à Imprimer!",
                            "Yazdırmak için veri yok!"};

void print_warning(QWidget* parent, const Text4& text)
{
    show_message({parent, QMessageBox::Warning, message_title(ui_language()), text_now(text), QMessageBox::Ok});
}

} // namespace

// 0 prints the displayed part of the chart, 1 the whole of it. Written as soon as a radio button
// is clicked, so it changes even if the dialog is then cancelled.
std::uint8_t print_whole_chart = 0;

TForm_Oscx_Set_Print::TForm_Oscx_Set_Print(_Prw_Dat& job, QWidget* parent) : QDialog(parent), job_(job)
{
    setObjectName(QStringLiteral("Form_Oscx_Set_Print"));
    setWindowTitle(text_now(print_dialog_caption));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    const PrinterChoice printer = build_printer_choice(job_);
    GroupBox_printer = printer.GroupBox_printer;
    Panel_nome = printer.Panel_nome;
    ComboBox_list_printer = printer.ComboBox_list_printer;

    // Made without a parent; adding it to the dialog's layout below gives it one, and with it an
    // owner.
    GroupBox_mode = new QGroupBox(text_now(text_mode));
    RadioButton_grafico_visualiz = new QRadioButton(text_now(text_displayed));
    RadioButton_grafico_visualiz->setObjectName(QStringLiteral("RadioButton_grafico_visualiz"));
    RadioButton_grafico_completo = new QRadioButton(text_now(text_whole));
    RadioButton_grafico_completo->setObjectName(QStringLiteral("RadioButton_grafico_completo"));
    auto* modes = new QHBoxLayout(GroupBox_mode);
    modes->addWidget(RadioButton_grafico_visualiz);
    modes->addWidget(RadioButton_grafico_completo);

    const PrintButtons buttons = build_print_buttons(job_, *this);
    BitBtn_print = buttons.BitBtn_print;
    BitBtn_preview = buttons.BitBtn_preview;
    BitBtn_cancel = buttons.BitBtn_cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox_printer);
    layout->addWidget(GroupBox_mode);
    layout->addLayout(buttons.row);
    resize(404, 225);

    // Each new dialog starts from the displayed part. The variable is set by hand because
    // setChecked does not emit clicked.
    print_whole_chart = 0;
    RadioButton_grafico_visualiz->setChecked(true);

    connect(RadioButton_grafico_visualiz, &QRadioButton::clicked, this, [] { print_whole_chart = 0; });
    connect(RadioButton_grafico_completo, &QRadioButton::clicked, this, [] { print_whole_chart = 1; });
}

// Both accept and reject end up here, so the printer name is copied into the job only on
// acceptance.
void TForm_Oscx_Set_Print::done(int result)
{
    if (result == QDialog::Accepted)
        job_.printer_name = ComboBox_list_printer->currentText();
    QDialog::done(result);
}

// The dialog keeps a reference to the job, which must outlive this call. True means the user
// accepted.
bool choose_print_extent(_Prw_Dat& job, QWidget* parent)
{
    TForm_Oscx_Set_Print dialog(job, parent);
    return run_dialog(dialog) == QDialog::Accepted;
}

// The printer list has to be read before the count is tested. With neither printer nor data, only
// the printer warning appears. The preview flag is written only after both checks pass, so a
// refused request leaves it as it was.
bool ask_chart_print(_Prw_Dat& job, std::uint8_t preview, bool has_data, QWidget* parent)
{
    read_system_printers(job);
    if (job.printer_count == 0) {
        print_warning(parent, text_no_printer);
        return false;
    }
    if (!has_data) {
        print_warning(parent, text_no_data);
        return false;
    }
    job.preview = preview;
    return choose_print_extent(job, parent);
}
