#pragma once
// A window that follows something on the drive may owe the drive's return a
// look: ask what became of a run lost with the link, stop one that goes on,
// tell the technician. Closed before the drive answers again, it hands that
// duty here, and the main window's tick serves it once the drive is known
// again, so that nothing a closed window owed is forgotten. Window thread only.
#include <functional>

// One step of a duty, taken on every main tick; true once the duty is done.
// A step waits for what it needs (the drive known again, its image taken),
// and does what the drive needs (a stop) before it tells the technician.
using Return_Duty = std::function<bool()>;

void hand_return_duty(Return_Duty duty);

// The main window's tick.
void serve_return_duties();

// Tests: a clean start, no duty left waiting.
void forget_return_duties();
