#pragma once
// The main window's side of the link: every main tick turns what the link
// threads left in the shared records into the window: the link state on the
// status bars, the monitor panels, the alarm indication, the access state of
// the page shown and of the main window's commands, and the reaction to a
// newly read drive image. Window thread only.
#include <cstdint>

// The link state machine (off, probing, connected, partial, incompatible).
void monitor_tick();

// Applies the page access state to the page shown and the commands when the
// power stage bit or input I.5 changed, or when forced; offline, state 0.
void update_page_access(bool online);

// The next update_page_access applies the drive's real state whatever it
// applied last. Called after a new full image and whenever the drive data
// window closes (it had the file image selected meanwhile).
void force_page_access();

// Repaints whole the status bar of every open window but the main one.
void repaint_secondary_bars();
