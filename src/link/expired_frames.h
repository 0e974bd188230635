#pragma once
// Some requests are intentions that expire with the link. A start (the
// resolver calibration, the I2t test, a scope capture, an input switched on,
// which may start motion) and the rest of a block transfer are never sent
// after a loss, even to the same drive: the technician no longer follows
// them, and a motor must not start by itself. At the loss they leave the queue. The window that
// asked takes what concerns it and shows that it did not happen; what no
// window took, the main window tells once the drive answers again.
#include "link/unsent_frames.h"

#include <cstdint>

// A start order, or an input switched on.
bool is_start_frame(const _Tx_Msg& msg);

// Transmit thread, at a loss, before the frames left are held for their
// drive: the starts and the open transfer's frames leave the queue. The
// transfer is marked cut (its record keeps how far the drive acknowledged it,
// and no acknowledgement queues another chunk), and the words it may have
// written are noted, since the image read after the return differs there
// from the image the program knew.
void expire_frames_at_loss();

// Window thread: a start of `what` queued; one cut earlier is forgotten.
void start_queued(Start what);
// Window thread: whether the start of `what` left the queue at a loss since
// it was queued; true once.
bool take_start_cut(Start what);
// Window thread, the drive known again: the cut starts and inputs that no
// window took, once.
Unsent_Frames take_expired_frames();

// Whether a transfer cut at a loss may have written image word `w`; until
// forget_cut_transfer_words.
bool cut_transfer_wrote(int w);
void forget_cut_transfer_words();
