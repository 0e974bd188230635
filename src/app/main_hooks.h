#pragma once
// What the main window's timer and commands call in parts that come with
// other steps, or that live in a later layer. Each owner sets its hook once,
// when it is built; an empty hook does nothing.
#include <functional>

struct Main_Hooks {
    // The digital-input and Modbus-input pages (pages layer), when their live
    // frames exist: refresh and set_language with set 0, so that they follow
    // a new input configuration.
    std::function<void()> refresh_input_pages;
    // The oscilloscope window (scope layer): the main window's button opens
    // it, a language change reaches it, the link dialogs close it first.
    std::function<void()> open_oscx;
    std::function<void()> oscx_set_language;
    // Closes the window and its channel dialog; true when it was open.
    std::function<bool()> close_oscx;
};

extern Main_Hooks main_hooks;
