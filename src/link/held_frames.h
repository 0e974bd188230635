#pragma once
// After a link loss, whatever answers may be another drive, even one of the
// same version loaded from the same parameter file. So the frames queued
// before the loss are held (tx_queue.h), all but the releases, which can only
// stop something (a coil switched off, the generator switched off, the end of
// an I2t test). They wait until the drive's image has been read again: when
// it shows the drive they were meant for (the same version and release, and
// the image the program knew, outside the words they write), they go in their
// places; otherwise they leave the queue, and the window tells the technician
// what was not sent.
// Starts, a window's own sequence and the rest of a transfer never wait for
// their drive: they leave the queue at the loss (expired_frames.h).
//
// A stopped-only word (the sender marks its frame) may have been queued with
// the power stage off and find it on now: known again, its drive still gets
// it only once a status newer than the image read shows the power stage off.
// The held frames before the first stopped-only one go at once; it and every
// held frame behind it wait, so that nothing overtakes it. The power stage
// off, they all go in their order. On, the stopped-only ones leave the queue,
// and so do the later writes of a word one of them writes (a word of bits is
// written whole, so a later write carries the stopped-only bits too); the
// rest go in their order.
#include "link/records/drive_image.h"
#include "link/unsent_frames.h"

#include <cstdint>
#include <functional>
#include <vector>

// The version and release of the drive that answers, as one number.
std::uint16_t versions_now();
// The words the frames held for their drive write: the drive has not had them yet.
std::vector<int> held_words();

// Transmit thread, the drive lost: takes out what expires with the link
// (expired_frames.h), then holds the queued frames and notes the
// versions of the drive they are meant for (the first loss's, while frames
// of it still wait).
void hold_frames_for_lost_drive();
// Frames wait for the drive to be known again.
bool frames_held();

// Window thread, after a new image was read: `read` is it, `known` the live
// image as the program knew the drive until then. The held frames go when it
// is their drive (the stopped-only ones and those behind them wait for the
// power stage); otherwise they leave the queue and are described. The words
// the held frames write, and those a transfer or a window's own sequence cut
// at the loss may have written, are not compared.
Unsent_Frames settle_held_frames(const _Dati_Drive& read, const _Dati_Drive& known);

// Window thread, on every tick while the drive answers: once a status newer
// than the last settle_held_frames has come, the frames waiting for the power
// stage go, or, the power stage on, the stopped-only ones leave the queue and
// are described. So do the stopped-only frames queued since, whoever queued
// them, whenever a fresh status shows the power stage on (power_gate.h).
// A unit's frames (tx_queue.h) are held aside instead, and a fresh status
// that shows the power stage off lets them go on. (A transfer's chunks are
// gone by then: the status that shows the power stage on stops it first.)
Unsent_Frames settle_stopped_only_frames();
// Whether frames wait for a newer status, or units for the power stage to go
// off: the window then looks at every
// tick, since a status that changes nothing wakes nobody.
bool stopped_only_frames_wait();

// A write held at a loss that the drive answered after its return: the
// image word it wrote (and with size 4 the next one) and the value in the
// image's own order. The image read at the return was taken before it went,
// so the live image takes it like any edit.
struct Landed_Write {
    int word = -1;
    std::uint8_t size = 2;
    std::uint32_t value = 0;
    std::vector<int> words() const;
};

// Transmit thread: the drive answered `sent`. A write or an order held at a
// loss has landed; a later write of the same word lands over it and takes it
// back.
void held_frame_answered(const _Tx_Msg& sent);
// Window thread: the held writes that landed since the last call, in their order.
std::vector<Landed_Write> take_landed_writes();
// Window thread: the held orders (sub-command 8, by their argument) that
// landed since the last call, in their order. Each changed the drive after
// its return as a held write does, and is told as one.
std::vector<std::uint8_t> take_landed_orders();
// Window thread: a write of the same word queued since, whose value the
// image holds already, is on its way over it.
bool newer_write_queued(const Landed_Write& landed);
// Writes a landed value into `image`.
void apply_landed_write(_Dati_Drive& image, const Landed_Write& landed);
// Whether frames held at a loss are still queued (waiting or on their way).
bool held_writes_queued();

// Two images of one drive: every parameter word equal, but those `ignored`
// picks and the alarm history index (a drive may log an alarm meanwhile).
bool same_drive_image(const _Dati_Drive& a, const _Dati_Drive& b, const std::function<bool(int word)>& ignored);
