#pragma once
// The request builders: each makes one frame and hands it to the transmit
// queue. A builder queues nothing unless its gates hold (P the port is open,
// R the link runs, F full access, O the drive is older, L the live image is
// shown, D the views hold the live data), and returns whether its frame was
// queued, so that a caller can tell the user when a value did not go out.
// Builders run in whichever thread calls them.
#include "link/tx_queue.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct _Tx_Msg;
enum class Owner : std::uint8_t;

// Whether a word may reach the drive while its power stage is on, as the
// page access classes say. A stopped-only word's frame is marked so, and the
// queue lets it go only on a fresh status with the power stage off
// (power_gate.h); with the power stage on it leaves the queue and is told
// (held_frames.h), unless it belongs to a unit of words (tx_queue.h).
enum class Word_Class : std::uint8_t { always, stopped_only };

// ---- 'n' requests --------------------------------------------------------------

bool send_terminal_char(char c);                                     // 1, P R
bool queue_status_poll();                                            // 2, L P R F
bool request_image_block(std::uint16_t offset, std::uint16_t& left); // 3, P R F; left capped to 249
bool send_param(const void* field, unsigned size,
                Word_Class word_class = Word_Class::always);         // 4, L P R F, merge mode
bool request_alarm_history();                                        // 5, P R F
// The kind of sub-command 7 that asks for the transfer progress.
inline constexpr std::uint8_t ask_transfer_progress = 1;
bool send_cmd_sub7(std::uint8_t arg);                                // 7, P R F|O
bool send_cmd_sub8(std::uint8_t arg,
                   Word_Class word_class = Word_Class::always);      // 8, P R F
bool send_raw_sub9(const std::uint8_t* bytes, std::uint8_t n);       // 9, P R F|O
// An order (8) that can only stop something (the end of an I2t test, which
// the program sends at every return and the technician at the switch): a
// release, whoever queued it, which goes to whatever drive answers and is
// never told as an order held for its drive. One of the same order still
// queued (from an earlier return, or the switch's from before a loss) gives
// way to it, so that it goes once. P R F.
bool send_release_sub8(std::uint8_t arg);
// An order (8) that starts a procedure of the drive: stopped-only, and never
// sent after a link loss (expired_frames.h). P R F.
enum class Start : std::uint8_t;
bool send_start_order(std::uint8_t arg, Start what);

// Block writes in chunks of at most 240 bytes: the chunk is block[done ..
// done + chunk); its length is written back into `chunk`. Sub-commands 6 and
// 19 carry done as the offset and mark the last chunk; 18 carries the
// destination offset (bytes from w0) and flags 1 more / 2 last, + 4 first.
// P R F|O. False as well when nothing is left (done >= total). A transfer
// goes only to a drive whose power stage is off (stop_block_transfer): its
// frames, and the motor record's (9), are stopped-only.
inline constexpr std::uint16_t block_chunk_max = 240;
bool send_block_sub6(std::uint16_t done, std::uint16_t& chunk, std::uint16_t total, const std::uint8_t* block);
bool send_block_sub19(std::uint16_t done, std::uint16_t& chunk, std::uint16_t total, const std::uint8_t* block);
bool send_block_sub18(std::uint16_t done, std::uint16_t dest, std::uint16_t& chunk, std::uint16_t total,
                      const std::uint8_t* block, bool first);

// A running drive takes no block: the open transfer sends nothing more (its
// waiting frames leave the queue, no acknowledgement queues another chunk)
// and is marked stopped when something of it was left unsent. Any thread.
void stop_block_transfer();

// How far the drive acknowledged a transfer, in chunks of at most block_chunk_max bytes.
struct Xfer_Blocks {
    std::uint16_t sent = 0;
    std::uint16_t total = 0;
};

// A transfer whose rest was dropped leaves the drive holding a mix of old and
// new values, which the technician must learn once: why it ended and how far
// the drive got, noted in the transfer's record where the transfer ends, and
// taken by whoever tells it. None while nothing is left to tell. Any thread.
enum class Xfer_End : std::uint8_t { stopped, cut };
struct Xfer_Untold {
    Xfer_End why = Xfer_End::cut;
    Xfer_Blocks blocks;
};
std::optional<Xfer_Untold> take_xfer_untold();
bool xfer_untold();

// The power stage may come on between two chunks: a chunk is stopped-only,
// so the next one goes only on a status that shows the power stage off
// (power_gate.h), and a status that shows it on stops the transfer.
// Receive thread: a status record came in with this status word.
void block_transfer_status(std::uint16_t status);

// ---- oscilloscope and signal generator ----------------------------------------

