#pragma once
// What the main window's timer and commands call in windows and parts that
// come with other steps. Each owner sets its hook once, when it is built;
// an empty hook does nothing.
#include <cstdint>
#include <functional>

struct Main_Hooks {
    // Page tree: the refresh and set_access operations of the page shown for
    // an image set (0 live, 1 file), and of the block window's page while the
    // live set is selected.
    std::function<void(std::uint8_t image_set)> refresh_current_page;
    std::function<void(std::uint8_t state)> set_live_page_access;
    // A new full image changed the control type: move the selection off a
    // control-type page ("Tipo Controllo") and rebuild that part of the tree.
    std::function<void(std::uint16_t control_type)> control_type_changed;
    // The digital-input and Modbus-input pages, when their live frames exist:
    // refresh and set_language with set 0.
    std::function<void()> refresh_input_pages;

    // Alarm list window: forget the listed codes and their count (the link went off).
    std::function<void()> clear_alarm_list;

    // Terminal: its text refresh and the answers-per-second rate, every tick.
    std::function<void()> terminal_tick;

    // The drive send window for the factory defaults (xfer_state is ready):
    // "Send All" when send_all, "Send Default" otherwise; shown modally.
    std::function<void(bool send_all)> open_defaults_send;
    // The resolver calibration window, shown modally.
    std::function<void()> open_resolver_calibration;

    // Partial-compatibility and incompatible-drive windows.
    std::function<bool()> partial_window_open;
    std::function<bool()> incompatible_window_open;
    std::function<void()> close_partial_window;
    std::function<void()> show_partial_window;      // modally
    std::function<void()> show_incompatible_window; // modally
};

extern Main_Hooks main_hooks;
