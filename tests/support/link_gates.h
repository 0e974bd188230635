#pragma once
// The link records as the tests of every layer need them: the gates of the
// requests opened as for a connected drive, and every record a test may touch
// put back as a fresh start has it, so that no test sees what another left.
#include "link/records/drive_image.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/answer_match.h"
#include "link/answer_scope.h"
#include "link/expired_frames.h"
#include "link/frames.h"
#include "link/held_frames.h"
#include "link/power_gate.h"
#include "link/tx_queue.h"
#include "link/tx_thread.h"

#include <cstdint>
#include <vector>

// A status has been read since the drive answered, with the power stage as
// the status record holds it: a stopped-only frame may go while it is off.
inline void status_taken()
{
    power_gate_forget();
    status_records_in.fetch_add(1);
}

// Slave address 1, the port open, the link running, the live image shown, an
// empty queue, a status read with the power stage off and the link flags A in
// `flags_a` (by default the full access of a drive with the same data
// version): a request built now is queued, and goes.
inline void open_link_gates(std::uint8_t flags_a = flag_a::full_access)
{
    queue_lock_create();
    queue_clear();
    status_taken();
    set_dat.slave_address = 1;
    port_open = true;
    tx_state = thread_run;
    link_flags.A.set(flags_a);
    image_sel = image_live;
}

// The drive answers and a status has been read since, with the power stage
// off (`power_on` false): a stopped-only frame may go.
inline void status_read(bool power_on = false)
{
    link_flags.A.set(flag_a::drive_answers);
    power_gate_forget();
    _Stato_Drive status = stato_drive.load();
    status.status = std::uint16_t(power_on ? status.status | status_bit::power_on
                                           : status.status & ~status_bit::power_on);
    stato_drive.store(status);
    status_records_in.fetch_add(1);
}

// No port, the link stopped, no flag set, nothing queued or announced, the
// drive's status and counters at zero.
inline void reset_link_records()
{
    queue_clear();
    forget_owed_releases();
    take_expired_frames();
    take_landed_writes();
    take_landed_orders();
    forget_cut_words();
    xfer_state.update([](_Xfer_State& x) { x = {}; });
    port_open = false;
    tx_state = thread_stop;
    for (Flag_Byte* f : {&link_flags.A, &link_flags.B, &link_flags.C})
        f->clear(0xFF);
    image_sel = image_live;
    _Dati_Drive scratch;
    take_new_image(scratch);
    take_alarm_history(scratch);
    stato_drive.store({});
    // No status read since: a stopped-only frame waits for one.
    power_gate_forget();
    forget_owed_answers();
    scope_answer_order_forget();
    i2t_temps.store({0, 0});
    app.answered_frames = 0;
    app.answers_per_second = 0;
    // A main window closed by an earlier test leaves no close request behind.
    app.close_requested = 0;
    app.timed_op_running = 0;
}

// The link layer as the program finds it at its start, before every test (the
// test mains): the queue emptied even when a test left its lock closed, no
// hook of a test left, the settings and the images zero until read.
inline void fresh_link_start()
{
    queue_lock_create();
    reset_link_records();
    queue_lock_close();
    set_starts_cut_hook({});
    i2t_test_on = 0;
    resolver_result.store({});
    drive_version = 0;
    drive_release = 0;
    set_dat = {};
    for (_Dati_Drive& image : drive_image)
        image = {};
}

// The frames the transmit thread would send now, in order, each answered;
// frames held back (for their drive, for the power stage) stay queued.
inline std::vector<std::vector<std::uint8_t>> take_queued()
{
    std::vector<std::vector<std::uint8_t>> frames;
    const Tx_Frame poll = poll_frame.load();
    for (Tx_Frame f = queue_peek_next(); f && f != poll; f = queue_peek_next()) {
        frames.push_back(f->frame);
        queue_drop_head(f);
    }
    return frames;
}
