#pragma once
// One transfer of a whole block to the drive, as the send windows run it: the
// start (the block into the transfer record, the first frame, the first
// progress request), the follow-up of the drive's progress, and the end rule:
// a transfer has ended when every chunk was acknowledged, the drive's
// progress has reached its end and the drive is not busy. Window thread only.
//
// One transfer at a time: its chunks queue each other from the receive thread
// and all read the one transfer record, so a transfer starts only once the
// last one has ended. A window closed during its transfer hands it over to a
// follow-up without a window, so that its completion still runs at the end.
#include "link/frames.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct _Dati_Drive;

enum class Send_Kind : std::uint8_t {
    all,      // sub-command 6: a data file, or the defaults for a drive before release 5
    defaults, // sub-command 19: the defaults
    cam,      // sub-command 18: the cam table, to image word 237
    motor,    // sub-command 9: the motor record in one frame
};

inline constexpr std::uint16_t cam_table_offset = 474; // bytes from w0 to w237
inline constexpr int send_follow_period_ms = 10;

struct Send_Job {
    Send_Kind kind = Send_Kind::all;
    std::vector<std::uint8_t> block; // as the drive takes it: big-endian words
    // Runs once when the transfer has ended with full access; for a block only
    // once an acknowledgement has queued a further chunk. May be empty.
    std::function<void()> on_done;
};

// Block writes and progress requests go out: full access or an older drive.
bool block_writes_allowed();

// The end of the gauge: 2 x total + 2, for the defaults 2 x total + 1514.
std::uint16_t progress_end_of(Send_Kind kind, std::size_t total);

// A transfer is on its way: it is followed (by its window or without one), or
// one of its frames still waits in the transmit queue.
bool xfer_in_progress();

// Starts a transfer: the record takes the block, its progress end and the
// completion; the first frame and a progress request are queued. False, and
// no transfer runs, while another is in progress, for an empty or too long
// block, or when the first frame could not be queued.
bool xfer_start(Send_Job job);

struct Xfer_Step {
    bool progress_in = false; // a progress value came in
    std::uint16_t progress = 0;
    bool finished = false;    // the transfer has ended and its completion has run
    bool stopped = false;     // the power stage came on: the rest was dropped, no completion
    bool cut = false;         // the link was lost: the rest was dropped, no completion
};

// One monitor step of the transfer being followed. A drive that reports its
// power stage on gets nothing more: when something was left to send, the
// follow-up ends stopped, without completion. When a progress value has
// come in: the transfer ends when it has reached the end with every chunk
// acknowledged and the drive not busy (the completion runs; a motor record
// also announces a new live image);
// otherwise the next value is asked for while fewer than 10 frames wait.
// Without full access or an older drive, or cut by a loss, the follow-up ends
// cut, without completion. A stop or a cut stays noted in the transfer's
// record (take_xfer_untold) for whoever tells it.
Xfer_Step xfer_follow();

// The link was lost under the window: the follow-up ends without completion,
// and the transfer counts as cut; the link has dropped what was left of it.
void xfer_abandon();

// The window of the running transfer closes: the transfer is followed on
// every send_follow_period_ms without a window until it ends, and the main
// window tells a stop or a cut of it once the drive is known again.
void xfer_follow_without_window();

// A transfer is being followed.
bool xfer_following();

// Counts the transfers started.
std::uint32_t xfer_number();

// The stop or cut of the transfer numbered `transfer`, once. A transfer that
// starts while an earlier one's end is still untold sets that end aside for
// the earlier number, so it is still told, and only by whoever tells that
// transfer.
std::optional<Xfer_Untold> take_xfer_end_untold(std::uint32_t transfer);
bool xfer_end_untold(std::uint32_t transfer);

// What the program can tell of the drive found at a return, against the
// drive a cut transfer went to.
enum class Return_Drive : std::uint8_t {
    unknown, // not judged: the drive is not back, or the transfer was not cut
    matches, // the same versions, and every word the program knows of it
    differs, // the same versions, but a word differs: another drive, or values changed at the drive
    other,   // other versions: another drive
};

// Window thread, a new image read after a loss, before the frames held for
// their drive are settled: whether the drive that answers is the one the
// latest transfer, cut by the loss, went to. That drive had the versions
// seen at the start, holds the chunks it acknowledged, and elsewhere the
// image the program knew (`known`). A word of the chunk on the wire may
// hold what the drive held or what was sent, no other value; the words the
// program may have written since (writes still held) are no difference.
void settle_cut_transfer_drive(const _Dati_Drive& read, const _Dati_Drive& known);
// The drive found at the last return, against the one the transfer numbered
// `transfer` went to. A drive of another data version than the program's
// has no image to read: while one answers, its versions alone tell
// whether it is another than the one the latest transfer, cut, went to.
Return_Drive xfer_return_drive(std::uint32_t transfer);
