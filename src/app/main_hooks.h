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
};

extern Main_Hooks main_hooks;
