#pragma once
// The position-target test behind its window: the drive is switched into a
// positioner configuration (selection targets, inputs under Modbus control),
// each list entry is written into selection target 0 and started by the
// "Start Quota" input, and on closing every word the test changed goes back.
// Window thread only; every drive write is a queued frame.
#include "app/owed_restores.h"
#include "link/frames.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"

#include <QString>
#include <cstdint>

inline constexpr std::uint16_t no_test_index = 0xFFFF;
inline constexpr std::int64_t test_near_target = 500; // position units, 1/65536 turn

// The port is open and the link runs: the buttons may send.
bool pos_test_link_runs();
// The drive answers with full access, its data have been read and the live
// image is shown: only then are its words copied and the test configuration
// applied, so that closing never writes stale words back.
bool pos_test_drive_ready();

// Whether a word of the live image that the test writes is one the drive
// takes only with its power stage off; its frames are marked so.
Word_Class test_word_class(const std::uint16_t& word);

// Copies the words the test changes from the live image, once per window,
// and notes the drive they came from: its versions and its image.
void save_test_params();
bool test_params_saved();
// While the test holds its drive: the image it knows that drive by follows
// the live image (edits of other pages included).
void keep_test_drive_image();
// The views hold the image of the drive the words were saved from.
bool test_drive_shown();
// The drive that answers has the versions of the drive the words were saved
// from (or the restore is owed to): a difference found is then only that one
// of the values differs, of another drive or changed at the drive.
bool test_drive_versions_answer();
// The test configuration, sent by register writes (w544 by parameter write)
// as the test's own frames and as one unit, then the transfer window.
void apply_test_config();
// The test's frames still queued leave (at its close): the drive never had
// what those not sent yet would have written, and the live image takes its
// values back; the one on the wire may have reached it, and the next return
// does not judge its words.
void take_back_test_frames();
// The power stage came on before the configuration was all sent: the rest
// waits aside for it to go off, and the test may not run on half of it.
bool test_config_waits();

enum class Restore_Result { restored, no_drive, other_drive };
// Writes the saved words back, as one unit, and waits in the transfer
// window. Only to the drive they were read from (drive_held: the test has
// held it without a break, or the image shows it); otherwise, or when the
// drive fell silent before they went out, what was not written is owed to
// that drive (owed_restores.h). restored too when nothing was saved. The link
// sends it only with the power stage off, holding it aside meanwhile.
Restore_Result restore_test_params(bool drive_held);
// A fresh status shows the power stage off: a restore may be written.
bool restore_may_go();
// The debt the last return chose, to the drive shown, only while a fresh
// status shows the power stage off (every caller has waited for a status
// newer than the debt, and for the technician's word); false when it was not
// written, and it stays owed.
bool write_owed_test_restore();
// While one lives, a message or the progress window of a restore shows: a
// close of the main window waits for it and is made again once it is gone.
class Restore_Window_Shown {
public:
    Restore_Window_Shown();
    ~Restore_Window_Shown();
    Restore_Window_Shown(const Restore_Window_Shown&) = delete;
    Restore_Window_Shown& operator=(const Restore_Window_Shown&) = delete;
};
// True when a restore's window shows: the close is then made again later.
bool quit_waits_for_restore_window();
// A fresh start: no words saved, no restore owed or going out.
void forget_test_params();
// The words a restore owes or writes, for a message: "Control Type (w0), w3, ...";
// while the test holds its drive, those its close gives back.
QString test_words_not_restored();
// The drive the open test holds and the words of the test that have reached
// it (the configuration's words that went, the others it changed), for a quit.
Owed_Listing test_words_on_drive();

// The main window's virtual input n: its button down or its coil on.
bool test_input_down(int n);
// Puts the main window's input button n up or down and runs its handler.
void put_test_input(int n, bool down);
// Releases I.0 and I.3..I.8; false when a release write could not be queued.
bool release_test_inputs();

// The first entry from `index` on (wrapping) that would move the drive, or
// no_test_index; `index` unchanged while "Fuori Quota" is active.
std::uint16_t next_test_index(std::uint16_t index);
// Every field of the entry within what its drive word and the list's editor take.
bool test_entry_in_range(const pos_test_entry& entry);
// Writes the entry into selection target 0 and jerk_pos of the live image and
// sends them; false, sending nothing, for an entry out of range.
bool write_test_entry(std::uint16_t index);
// Writes the entry, then switches the "Start Quota" input on, all as the
// test's own frames: what the window's close or a loss finds still queued
// leaves, the start with it, so the drive never starts a target it got only
// in part.
void start_test_entry(std::uint16_t index);

// Alarms that stop the advancing: the active ones, the position error only when it is an alarm.
std::uint32_t counted_alarms(const _Stato_Drive& status);
std::int64_t test_target();
std::int64_t test_position(const _Stato_Drive& status);
// The drive reached the running target: its target-reached bit rose, or is
// held with the position within test_near_target of the target.
bool test_target_reached(std::uint16_t status_now, std::uint16_t status_prev, std::int64_t distance);

void pulse_coil_reset();
void set_home_pulse();
// A wait that keeps the window still, as the drive's input pulses need.
void test_pause_ms(int ms);