// The capture's frames (its set-up and plain polls) are the scope window's
// own (tx_queue.h, Owner): they leave the queue when it stops the capture or
// closes, and a loss cuts them.
// 11, P R F D; transmit thread. Carries capture_ack and, while the tuning
// window is open, the first generator setting that differs from the one last
// sent (enable, wave type, period, current amplitude, speed amplitude).
bool queue_scope_poll();
// A capture runs, its scope configured, the image taken: the polls go.
bool scope_polls_run();
// 12, P R F; the channels' variables and the sampling period of the scope
// settings. The receive thread resets its decoder and capture_ack when the
// drive answers. A capture start: never sent after a link loss
// (expired_frames.h).
bool scope_setup();
// Receive thread: whether `request` is the set-up the scope window withdrew
// (its answer leaves the capture off).
bool is_withdrawn_scope_setup(const _Tx_Msg& request);
// Window thread, Stop or its close, after capture_on is cleared: the set-up
// and polls still queued leave; a set-up already on the wire stays until it
// is answered or lost, and its answer no longer switches the capture on.
void withdraw_capture_frames();
// 14, P R F and no capture running: index 0 all five generator settings,
// 1 enable, 2 wave type, 3 period, 4 current amplitude, 5 speed amplitude.
// What goes out is noted as sent. The window's settings are handed over
// first, in the same step, whether or not a frame goes. While a capture runs
// nothing goes here, except a switch-off: it goes first, as
// send_waveg_off_first puts it.
bool send_scope_param(std::uint8_t index);
// Window thread: hands the generator settings (in set_dat, and the enable box)
// over to the transmit thread for the scope polls. Call after changing any.
void publish_waveg_settings();
// P R F; transmit thread, between two exchanges. The generator switched off
// and its switch-off not queued yet (a capture ran, or the window only handed
// it over): it goes before every queued frame, an input's release included,
// on a scope poll (11, item 1 with 0) while the capture polls run, otherwise
// alone (14, item 1 with 0). Queued generator set-ups and polls leave the
// queue, and a setting they carried counts as unsent.
bool send_waveg_off_first(bool on_poll);
// Removes the queued scope polls (a capture restarted, the link lost); a
// generator setting one of them carried counts as unsent again, so the next
// polls carry it.
void remove_scope_polls();

// ---- Modbus writes -----------------------------------------------------------

inline constexpr std::uint16_t coil_on = 0xFF00;
inline constexpr std::uint16_t coil_off = 0x0000;
bool send_modbus_write_coil(std::uint16_t coil, std::uint16_t value); // P R F
bool send_modbus_write_reg(std::uint16_t reg, std::uint16_t value,
                           Word_Class word_class = Word_Class::always); // P R

// ---- releases owed ---------------------------------------------------------------
//
// A coil whose last queued write switched it on, and the generator switched
// off, are owed until the drive has answered their release: a coil's release
// is paid only by the answer to the last write queued for it, never by the
// answer to an earlier one. A release that could not go (the link down, the
// queue emptied at a stop, the drive silent) is kept here. When a drive of
// the program's data version answers again, what is owed goes before any
// other frame: the generator off, then each coil, whether or not a window
// asked for it, since no window's forcing outlives a link loss.

// The drive answered a coil write (receive thread): a release is paid when it
// is the last write queued for its coil.
void coil_write_answered(const _Tx_Msg& request);
// Coils forced on whose release the drive has not answered yet.
std::uint16_t coils_owed();
// A coil or the generator's switch-off is owed.
bool releases_owed();
// Transmit thread, the drive answering again: the owed releases go to the
// head of the queue; queued writes older than a release (of the generator, of
// an owed coil) leave it.
void queue_owed_releases_first();
// A frame that can only stop something: a coil switched off, the generator
// switched off, an order marked so (the end of an I2t test). After a link
// loss it may go to whatever drive answers.
bool is_release_frame(const _Tx_Msg& msg);
// The frames a window queued for its own use leave the queue (tx_queue.h,
// Owner): those of `owner` at its close, those of every window at a link
// loss. A generator setting among them counts as unsent again, in the same
// step, so that the next setting or poll carries it. Returns them.
std::vector<std::vector<std::uint8_t>> withdraw_window_frames(Owner owner);
std::vector<std::vector<std::uint8_t>> cut_window_frames();
// Empties the queue at a stop or for another drive: generator settings that
// were queued count as unsent again, so a switch-off stays owed.
void drop_queued_frames();
// A fresh start: nothing forced, nothing owed.
void forget_owed_releases();

inline constexpr std::uint16_t no_register = 0xFFFF;
// The Modbus register of a 16-bit word of the live image, or no_register.
std::uint16_t image_addr_to_register(const void* word);
// The image word a Modbus register writes, or -1 when it has none.
int register_to_word_index(std::uint16_t reg);
// Writes the word's present value to its register; false when it has none.
bool send_bus_register(const void* word, Word_Class word_class = Word_Class::always);

// ---- the static status poll and version probe ----------------------------------

// Built at start-up and again whenever the slave address changes (window
// thread): they also take the slave address for every other builder, so the
// link threads never read the settings record.
// The transmit thread's own question for the drive's transfer progress,
// never in the queue.
Tx_Frame transfer_progress_request();
void make_poll_frame();
void make_probe_frame();
void free_poll_frame();
void free_probe_frame();
