#include "app/link_state_machine.h"

#include "app/block_page.h"
#include "app/drive_holds.h"
#include "app/form_allarmi.h"
#include "app/form_main.h"
#include "app/main_commands.h"
#include "app/monitor_panels.h"
#include "app/modal.h"
#include "app/owed_restores.h"
#include "app/page_tree.h"
#include "app/return_duties.h"
#include "app/send_transfer.h"
#include "app/unsent_texts.h"
#include "link/dialogs/form_com_off.h"
#include "link/dialogs/form_com_parz.h"
#include "link/frames.h"
#include "link/expired_frames.h"
#include "link/held_frames.h"
#include "link/power_gate.h"
#include "link/records/drive_image.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "link/records/window_wake.h"
#include "platform/tick.h"
#include "widgets/canvas.h"
#include "widgets/link_view_state.h"
#include "widgets/message_box.h"
#include "widgets/page_access.h"
#include "widgets/status_painters.h"
#include "widgets/stbarx.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr std::uint16_t input_i5 = 1u << 5;
constexpr int released_inputs = 9; // I.0..I.8; I.9 keeps its state across a new image

// Frames queued for the drive before a link loss, dropped since another one
// answers, since its power stage is on, or since they never outlive the link.
void tell_unsent(const Unsent_Frames& unsent)
{
    if (unsent.empty())
        return;
    show_message({Form_main, QMessageBox::Warning, message_title(ui_language()), unsent_text(unsent), QMessageBox::Ok});
}

// Set by force_page_access, taken by the next update_page_access.
bool access_forced = false;
// Whether the views held the live image when the access was last applied.
bool access_image_taken_shown = false;
bool access_fresh_shown = false;
// The live page the access was last applied to. A page shown since took the
// drive's state itself at its creation, which the caches above may not hold
// yet: it takes the state again, or a power stage that came back on before
// the next tick would find it editable.
const page_record* access_page_shown = nullptr;
// Whether the drive panels were last drawn saying the answers cannot be read.
bool unreliable_answers_shown = false;
// Words of held writes and held orders that landed, to be told once none is
// left to go.
std::vector<int> landed_words_untold;
std::vector<std::uint8_t> landed_orders_untold;

enum class Alarm_Text { off, error, none, ok, alarm };

void set_panel_alarm(Alarm_Text what)
{
    if (Form_allarmi == nullptr)
        return;
    switch (what) {
    case Alarm_Text::off: Form_allarmi->show_state(QStringLiteral("COM - OFF"), color_black); break;
    case Alarm_Text::error: Form_allarmi->show_state(QStringLiteral("COM - ER"), color_red); break;
    case Alarm_Text::none: Form_allarmi->show_state(QString(), color_red); break;
    case Alarm_Text::ok: Form_allarmi->show_state(QStringLiteral("Drive-OK"), color_green); break;
    case Alarm_Text::alarm: Form_allarmi->show_state(QStringLiteral("ALARM"), color_red); break;
    }
}

void repaint_main_bar()
{
    if (Form_main && Form_main->stbar_main)
        Form_main->stbar_main->paint_all();
}

void repaint_main_panel(std::uint16_t index)
{
    if (Form_main && Form_main->stbar_main)
        Form_main->stbar_main->paint_panel(index);
}

void set_oscx_enabled(bool enabled)
{
    if (Form_main)
        Form_main->BitBtn_oscx->setEnabled(enabled);
}

void panels_offline()
{
    show_monitor_values(false);
    refresh_input_panels(false);
    refresh_outputs_state(false);
    update_page_access(false);
    set_oscx_enabled(false);
}

// The alarm indication ends without the link (probing, partial, incompatible).
void end_alarm_indication()
{
    if (!link_flags.B.test(flag_b::alarm_shown))
        return;
    link_flags.B.clear(flag_b::alarm_shown);
    repaint_secondary_bars();
}

void draw_offline()
{
    link_flags.A.clear(flag_a::offline_to_draw | flag_a::drive_answers | flag_a::full_access
                       | flag_a::full_layout | flag_a::drive_older);
    if (Form_main) {
        Form_main->Timer_com_control->stop();
        set_oscx_enabled(false);
    }
    repaint_main_bar();
    repaint_secondary_bars();
    show_monitor_values(false);
    refresh_input_panels(false);
    set_panel_alarm(Alarm_Text::off);
    alarm_list_clear();
    std::memset(&stato_shown, 0, sizeof stato_shown);
    refresh_outputs_state(false);
    update_page_access(false);
    link_flags.B.clear(flag_b::new_image);
    // The link stopped: the next connection reads the drive afresh.
    take_landed_writes();
    take_landed_orders();
    landed_words_untold.clear();
    landed_orders_untold.clear();
}

