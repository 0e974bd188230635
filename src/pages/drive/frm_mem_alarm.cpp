/*
 * Shows the live drive's alarm ring as a grid, newest entry first, and keeps it current by
 * polling. While full access lasts, tick requests the history; when the link flags an answer,
 * take_history moves it into the live image and compares it with the copy last shown, and a
 * difference triggers a repaint. draw_cell reads the live image and not that copy, which serves
 * for detecting changes. Frames of another set neither poll nor redraw on a tick.
 */
#include "pages/drive/frm_mem_alarm.h"

#include "app/unsent_texts.h"
#include "link/frames.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/tx_queue.h"
#include "pages/texts/mem_alarm_texts.h"
#include "widgets/alarm_names.h"
#include "widgets/canvas.h"
#include "widgets/drawn_grid.h"
#include "widgets/page_access.h"
#include "widgets/ui_language.h"

#include <algorithm>
#include <cstring>

namespace {

using mem_alarm_texts::alarms_save;
const Text4 alarms_list = {"Lista Allarmi", "Alarms List", "Liste Alarmes", "Alarm Liste"};
const Text4 clear_alarms = {"Canc. Allarmi", "Canc. Allarmi", "Effacer Alarmes", "Alarmı İptal"};
const Text4 headers[] = {
    {"N°", "N°", "N°", "N°"},
    {"Allarme", "Alarm", "Alarme", "Alarm"},
    {"Codice", "Code", "Code", "Kod"},
    {"Tipo", "Type", "Type", "Tip"},
};
const Text4 type_alarm = {"Allarme", "Alarm", "Alarme", "Alarm"};
const Text4 type_warning = {"Warning", "Warning", "Warning", "Uyarı"};

const QString dashes = QStringLiteral("-----");
constexpr int poll_ms = 200;
// With this many frames under way a tick sends no request; a later tick tries again, so polling
// does not pile up on a slow link.
constexpr uint16_t poll_queue_limit = 10;
constexpr uint8_t clear_history = 2;
// A clear held at a loss is told by its button when it goes after the return.
const bool clear_named = (name_order(clear_history, [] { return text_now(clear_alarms); }), true);
// An entry packs its kind and code in one byte: 0x85 is an alarm with code 5, 0x05 a warning with
// the same code. Bit 6 is ignored.
constexpr uint8_t alarm_bit = 0x80;
constexpr uint8_t code_bits = 0x3F;

// One width for each column; the order is shared with headers, alarm_history_text and draw_cell,
// which all select by column number.
const int grid_widths[] = {30, 190, 80, 100};

// Clearing the drive's history is a service command; the grid and the button
// belong to no access class.
const PageItem mem_alarm_items[] = {
    group("GroupBox_lista_alarm", alarms_list),
    grid("StringGrid_alarm", grid_widths, 17, 15, Access::unlocked).fixed(0, 1),
    end_group(),
    side_by_side(),
    button("BitBtn_canc_mem_alarm", clear_alarms, Access::unlocked).service_live(),
    check(enable_alarm_save, "CheckBox_enable_alarm_save", "Panel_enable_alarm_save_on_off", Access::stopped_only,
          alarms_save),
    end_group(),
    timer(poll_ms),
};

// The page's own reads: they leave the queue with its live frame.
void request_page_history()
{
    // The owner applies while this object lives, so it has to stand before the request.
    const Owned_Frames own(Owner::alarm_history);
    request_alarm_history();
}

bool online()
{
    return link_flags.A.test(flag_a::full_access);
}

QString code_text(uint8_t entry)
{
    const unsigned code = entry & code_bits;
    // The code is padded to two digits: 0x85 gives "FA - [05]" and 0x05 gives "F  - [05]".
    const QString prefix = (entry & alarm_bit) != 0 ? QStringLiteral("FA -") : QStringLiteral("F  -");
    return prefix + QStringLiteral(" [") + QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'))
           + QStringLiteral("]");
}

void draw_header(Canvas& canvas, int col, const CanvasRect& rect)
{
    canvas.set_brush(color_button_face);
    canvas.fill_rect(rect);
    canvas.set_bold(false);
    canvas.set_font_color(color_black);
    draw_text_rect(canvas, rect, align_centre, text_in(headers[col], ui_language()));
}

} // namespace

uint8_t alarm_history_entry(const _Dati_Drive& image, int row)
{
    // Row 1 is the entry at the ring index, and each further row goes one back. With index 2, row
    // 4 gives -1, which as unsigned wraps and leaves 15 modulo 16. The cast is needed because a
    // signed remainder would be negative, and it works because the ring size divides the unsigned
    // range.
    return image.alarm_hist[static_cast<unsigned>(image.alarm_hist_index - row + 1) % alarm_hist_size];
}

QString alarm_history_text(uint8_t entry, int col, int row, uint8_t language, bool with_access)
{
    // The row number comes before the access test, so it stays visible without a connection.
    if (col == 0)
        return QString::number(row);
    const unsigned code = entry & code_bits;
    // Code 0 marks an empty entry; leaving here also keeps code - 1 below from wrapping.
    if (!with_access || code == 0)
        return dashes;
    switch (col) {
    case 1:
        // Codes start at 1 but names at 0, so code 5 asks for name 4.
        return alarm_name(code - 1, language);
    case 2:
        return code_text(entry);
    default:
        return text_in((entry & alarm_bit) != 0 ? type_alarm : type_warning, language);
    }
}

