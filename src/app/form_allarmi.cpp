/*
 * Turns the two alarm masks of the drive's status block into a list of bytes and draws that list
 * as a table in a small tool window. The refresh compares the masks with those in stato_shown,
 * rebuilds alarm_list when they differ, sets the row count and asks for a repaint. The grid holds
 * no cell items: its delegate calls back into the window's cell drawing, which reads alarm_list
 * while painting. Code that changes the list must therefore also update the grid's viewport, or
 * the old rows stay on the screen.
 */
#include "app/form_allarmi.h"

#include "link/records/link_records.h"
#include "widgets/alarm_names.h"
#include "widgets/canvas.h"
#include "widgets/center_on_screen.h"
#include "widgets/link_view_state.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

TForm_allarmi* Form_allarmi = nullptr;
// Readers must go by alarm_list_count: the bytes past it are zero, and zero is itself a valid
// entry, the warning of code 1.
std::array<std::uint8_t, alarm_list_size> alarm_list{};
std::uint8_t alarm_list_count = 0;

namespace {

const Text4 system_state = {"STATO SISTEMA", "SYSTEM STATE", "ÉTAT SYSTÈME", "SİSTEM DURUMU"};
const Text4 close_caption = {"Chiudi", "Close", "Fermer", "Kapalı"};
const Text4 header_texts[4] = {
    {"N°", "N°", "N°", "N°"},
    {"Allarme", "Alarm", "Alarme", "Alarm"},
    {"Codice", "Code", "Code", "Kod"},
    {"Tipo", "Type", "Type", "Tip"},
};
// Warning first, alarm second, as the position-error choice lists them.
const Text4 kind_texts[2] = {
    {"Warning", "Warning", "Warning", "Uyarı"},
    {"Allarme", "Alarm", "Alarme", "Alarm"},
};

constexpr int column_widths[4] = {33, 222, 71, 95};
constexpr int refresh_ms = 300;
// Bits 0 to 25 set, 0x3FFFFFF. Higher bits of the alarm mask add no row.
constexpr std::uint32_t named_alarms = (1u << alarm_list_size) - 1;

bool is_alarm(std::uint8_t entry)
{
    return (entry & alarm_entry_alarm) != 0;
}

// The remainder by 64 drops the 0x80 flag and keeps the bit index; codes start at 1. Entry 0x84
// gives 4 + 1 = 5, and so does 0x04.
unsigned code_of(std::uint8_t entry)
{
    return (entry % 64u) + 1u;
}

// Paints every data cell of the grid through the window's cell drawing.
class Alarm_cell_painter : public QStyledItemDelegate {
public:
    Alarm_cell_painter(const TForm_allarmi& form, QObject* parent)
        : QStyledItemDelegate(parent), form_(form)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // The cell drawing changes brush, font and colour on the view's own painter; without the
        // matching restore these would carry over into the next cell.
        painter->save();
        Canvas canvas(*painter);
        canvas.set_font(option.font);
        const QRect r = option.rect;
        // The model counts data rows from 0 and the cell drawing from 1. Right and bottom lie one
        // past the last pixel: a cell at left 33 and 222 wide passes 255, where QRect::right()
        // would give 254.
        form_.StringGrid_alarmDrawCell(canvas, index.column(), index.row() + 1,
                                       {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
        painter->restore();
    }

private:
    const TForm_allarmi& form_;
};

} // namespace

QString alarm_code_text(std::uint8_t entry)
{
    const QString prefix = is_alarm(entry) ? QStringLiteral("FA -") : QStringLiteral("F  -");
    return QStringLiteral("%1 [%2]").arg(prefix).arg(code_of(entry), 2, 10, QLatin1Char('0'));
}

void alarm_list_clear()
{
    alarm_list.fill(0);
    alarm_list_count = 0;
    // The list can be cleared before the window exists or after it is gone. The update is needed
    // because setRowCount(1) changes nothing when one row is already there.
    if (Form_allarmi != nullptr) {
        Form_allarmi->StringGrid_alarm->setRowCount(1);
        Form_allarmi->StringGrid_alarm->viewport()->update();
    }
}

TForm_allarmi::TForm_allarmi(QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , GroupBox_Allarme(new QGroupBox(this))
    , Panel_alarm(new QLabel)
    , StringGrid_alarm(new QTableWidget(1, 4))
    , BitBtn_chiudi(new QPushButton(this))
    , Timer_monitor_seriale(new QTimer(this))
{
    setObjectName(QStringLiteral("Form_allarmi"));
    GroupBox_Allarme->setObjectName(QStringLiteral("GroupBox_Allarme"));
    Panel_alarm->setObjectName(QStringLiteral("Panel_alarm"));
    StringGrid_alarm->setObjectName(QStringLiteral("StringGrid_alarm"));
    BitBtn_chiudi->setObjectName(QStringLiteral("BitBtn_chiudi"));
    Timer_monitor_seriale->setObjectName(QStringLiteral("Timer_monitor_seriale"));

    Panel_alarm->setAlignment(Qt::AlignCenter);
    // Without this the label would not paint the Window colour that show_state puts into its
    // palette.
    Panel_alarm->setAutoFillBackground(true);
    QFont bold = Panel_alarm->font();
    bold.setBold(true);
    Panel_alarm->setFont(bold);
    show_state(QString(), color_red);

    StringGrid_alarm->verticalHeader()->hide();
    StringGrid_alarm->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid_alarm->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are 24 pixels high unless the font needs more: a font height of 15 gives 24, one of 22
    // gives 28.
    StringGrid_alarm->verticalHeader()->setDefaultSectionSize(
        std::max(24, StringGrid_alarm->fontMetrics().height() + 6));
    for (int c = 0; c < 4; ++c)
        StringGrid_alarm->setColumnWidth(c, column_widths[c]);
    StringGrid_alarm->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid_alarm->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid_alarm->setShowGrid(true);
    // A view does not own its delegate, so the grid is also made its parent and deletes it.
    StringGrid_alarm->setItemDelegate(new Alarm_cell_painter(*this, StringGrid_alarm));
    // All four columns in sight, with room for the scroll bar of a long list.
    StringGrid_alarm->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Must follow the column widths: the header length is then 33 + 222 + 71 + 95 = 421.
    StringGrid_alarm->setMinimumWidth(StringGrid_alarm->horizontalHeader()->length()
                                      + 2 * StringGrid_alarm->frameWidth()
                                      + StringGrid_alarm->verticalScrollBar()->sizeHint().width());

    auto* group = new QVBoxLayout(GroupBox_Allarme);
    // The label and the grid were created without a parent; this layout hands them to
    // GroupBox_Allarme, which then owns them.
    group->addWidget(Panel_alarm);
    group->addWidget(StringGrid_alarm, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox_Allarme, 1);
    layout->addWidget(BitBtn_chiudi, 0, Qt::AlignHCenter);
    resize(457, 308);
    center_on_screen(*this);

    connect(BitBtn_chiudi, &QPushButton::clicked, this, &QWidget::close);
    Timer_monitor_seriale->setInterval(refresh_ms);
    // The timer runs only while the window is shown: hidden, it has nothing to refresh.
    connect(Timer_monitor_seriale, &QTimer::timeout, this, &TForm_allarmi::alarm_list_refresh);

    Form_allarmi = this;
    alarm_list_set_language();
}

TForm_allarmi::~TForm_allarmi()
{
    // If another window has registered itself since, its pointer stays.
    if (Form_allarmi == this)
        Form_allarmi = nullptr;
}

void TForm_allarmi::alarm_list_set_language()
{
    const int lang = ui_language();
    setWindowTitle(text_in(system_state, lang));
    GroupBox_Allarme->setTitle(text_in(system_state, lang));
    BitBtn_chiudi->setText(text_in(close_caption, lang));
    QStringList headers;
    for (const Text4& header : header_texts)
        headers << text_in(header, lang);
    StringGrid_alarm->setHorizontalHeaderLabels(headers);
    // Cell texts are composed while painting, so a repaint is enough to translate them.
    StringGrid_alarm->viewport()->update();
}

void TForm_allarmi::show_state(const QString& text, std::uint32_t color)
{
    QPalette palette = Panel_alarm->palette();
    palette.setColor(QPalette::WindowText, bgr_color(color));
    palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
    Panel_alarm->setPalette(palette);
    Panel_alarm->setText(text);
}

void TForm_allarmi::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    alarm_list_set_language();
    // Masks that changed while the window was hidden are listed now instead of at the first tick.
    // Qt already reports the window as visible inside showEvent, so the refresh passes its own
    // isVisible test.
    alarm_list_refresh();
    Timer_monitor_seriale->start();
}

void TForm_allarmi::hideEvent(QHideEvent* event)
{
    Timer_monitor_seriale->stop();
    QWidget::hideEvent(event);
}

void TForm_allarmi::set_data_rows()
{
    // An empty list keeps one row, which the cell drawing leaves blank. The update matters when
    // the new list is as long as the old one, since an unchanged row count repaints nothing.
    StringGrid_alarm->setRowCount(std::max<int>(alarm_list_count, 1));
    StringGrid_alarm->viewport()->update();
}

void TForm_allarmi::alarm_list_refresh()
{
    if (!isVisible() || !link_flags.A.test(flag_a::full_access))
        return;
    const _Stato_Drive status = stato_drive.load(); // both masks from one answer
    const std::uint32_t alarms = status.alarms;
    const std::uint32_t kinds = status.alarm_kinds;
    // A change in the kinds alone counts too, because it can turn a listed warning into an alarm.
    const bool changed = alarms != stato_shown.alarms || kinds != stato_shown.alarm_kinds;
    if (!changed)
        return;
    stato_shown.alarms = alarms;
    stato_shown.alarm_kinds = kinds;
    alarm_list_count = 0;
    alarm_list.fill(0);
    // With alarms 0x11 and kinds 0x10, bit 0 gives entry 0x00, shown as code 01 with the F prefix,
    // and bit 4 gives 0x84, shown as code 05 with FA; the count ends at 2. A bit set only in kinds
    // adds nothing.
    for (unsigned n = 0; n < alarm_list_size; ++n) {
        const std::uint32_t bit = 1u << n;
        if ((alarms & named_alarms & bit) != 0)
            alarm_list[alarm_list_count++] =
                static_cast<std::uint8_t>(n | ((kinds & bit) != 0 ? alarm_entry_alarm : 0));
    }
    set_data_rows();
}

QString TForm_allarmi::cell_text(int col, int row) const
{
    // Rows start at 1, so row 0 and the blank row of an empty list return no text. The test also
    // keeps row - 1 within the valid entries.
    if (row < 1 || row > alarm_list_count)
        return {};
    const std::uint8_t entry = alarm_list[std::size_t(row - 1)];
    const int lang = ui_language();
    switch (col) {
    case 0: return QString::number(row);
    // alarm_name is given the zero-based bit index, so the 1 added by code_of is taken off again.
    case 1: return alarm_name(code_of(entry) - 1, std::uint8_t(lang));
    case 2: return alarm_code_text(entry);
    case 3: return text_in(kind_texts[is_alarm(entry) ? 1 : 0], lang);
    default: return {};
    }
}

QString TForm_allarmi::StringGrid_alarmDrawCell(Canvas& canvas, int col, int row, CanvasRect rect) const
{
    // Filled before the row test, so that the blank row is painted white as well.
    canvas.set_brush(color_white);
    canvas.fill_rect(rect);
    if (row < 1 || row > alarm_list_count)
        return {};
    const bool alarm = is_alarm(alarm_list[std::size_t(row - 1)]);
    const CanvasRect text_rect{rect.left + 2, rect.top, rect.right - 2, rect.bottom};
    const QString text = cell_text(col, row);
    canvas.set_bold(true);
    switch (col) {
    case 0:
        canvas.set_font_color(color_black);
        draw_text_rect(canvas, text_rect, align_centre, text);
        break;
    case 1:
        canvas.set_font_color(color_navy);
        draw_text_rect(canvas, text_rect, align_left, text);
        break;
    case 2:
        canvas.set_font_color(color_red);
        draw_text_rect(canvas, text_rect, align_centre, text);
        break;
    case 3:
        canvas.set_font_color(color_navy);
        draw_text_rect(canvas, text_rect, align_left, text);
        // The indicator gets the whole cell, not the text rectangle narrowed by 2 pixels on each
        // side, and is drawn after the text.
        draw_indicator(canvas, rect, alarm ? color_red : color_yellow);
        break;
    default: break;
    }
    return text;
}
