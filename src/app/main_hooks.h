#pragma once
// What the main window's timer and commands call in parts that come with
// other steps, or that live in a later layer. Each owner sets its hook once,
// when it is built; an empty hook does nothing.
#include <cstdint>
#include <functional>

class QWidget;

struct Main_Hooks {
    // The digital-input and Modbus-input pages (pages layer), when their live
    // frames exist: refresh and set_language with set 0, so that they follow
    // a new input configuration.
    std::function<void()> refresh_input_pages;
    // The oscilloscope window (scope layer): the main window's button opens
    // it, a language change reaches it, the link dialogs close it first.
    std::function<void()> open_oscx;
    std::function<void()> oscx_set_language;
    // The stored-scope viewer, shown modally.
    std::function<void()> open_oscx_viewer;
    // Closes the viewer, the scope's print preview, the window and its
    // channel dialog; true when one was open.
    std::function<bool()> close_oscx;
    // The scope's tuning window: a language change reaches it; the link
    // dialogs free it at once, which releases what it forced on the drive.
    std::function<void()> oscx_pid_set_language;
    std::function<void()> destroy_oscx_pid;
    // Before the link stops (Disconnect, Exit): the tuning window switches the
    // generator off and releases the inputs it forced, and stays open; true
    // when a frame was queued.
    std::function<bool()> switch_generator_off;

    // Printing (print layer). The parameter list's print (preview 0) or
    // preview (1) command on image_set (0 the live drive from the main
    // window, 1 the file image from the drive data window).
    std::function<void(QWidget* parent, std::uint8_t preview, std::uint8_t image_set)> print_param_command;
    // Start-up: the parameter list's job cleared, the printers counted.
    std::function<void()> print_start;
    // The main window's close: the print list and page index freed.
    std::function<void()> print_close;
    // Closes the open print dialogs and preview; true when one was open.
    std::function<bool()> close_print_windows;
};

extern Main_Hooks main_hooks;
