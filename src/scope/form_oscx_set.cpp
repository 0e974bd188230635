/*
 * Builds and runs the dialog that maps drive signals to the four scope channels. The constructor
 * makes the widgets and then calls FormShow, which copies set_dat.scope into scope_set_edit and
 * fills the lists, swatches and table from that copy. Accepted choices are written to
 * scope_set_edit, and select_signals then redraws the lists and the table from it. A signal other
 * than 0 is moved between channels on a new choice, while signal 0 may be on several. OK and
 * Cancel only end the dialog with a result; set_dat is not written here.
 */
#include "scope/form_oscx_set.h"

#include "app/access_code.h"
#include "app/files/data_file_texts.h"
#include "app/modal.h"
#include "link/records/scope_variables.h"
#include "scope/oscx_texts.h"
#include "widgets/canvas.h"
#include "widgets/ui_language.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

scope_settings scope_set_edit{};

namespace {

constexpr std::uint32_t in_use_background = 0xC6FCFD; // red 253, green 252, blue 198

// A number outside the table falls back to row 0, so a bad stored value still gives a name. The
// mask keeps the language index within 0 to 3.
QString signal_name(int signal)
{
    const int row = signal >= 0 && signal < cmp_variable_count ? signal : 0;
    return QString::fromUtf8(cmp_variable[row].names[ui_language() & 3]);
}

// Pads to two digits with a zero: signal 5 gives "[05]", signal 12 gives "[12]".
QString signal_number(int signal)
{
    return QStringLiteral("[%1]").arg(signal, 2, 10, QLatin1Char('0'));
}

// The 7 px radius is half of the 14 px label side, which makes the swatch round.
void paint_swatch(QLabel* swatch, std::uint32_t colour)
{
    swatch->setStyleSheet(QStringLiteral("background:%1;border:1px solid black;border-radius:7px")
                              .arg(bgr_color(colour).name()));
}

} // namespace

TForm_Oscx_Set::TForm_Oscx_Set(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Oscx_Set"));
    auto* layout = new QVBoxLayout(this);
    auto* period_row = new QHBoxLayout;
    auto* period_label = new QLabel(text_now(oscx_text::period), this);
    ComboBox_index_time_cmp = new QComboBox(this);
    for (int i = 1; i <= 4; ++i)
        ComboBox_index_time_cmp->addItem(QStringLiteral("%1 ms").arg(i));
    period_row->addWidget(period_label);
    period_row->addWidget(ComboBox_index_time_cmp, 1);
    layout->addLayout(period_row);

    auto* selection = new QGroupBox(text_now(oscx_text::selection), this);
    auto* selection_layout = new QHBoxLayout(selection);
    auto* channels = new QVBoxLayout;
    for (int k = 0; k < 4; ++k) {
        auto* group = new QGroupBox(text_now(oscx_text::channel_group) + QString::number(k + 1), selection);
        auto* row = new QHBoxLayout(group);
        Shape_CH[k] = new QLabel(group);
        Shape_CH[k]->setFixedSize(14, 14);
        ComboBox_CH[k] = new QComboBox(group);
        ComboBox_CH[k]->setObjectName(QStringLiteral("ComboBox_CH%1").arg(k));
        Panel_nome_CH[k] = new QLabel(group);
        Panel_nome_CH[k]->setFrameShape(QFrame::Panel);
        Panel_nome_CH[k]->setFrameShadow(QFrame::Sunken);
        row->addWidget(Shape_CH[k]);
        row->addWidget(ComboBox_CH[k], 1);
        channels->addWidget(group);
        channels->addWidget(Panel_nome_CH[k]);
        // QComboBox::activated fires only on a user's choice, so the setCurrentIndex calls in
        // select_signals do not come back into ComboBox_CHChange.
        connect(ComboBox_CH[k], &QComboBox::activated, this, [this, k] { ComboBox_CHChange(k); });
    }
    selection_layout->addLayout(channels);
    StringGrid_cmp_list = new QTableWidget(0, 4, selection);
    StringGrid_cmp_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid_cmp_list->verticalHeader()->hide();
    StringGrid_cmp_list->verticalHeader()->setDefaultSectionSize(18);
    for (int c = 0; const int width : {32, 43, 114, 65})
        StringGrid_cmp_list->setColumnWidth(c++, width);
    selection_layout->addWidget(StringGrid_cmp_list, 1);
    layout->addWidget(selection, 1);

    auto* buttons = new QHBoxLayout;
    BitBtn_ok = new QPushButton(QStringLiteral("OK"), this);
    BitBtn_Close = new QPushButton(text_now(oscx_text::cancel), this);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn_ok);
    buttons->addStretch(6);
    buttons->addWidget(BitBtn_Close);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(BitBtn_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn_Close, &QPushButton::clicked, this, &QDialog::reject);
    // The list index is stored, not the time: "1 ms" is stored as 0 and "4 ms" as 3.
    connect(ComboBox_index_time_cmp, &QComboBox::activated, this,
            [](int index) { scope_set_edit.period_index = static_cast<std::uint8_t>(index); });
    setWindowTitle(text_now(oscx_text::settings));
    resize(508, 440);
    // Must come last, since it fills the widgets made above.
    FormShow();
}

