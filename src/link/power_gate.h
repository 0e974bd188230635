#pragma once
// A word the drive may take only while its power stage is off (the sender
// marks its frame, frames.h) goes only on the drive's present state: a status
// read since the drive answered again, and since the last such word went,
// that shows the power stage off. Until then the queue keeps it, and every
// frame behind it but a release, back (tx_queue.h); the window takes it out
// when a fresh status shows the power stage on (held_frames.h).

// Transmit thread: the drive is lost, or answers again. The status known
// until then is of another moment, perhaps of another drive.
void power_gate_forget();
// Receive thread: a status record was taken. The first since the drive
// answered again wakes the window: the buttons that judge the power stage
// come alive on it, even when it changes nothing.
void power_gate_status_in();
// Transmit thread, as it sends a stopped-only frame: the next one waits for
// a status read from now on, since the power stage may have come on.
void power_gate_close();
// Window thread, as it queues a unit of words (tx_queue.h): the unit waits
// for a status requested after it was queued. A status already on its way
// was asked for before the frames queued ahead of the unit (the releases of
// a closing window) took effect: it does not count.
void power_gate_close_queued();

// The drive answers and a status has been read since it answered again: its
// power stage bit is the drive's present state, and a window may judge on it.
bool power_status_fresh();
// The fresh status shows the power stage on.
bool fresh_power_stage_on();
// A stopped-only frame may go now.
bool stopped_only_may_go();
