#pragma once
// After a link loss, whatever answers may be another drive, even one of the
// same version loaded from the same parameter file. So the frames queued
// before the loss are held (tx_queue.h), all but the releases, which can only
// stop something (a coil switched off, the generator switched off). They wait
// until the drive's image has been read again: when it shows the drive they
// were meant for (the same version and release, and the image the program
// knew, outside the words they write), they go in their places; otherwise
// they leave the queue, and the window tells the technician what was not sent.
#include "link/records/drive_image.h"

#include <cstdint>
#include <functional>
#include <vector>

// Transmit thread, the drive lost: holds the queued frames and notes the
// versions of the drive they are meant for (the first loss's, while frames
// of it still wait).
void hold_frames_for_lost_drive();
// Frames wait for the drive to be known again.
bool frames_held();

// What left the queue unsent: the image words written (by parameter or
// register writes), the coils switched on, and how many other requests.
struct Unsent_Frames {
    std::vector<int> words;
    std::uint16_t coils = 0;
    int others = 0;
    bool empty() const { return words.empty() && coils == 0 && others == 0; }
};

// Window thread, after a new image was read: `read` is it, `known` the live
// image as the program knew the drive until then. The held frames go when it
// is their drive; otherwise they leave the queue and are described.
Unsent_Frames settle_held_frames(const _Dati_Drive& read, const _Dati_Drive& known);

// Two images of one drive: every parameter word equal, but those `ignored`
// picks and the alarm history index (a drive may log an alarm meanwhile).
bool same_drive_image(const _Dati_Drive& a, const _Dati_Drive& b, const std::function<bool(int word)>& ignored);