void TForm_Oscx_Set::FormShow()
{
    scope_set_edit = set_dat.scope;
    // Signals 24 and 25 are listed only with service access. The count has to be set before
    // fill_list and fill_table, which both loop up to it.
    signal_count_ = service_access_open() ? 26 : 24;
    for (QComboBox* list : ComboBox_CH)
        fill_list(list);
    ComboBox_index_time_cmp->setCurrentIndex(scope_set_edit.period_index & 3);
    for (int k = 0; k < 4; ++k) {
        show_channel_name(k);
        paint_swatch(Shape_CH[k], scope_set_edit.ch[k].colour);
    }
    select_signals();
}

// Returns the lowest channel that has the signal. For signal 0, which several channels may share,
// the answer says nothing about the others, so callers treat 0 apart.
int TForm_Oscx_Set::recording_channel(int signal) const
{
    for (int k = 0; k < 4; ++k)
        if (scope_set_edit.ch[k].variable == signal)
            return k;
    return -1;
}

void TForm_Oscx_Set::fill_list(QComboBox* list)
{
    list->clear();
    for (int i = 0; i < signal_count_; ++i)
        list->addItem(signal_number(i) + QStringLiteral(" - ") + signal_name(i));
}

// Rebuilds the whole table from scope_set_edit. The rows index cmp_variable directly, so
// signal_count_ must not exceed the number of rows there.
void TForm_Oscx_Set::fill_table()
{
    const int language = ui_language();
    StringGrid_cmp_list->setRowCount(signal_count_);
    StringGrid_cmp_list->setHorizontalHeaderLabels({text_in(oscx_text::number_head, language), QStringLiteral("CH"),
                                                    text_in(oscx_text::description_head, language),
                                                    text_in(oscx_text::unit_head, language)});
    for (int i = 0; i < signal_count_; ++i) {
        // Signal 0 is never marked as in use, even when a channel has it.
        const int channel = i >= 1 ? recording_channel(i) : -1;
        const bool used = channel >= 0;
        const QString cells[4] = {signal_number(i), used ? QStringLiteral("CH%1").arg(channel + 1) : QString(),
                                  signal_name(i), QString::fromUtf8(cmp_variable[i].unit)};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            item->setBackground(used ? bgr_color(in_use_background) : bgr_color(color_window));
            if (used && (c == 0 || c == 2))
                item->setForeground(bgr_color(color_blue));
            if (c == 1) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            // The table takes ownership of the item and deletes the one it replaces, so refilling
            // does not leak.
            StringGrid_cmp_list->setItem(i, c, item);
        }
    }
}

// Signal 0 is shown in red to make it stand out from a real assignment.
void TForm_Oscx_Set::show_channel_name(int k)
{
    const int signal = scope_set_edit.ch[k].variable;
    Panel_nome_CH[k]->setText(signal_name(signal));
    Panel_nome_CH[k]->setStyleSheet(signal == 0 ? QStringLiteral("color:red") : QStringLiteral("color:black"));
}

// Brings the lists and the table in line with scope_set_edit. All four lists are recoloured,
// because a change on one channel alters which signals are in use for the others.
void TForm_Oscx_Set::select_signals()
{
    for (int k = 0; k < 4; ++k) {
        QComboBox* list = ComboBox_CH[k];
        for (int i = 0; i < list->count(); ++i)
            list->setItemData(i, recording_channel(i) >= 0 && i > 0 ? bgr_color(color_blue) : QVariant(),
                              Qt::ForegroundRole);
        // A stored signal past the end of the list, such as 25 when 24 are listed, selects entry
        // 0; the stored value stays as it is.
        list->setCurrentIndex(scope_set_edit.ch[k].variable < signal_count_ ? scope_set_edit.ch[k].variable : 0);
    }
    fill_table();
}

// Takes a signal for channel k, asking first when another channel already has it. Example: channel
// index 0 has signal 5 and the user picks 5 on index 2. On Yes, index 2 gets 5 and index 0 drops
// to signal 0; on No, both stay unchanged.
void TForm_Oscx_Set::ComboBox_CHChange(int k)
{
    const int signal = ComboBox_CH[k]->currentIndex();
    if (signal < 0)
        return;
    int other = -1;
    // The test on signal 0 skips the search, so that signal can be chosen on several channels
    // without a question.
    for (int j = 0; j < 4 && signal != 0; ++j)
        if (j != k && scope_set_edit.ch[j].variable == signal) {
            other = j;
            break;
        }
    bool take = true;
    if (other >= 0) {
        const QString question = QString::fromUtf8(oscx_text::signal_taken) + QString::number(other + 1)
            + QString::fromUtf8(oscx_text::signal_taken_end);
        take = show_message({this, QMessageBox::Warning, QString::fromUtf8(text_attention[0]), question,
                             QMessageBox::Yes | QMessageBox::No})
            == QMessageBox::Yes;
    }
    // Scale limits and decimals belong to the signal, so they are replaced by its defaults along
    // with it. Picking the same signal again therefore resets its scale too.
    auto assign = [](scope_channel_rec& channel, int row) {
        channel.variable = static_cast<std::uint8_t>(row);
        channel.scale_max = cmp_variable[row].default_max;
        channel.scale_min = cmp_variable[row].default_min;
        channel.decimals = cmp_variable[row].decimals;
    };
    if (take) {
        assign(scope_set_edit.ch[k], signal);
        show_channel_name(k);
        if (other >= 0) {
            assign(scope_set_edit.ch[other], 0);
            show_channel_name(other);
        }
    }
    // Also needed after a No: the list already shows the refused signal, and this sets it back to
    // the stored one.
    select_signals();
}
