#pragma once
// The window looks at the shared records only when something in them changed
// or something of its own is due, instead of polling them on a fixed tick: an
// idle window thread then sleeps. Whoever changes a record the window shows
// says so; the first change after the window went to sleep calls the wake
// function once, from the thread that made the change.
//
//   set_window_wake([] { post a call to the window thread });
//   window_changed();                      // any thread, after the change
//   const auto mark = window_changes();    // window: before reading the records
//   ... read the records ...
//   if (window_sleep(mark)) wait long;     // else a change came meanwhile
#include <cstdint>
#include <functional>

// Empty: nobody is woken (at shutdown). Returns once no earlier wake function
// is running.
void set_window_wake(std::function<void()> wake);

void window_changed();

std::uint32_t window_changes();

// The window goes to sleep unless a change came since mark (false then: it
// must look again). Asleep, the next change wakes it.
bool window_sleep(std::uint32_t mark);
