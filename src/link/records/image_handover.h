#pragma once
// The receive thread never writes the live image that the window edits: it
// publishes what it read here, and the window thread takes it into the live
// image at its next tick.
//
// Window tick, when link flag B.3 is set:
//     take_new_image(drive_image[image_live]); reload every view; end_new_image();
// and, when B.5 is set, take_alarm_history(drive_image[image_live]) before the
// alarm history is shown.
#include "link/records/drive_image.h"

#include <cstdint>

inline constexpr unsigned alarm_hist_size = 16;

// Receive thread: a complete image in memory order (words swapped, 32-bit
// halves in place); sets B.3. A history still waiting is dropped: the image
// carries a newer one.
void publish_image(const _Dati_Drive& image);
// Receive thread: the alarm history answer (16 ring bytes and the ring index,
// w534); sets B.5.
void publish_alarm_history(const std::uint8_t* history, std::uint16_t index);

// Window thread: copies a waiting image into live; false when none waits.
bool take_new_image(_Dati_Drive& live);
// Window thread: writes a waiting alarm history into live; false when none waits.
bool take_alarm_history(_Dati_Drive& live);
// Window thread, after every view has reloaded: clears B.3 unless another image
// came in meanwhile (the next tick takes that one).
void end_new_image();
// Transmit thread on link loss: forgets a waiting image and clears B.3.
void drop_new_image();
