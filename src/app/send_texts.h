#pragma once
// The texts of the two send windows and of what their callers write in them.
#include "app/send_transfer.h"
#include "link/frames.h"
#include "widgets/text4.h"

#include <QString>
#include <cstdint>

namespace send_text {
extern const Text4 caption;      // window caption
extern const Text4 data_send;    // BitBtn_send_all, BitBtn_send_dat, BitBtn_continua
extern const Text4 send_default; // BitBtn_send_def
extern const Text4 close;        // BitBtn_close
extern const Text4 attention;    // GroupBox_attenzione
extern const Text4 writing;      // state line while sending
extern const Text4 finished;     // state line at the end
extern const Text4 stopped;      // state line when the power stage came on during the transfer
extern const Text4 interrupted;  // state line when the link was lost during the transfer
extern const Text4 holds_mix;    // after the stopped or interrupted line; %1 blocks_text
extern const Text4 may_hold_mix; // the same when the drive may hold a mix (nothing acknowledged)
// The same for a record of one frame, which the drive takes whole or not at all.
extern const Text4 holds_old_or_new;
// The same two when the drive answering now may not be the one the data were
// sent to: they name that one as holding the mix.
extern const Text4 sent_to_holds_mix;
extern const Text4 sent_to_may_hold_mix;
extern const Text4 sent_to_holds_old_or_new;
// After those, what the program could tell of the drive that answered at the
// return, as of that moment.
extern const Text4 answers_matches;
extern const Text4 answers_differs;
extern const Text4 answers_other;

// What the callers set.
extern const Text4 load_default;      // Panel_dat_send for the defaults
extern const Text4 load_file;         // Panel_dat_send for a data file or a motor file
extern const Text4 motor_data;        // what a motor send is told as after its window closed
extern const Text4 send_cam;          // Panel_dat_send for the cam table
extern const Text4 all_rewritten;     // warning of an image send
extern const Text4 motor_rewritten;   // warning of a motor send
extern const Text4 cam_rewritten;     // warning of a cam send

// How far the drive acknowledged a transfer: "3 of 5 blocks".
QString blocks_text(std::uint16_t sent, std::uint16_t total);

// The state line of a transfer stopped or cut: why, how far the drive got,
// and that it holds a mix of old and new values (a record of one frame: the
// old values or the new ones, whole). Judged at a return, the
// drive that answers then: when it may not be the one the data were sent to,
// the text names that one as holding the mix; it says what the program can
// tell of the drive answering, no more.
QString transfer_end_text(const Xfer_Untold& untold, Return_Drive found = Return_Drive::unknown);
}
