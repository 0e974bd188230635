#pragma once
// Some requests are intentions that expire with the link. A start (the
// resolver calibration, the I2t test, a scope capture, an input switched on,
// which may start motion) and the rest of a block transfer are never sent
// after a loss, even to the same drive: the technician no longer follows
// them, and a motor must not start by itself. At the loss they leave the queue. The window that
// asked takes what concerns it and shows that it did not happen or, when it
// had gone out unanswered, that the drive may have it; what no window took,
// the main window tells once the drive answers again, in the same words.
//
// So do the frames of a window's own sequence (tx_queue.h, Owner): the loss
// cuts its run, the window starts it again or gives the drive back what it
// changed; nothing of it goes by itself.
#include "link/unsent_frames.h"

#include <cstdint>
#include <functional>

// A start order, or an input switched on.
bool is_start_frame(const _Tx_Msg& msg);

// Transmit thread, at a loss, before the frames left are held for their
// drive: the starts, the owned frames and the open transfer's frames leave
// the queue. The transfer is marked cut (its record keeps how far the drive
// acknowledged it, and no acknowledgement queues another chunk). The words
// the transfer and the owned frames may have written are noted, since the
// image read after the return may differ there from the image the program knew.
void expire_frames_at_loss();

// Window thread: a start of `what` queued; one cut earlier is forgotten.
void start_queued(Start what);
// Window thread: whether the start of `what` left the queue at a loss since
// it was queued; true once.
bool take_start_cut(Start what);

// What became of the start of `what` queued last. A loss notes its cut in
// the same step, under the queue's lock, as it takes the start out, so one
// look never finds a start gone and its cut not yet noted.
enum class Start_Fate : std::uint8_t {
    unknown,          // the queue could not be looked at: look again
    queued,           // still waiting
    gone,             // left the queue without a loss: answered by the drive
    cut_unsent,       // taken out at a loss before it was sent: the drive never had it
    cut_unanswered,   // taken out at a loss after going out unanswered: the drive may have it
};
// Window thread: the fate of the start of `what`; a cut is told once.
Start_Fate take_start_fate(Start what);
// Window thread: while a window follows its start of `what`, it tells a cut
// itself and the main window does not.
void follow_start(Start what, bool follow);

// Window thread, the drive known again: the cut starts and inputs that no
// window took, once; a start or an input that had gone out unanswered apart,
// since the drive may have it.
Unsent_Frames take_expired_frames();

// Tests: called on the transmit thread at every loss right after the starts
// left the queue, before anything else of the loss; empty: none. Setting it
// waits for a call under way to end.
void set_starts_cut_hook(std::function<void()> hook);

// Whether a transfer or an owned frame cut at a loss may have written image
// word `w`; until forget_cut_words.
bool cut_frames_wrote(int w);
void forget_cut_words();