MemAlarmPage::MemAlarmPage()
    : ParamPage("Frame_mem_alarm", {380, 440}, mem_alarm_items, Owner::alarm_history)
{
}

void MemAlarmPage::build(PageFrame&)
{
    // Makes the first tick with full access count as a new connection and redraw the grid.
    was_online_ = false;
}

void MemAlarmPage::refreshed(PageFrame& frame)
{
    // The history is the live drive's: a frame of the file set has nothing to show.
    if (frame.set() != live_set)
        return;
    // The result can be ignored because the copy and the redraw below happen anyway. They are
    // needed even without a new answer, since the copy may not yet match the live image.
    take_history();
    request_page_history();
    const _Dati_Drive& live = drive_image[live_set];
    std::memcpy(shown_.data(), live.alarm_hist, shown_.size());
    shown_index_ = live.alarm_hist_index;
    redraw(frame);
}

void MemAlarmPage::relabelled(PageFrame& frame)
{
    // The cells look up their texts while being drawn, so a repaint is enough to change the
    // language.
    redraw(frame);
}

void MemAlarmPage::access_applied(PageFrame& frame, const Access3& flags)
{
    // The switch is stopped-only; its caption speaks of the connection alone.
    if (auto* save = frame.findChild<QWidget*>(QStringLiteral("CheckBox_enable_alarm_save")))
        apply_access(save, {}, save->isEnabled(), flags.always_colour);
}

bool MemAlarmPage::clicked(PageFrame&, const PageItem&, bool)
{
    // The next history answer shows the cleared list.
    send_cmd_sub8(clear_history);
    return true;
}

void MemAlarmPage::tick(PageFrame& frame)
{
    if (frame.set() != live_set)
        return;
    bool stale = false;
    if (online()) {
        // Only the change to full access needs a redraw, which replaces the dashes; later ticks
        // rely on take_history.
        stale = !was_online_;
        was_online_ = true;
        if (frames_going() < poll_queue_limit)
            request_page_history();
    } else if (was_online_) {
        // On losing access the grid is redrawn once, turning its entries into grey dashes.
        was_online_ = false;
        stale = true;
    }
    // Called on its own and not joined to the test of stale, so that a waiting answer is consumed
    // even when a redraw is already due.
    if (take_history())
        stale = true;
    if (stale)
        redraw(frame);
}

bool MemAlarmPage::take_history()
{
    if (!link_flags.B.test(flag_b::alarm_hist_in))
        return false;
    // Cleared before the data is taken, so that a flag raised meanwhile survives for the next
    // call.
    link_flags.B.clear(flag_b::alarm_hist_in);
    _Dati_Drive& live = drive_image[live_set];
    take_alarm_history(live);
    // The rows follow the ring index too: a new alarm over an equal byte
    // moves every row.
    if (std::equal(shown_.begin(), shown_.end(), live.alarm_hist) && shown_index_ == live.alarm_hist_index)
        return false;
    std::memcpy(shown_.data(), live.alarm_hist, shown_.size());
    shown_index_ = live.alarm_hist_index;
    return true;
}

void MemAlarmPage::redraw(PageFrame& frame)
{
    // The cells are painted on the viewport, so that is the widget to update; Qt schedules the
    // repaint and merges repeated requests.
    if (auto* grid = frame.findChild<DrawnGrid*>(QStringLiteral("StringGrid_alarm")))
        grid->viewport()->update();
}

void MemAlarmPage::draw_cell(PageFrame&, const PageItem&, Canvas& canvas, int col, int row, const CanvasRect& rect)
{
    // Row 0 is the heading; the history rows start at 1, as alarm_history_entry expects.
    if (row == 0) {
        draw_header(canvas, col, rect);
        return;
    }
    canvas.set_brush(color_white);
    canvas.fill_rect(rect);
    const CanvasRect inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    const bool with_access = online();
    const uint8_t entry = alarm_history_entry(drive_image[live_set], row);
    const QString text = alarm_history_text(entry, col, row, ui_language(), with_access);
    canvas.set_bold(true);
    if (!with_access) {
        canvas.set_font_color(color_grey);
        draw_text_rect(canvas, inner, col == 0 ? align_centre : align_left, text);
        return;
    }
    switch (col) {
    case 0:
        canvas.set_font_color(color_black);
        draw_text_rect(canvas, inner, align_centre, text);
        break;
    case 1:
        canvas.set_font_color(color_navy);
        draw_text_rect(canvas, inner, align_left, text);
        break;
    case 2:
        canvas.set_font_color(color_red);
        draw_text_rect(canvas, inner, align_centre, text);
        break;
    default: {
        canvas.set_font_color(color_navy);
        draw_text_rect(canvas, inner, align_left, text);
        const unsigned code = entry & code_bits;
        // The empty code is tested first, so 0x80 gives white and not red; 0x85 gives red and 0x05
        // yellow.
        draw_indicator(canvas, inner, code == 0 ? color_white : (entry & alarm_bit) != 0 ? color_red : color_yellow);
        break;
    }
    }
}

MemAlarmPage Frame_mem_alarm;