void probing_tick()
{
    if (link_flags.A.test(flag_a::answer_layout)) {
        link_flags.A.clear(flag_a::answer_layout | flag_a::full_layout);
        panels_offline();
        end_alarm_indication();
        repaint_main_bar();
    }
    if (toggle_com_blink(tick_ms())) {
        repaint_main_panel(0);
        repaint_secondary_bars();
        set_panel_alarm(link_flags.A.test(flag_a::link_blink) ? Alarm_Text::error : Alarm_Text::none);
    }
}

// Every view of the live image shows it anew: the page shown (in the
// control-type part of the tree the live control type chooses), the block
// window's page, the input captions and the output lamps.
void reload_live_views()
{
    force_page_access();
    const std::uint16_t control_type = drive_image[image_live].type_control;
    if (current_record(live_set) != nullptr && control_type != control_type_shown)
        tree_build_control_pages(live_set);
    control_type_shown = control_type;
    refresh_current_page(live_set);
    if (block_page != nullptr && block_page_set == live_set && image_sel.load() == image_live)
        block_page->ops->refresh(live_set);
    // Captions and lamps are written anew, whatever image came in.
    input_config_shown = input_config_none;
    draw_outputs();
}

// Writes held at a loss go out after the image read at the return has been
// taken: each one the drive answers goes into the live image like any edit,
// so that every view, and a later save, holds what the drive holds. The
// technician is told once which were written, and which held orders went,
// when none is left to go.
void take_landed_writes_into_views()
{
    const std::vector<Landed_Write> landed = take_landed_writes();
    for (const Landed_Write& write : landed) {
        if (!newer_write_queued(write))
            apply_landed_write(drive_image[image_live], write);
        for (int w : write.words())
            if (std::find(landed_words_untold.begin(), landed_words_untold.end(), w) == landed_words_untold.end())
                landed_words_untold.push_back(w);
    }
    if (!landed.empty())
        reload_live_views();
    for (std::uint8_t order : take_landed_orders())
        if (std::find(landed_orders_untold.begin(), landed_orders_untold.end(), order) == landed_orders_untold.end())
            landed_orders_untold.push_back(order);
    if ((landed_words_untold.empty() && landed_orders_untold.empty()) || held_writes_queued())
        return;
    const std::vector<int> words = std::exchange(landed_words_untold, {});
    const std::vector<std::uint8_t> orders = std::exchange(landed_orders_untold, {});
    show_message({Form_main, QMessageBox::Information, message_title(ui_language()), landed_writes_text(words, orders),
                  QMessageBox::Ok});
}

// Every view takes the image the link has just read (or a transfer has just written).
void take_new_image_into_views()
{
    TForm_main* form = Form_main;
    const _Dati_Drive known = drive_image[image_live];
    // Before any other write, while the program still knows what the drive
    // held: what a closed window owes it is judged at the return (its duty).
    if (take_new_image(drive_image[image_live]))
        note_drive_return(drive_holds_now());
    drive_holds_image();
    // While the link still knows what it holds and what a loss cut.
    settle_cut_transfer_drive(drive_image[image_live], known);
    const Unsent_Frames not_for_this_drive = settle_held_frames(drive_image[image_live], known);
    const Unsent_Frames expired = take_expired_frames();
    for (int k = 0; k < released_inputs; ++k)
        form->SpeedButton_input[k]->setChecked(false);
    form->enable_image_commands();
    reload_live_views();
    end_new_image();
    // A capture the drive still has configured takes the set-up again; one a
    // loss cut is the scope window's to start again, once, when it sees the
    // drive back (after this tick: it waits for the views' image).
    if (capture_on.load() != 0 && link_flags.C.test(flag_c::scope_configured))
        scope_setup();
    link_flags.B.set(flag_b::image_taken);
    // Told once the views show what the drive holds.
    tell_unsent(not_for_this_drive);
    tell_unsent(expired);
}

void alarm_tick()
{
    const bool alarm = (stato_drive.load().status & status_bit::alarm) != 0;
    if (alarm) {
        link_flags.B.set(flag_b::alarm_shown);
        if (toggle_alarm_blink(tick_ms())) {
            repaint_secondary_bars();
            repaint_main_panel(1);
            set_panel_alarm(link_flags.B.test(flag_b::alarm_blink) ? Alarm_Text::alarm : Alarm_Text::none);
        }
        return;
    }
    if (link_flags.B.test(flag_b::alarm_shown)) {
        link_flags.B.clear(flag_b::alarm_shown);
        repaint_secondary_bars();
        repaint_main_panel(1);
        set_panel_alarm(Alarm_Text::ok);
    }
}

