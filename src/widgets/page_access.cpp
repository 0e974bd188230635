/*
 * Works out what a page may edit and applies it to the widgets. The state bits from
 * get_access_state go through flags2, which both access_flags2 and access_flags3 use, and the
 * resulting flags and colours are handed to apply_access. Only access_flags2 stores the access
 * word in app.access_state. Disabling runs through withdraw_edit, whose steps depend on their
 * order.
 */
#include "widgets/page_access.h"

#include "link/records/link_records.h"
#include "widgets/number_memo.h"

#include <QApplication>
#include <QPalette>
#include <QSignalBlocker>
#include <QWidget>

namespace {

constexpr uint16_t input_i5 = 1u << 5;

Access2 flags2(uint8_t state, uint8_t image_set)
{
    const bool file = image_set != live_set;
    const bool connected = file || (state & access_connected);
    // Offline this is false as well, so a lost connection closes every class, not just the always
    // one.
    const bool stopped = file || (connected && !(state & access_power_on));
    uint16_t word = 0;
    // Live, 0x07 stays 0x07, but 0x05 (input active, power off) becomes 0x01.
    if (!file && connected)
        word = (state & access_power_on) ? (state & (access_connected | access_power_on | access_running))
                                         : access_connected;
    return {stopped, connected, access_colour(stopped), access_colour(connected), word};
}

} // namespace

uint8_t page_access_state(bool connected, uint16_t status_word, uint16_t input_word)
{
    if (!connected)
        return 0;
    uint8_t state = access_connected;
    if (status_word & status_bit::power_on)
        state |= access_power_on;
    if (input_word & input_i5)
        state |= access_running;
    return state;
}

uint8_t get_access_state(uint8_t image_set)
{
    if (image_set != live_set)
        return access_connected;
    // Both words come from one loaded copy, so they belong to the same reading.
    const _Stato_Drive status = stato_drive.load();
    return page_access_state(link_flags.A.test(flag_a::full_access), status.status, status.inputs);
}

QColor access_colour(bool enabled)
{
    const QPalette palette = QApplication::palette();
    return enabled ? palette.color(QPalette::Active, QPalette::WindowText)
                   : palette.color(QPalette::Disabled, QPalette::WindowText);
}

Access2 access_flags2(uint8_t state, uint8_t image_set)
{
    const Access2 flags = flags2(state, image_set);
    app.access_state = flags.access_word;
    return flags;
}

Access3 access_flags3(uint8_t state, uint8_t image_set)
{
    const Access2 two = flags2(state, image_set);
    // With power on, state 0x03 still allows editing and 0x07 does not.
    const bool not_running = two.stopped_only || (two.always && !(state & access_running));
    return {two.stopped_only, not_running, two.always,
            two.stopped_only_colour, access_colour(not_running), two.always_colour};
}

void withdraw_edit(QWidget* control)
{
    // Comes first because withdraw_number_edits skips memos that are already disabled.
    withdraw_number_edits(control);
    // The focus leaves without the control's own focus handling, and nothing
    // the change itself emits (a button's release, a slider's end of drag,
    // a list's closing) reaches a handler.
    const QSignalBlocker quiet(control);
    QWidget* focus = control->window()->focusWidget();
    if (focus != nullptr && (focus == control || control->isAncestorOf(focus))) {
        // Blocking the control does not silence its children, so a focused child needs its own
        // blocker.
        const QSignalBlocker quiet_focus(focus);
        focus->clearFocus();
    }
    // Comes after the focus is cleared, since Qt moves the focus on from a widget disabled while
    // focused. Blocked signals do not stop events: a number memo's filter still sees the change
    // and calls edit_withdrawn again.
    control->setEnabled(false);
}

void apply_access(QWidget* caption, std::initializer_list<QWidget*> controls, bool enabled,
                  const QColor& colour)
{
    for (QWidget* control : controls) {
        if (enabled)
            control->setEnabled(true);
        else
            withdraw_edit(control);
    }
    if (!caption)
        return;
    QPalette palette = caption->palette();
    // Set in all three groups, so the colour holds even when the caption is disabled or its window
    // inactive.
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colour);
    caption->setPalette(palette);
}
