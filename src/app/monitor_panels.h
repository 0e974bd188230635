#pragma once
// The main window's left column: live values, the ten inputs with their
// captions and the six outputs with their labels and lamps. Called by the
// monitor tick with an online flag; offline they blank what they show. They
// read the status block and the live image and never send anything.
#include <QString>
#include <cstdint>

class QLabel;
class QToolButton;

// Input word last drawn on the caption panels; its complement forces a redraw.
extern std::uint16_t inputs_shown;
// Input configuration whose captions are shown; 0xFF forces a refresh.
extern std::uint8_t input_config_shown;

inline constexpr std::uint8_t input_config_none = 0xFF;

// The input captions are written anew at the main window's next tick, which
// is woken for it.
void redraw_input_captions();

void show_monitor_values(bool online);
void refresh_input_panels(bool online);
void refresh_input_states();
void refresh_outputs_state(bool only_if_changed);
void draw_outputs();
// The lamps are drawn again whenever the output panel takes another size: a
// layout settled after the last drawing never leaves them at a stale width.
void draw_outputs_at_every_size(QLabel* panel);

void show_input_button(QToolButton* button, QLabel* panel, std::uint16_t config, int k, bool enabled,
                       bool online);
void show_input_state(QLabel* panel, int k);

struct Output_Look {
    QString label;
    std::uint32_t lamp; // colour value 0x00BBGGRR or a system colour
};

// Label and lamp colour of output k (0..5) for a status word, from the live
// image and the link's access.
Output_Look output_label(std::uint16_t status_word, int k);