// The drive panels say whether the image read keeps starting over: shown
// when the link sets the flag, gone when a read ends.
void unreliable_answers_tick()
{
    const bool unreliable = link_flags.A.test(flag_a::answers_unreliable);
    if (unreliable == unreliable_answers_shown)
        return;
    unreliable_answers_shown = unreliable;
    repaint_main_panel(1);
    repaint_secondary_bars();
}

void connected_tick()
{
    show_monitor_values(true);
    refresh_input_panels(true);
    refresh_input_states();
    // Before a new image is taken, which holds any write that landed before it.
    take_landed_writes_into_views();
    if (link_flags.B.test(flag_b::new_image))
        take_new_image_into_views();
    // What the power stage kept from the drive is not shown as if it had it.
    const Unsent_Frames power_dropped = settle_stopped_only_frames();
    if (put_back_drive_values(power_dropped.words))
        reload_live_views();
    follow_settled_words();
    tell_unsent(power_dropped);
    unreliable_answers_tick();
    refresh_outputs_state(true);
    update_page_access(true);
    if (!link_flags.A.test(flag_a::full_layout)) {
        link_flags.A.set(flag_a::full_layout);
        repaint_main_bar();
        repaint_secondary_bars();
        set_panel_alarm(Alarm_Text::ok);
    }
    alarm_tick();
}

void other_version_tick()
{
    if (link_flags.A.test(flag_a::full_layout)) {
        link_flags.A.clear(flag_a::full_layout);
        panels_offline();
        if (link_flags.B.test(flag_b::alarm_shown)) {
            end_alarm_indication();
            repaint_main_bar();
        }
    }
    QTimer* control = Form_main->Timer_com_control;
    const bool older = link_flags.A.test(flag_a::drive_older);
    const bool window_open = older ? Form_com_parz != nullptr : Form_com_off != nullptr;
    if (!control->isActive() && !window_open)
        control->start();
}

void answering_tick()
{
    const bool full = link_flags.A.test(flag_a::full_access);
    if (full && Form_com_parz != nullptr && !close_secondary_windows())
        Form_com_parz->close_compatible();
    if (full)
        connected_tick();
    else
        other_version_tick();
    if (!link_flags.A.test(flag_a::answer_layout)) {
        link_flags.A.set(flag_a::answer_layout);
        repaint_main_bar();
        repaint_secondary_bars();
    }
}

} // namespace

void monitor_tick()
{
    if (Form_main == nullptr)
        return;
    if (!link_running()) {
        if (link_flags.A.test(flag_a::offline_to_draw))
            draw_offline();
    } else if (!link_flags.A.test(flag_a::drive_answers)) {
        probing_tick();
    } else {
        answering_tick();
    }
    serve_return_duties();
    update_operating_mode();
}

void force_page_access()
{
    access_forced = true;
    window_changed();
}

void update_page_access(bool online)
{
    if (!online) {
        set_access_current_page(0);
        update_command_enables(0);
        access_status_shown = 0;
        access_inputs_shown = 0;
        access_image_taken_shown = false;
        access_fresh_shown = false;
        return;
    }
    const _Stato_Drive status = stato_drive.load();
    stato_shown.status = std::uint16_t((stato_shown.status & ~status_bit::power_on) | (status.status & status_bit::power_on));
    const bool image_taken = link_flags.B.test(flag_b::image_taken);
    const bool fresh = power_status_fresh();
    const bool same = (access_status_shown & status_bit::power_on) == (stato_shown.status & status_bit::power_on)
        && (access_inputs_shown & input_i5) == (status.inputs & input_i5) && image_taken == access_image_taken_shown
        && fresh == access_fresh_shown && current_record(live_set) == access_page_shown;
    if (same && !access_forced)
        return;
    access_forced = false;
    access_page_shown = current_record(live_set);
    access_inputs_shown = status.inputs;
    access_status_shown = stato_shown.status;
    access_image_taken_shown = image_taken;
    access_fresh_shown = fresh;
    const std::uint8_t state =
        page_access_state(link_flags.A.test(flag_a::full_access), access_status_shown, access_inputs_shown);
    set_access_current_page(state);
    update_command_enables(state);
}

void repaint_secondary_bars()
{
    const Stbarx* main_bar = Form_main ? Form_main->stbar_main : nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        for (Stbarx* bar : window->findChildren<Stbarx*>())
            if (bar != main_bar)
                bar->paint_all();
}
