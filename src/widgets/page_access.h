#pragma once
// The page access state and what it allows. Every control of a page belongs
// to one class: always (editable whenever the drive is connected with valid
// data), stopped-only (only while the power stage is off) or
// not-while-running (while the power stage is off or the drive not running).
//
// Access follows the image the page shows: a live page always takes the
// drive's real state, whatever image another window has selected, so a
// stopped-only control is never left enabled with the power stage on.
#include <QColor>
#include <cstdint>
#include <initializer_list>

class QWidget;

// Bits of the page access state.
constexpr uint8_t access_connected = 0x01;  // connected, the drive's data valid
constexpr uint8_t access_power_on = 0x02;   // power stage enabled
constexpr uint8_t access_running = 0x04;    // run input I.5 active

// The image sets a page can show.
constexpr uint8_t live_set = 0;
constexpr uint8_t file_set = 1;

// The live state: 0 unless connected with valid data; then the power stage
// bit (bit 12 of the status word) and input I.5 (bit 5 of the input word).
uint8_t page_access_state(bool connected, uint16_t status_word, uint16_t input_word);

// The state a page of `image_set` applies: on the file set everything counts
// as connected with the power stage off; on the live set the link's and the
// drive's present state.
uint8_t get_access_state(uint8_t image_set);

// Caption colours: window text when editable, greyed otherwise.
QColor access_colour(bool enabled);

struct Access2 {
    bool stopped_only;
    bool always;
    QColor stopped_only_colour;
    QColor always_colour;
    // The page access word: 0 for the file set and offline, else the state
    // with the running bit only while the power stage is on.
    uint16_t access_word;
};

// What a page of `image_set` may edit in `state`; stores the access word in
// app.access_state.
Access2 access_flags2(uint8_t state, uint8_t image_set);

struct Access3 {
    bool stopped_only;
    bool not_while_running;
    bool always;
    QColor stopped_only_colour;
    QColor not_while_running_colour;
    QColor always_colour;
};

Access3 access_flags3(uint8_t state, uint8_t image_set);

// A control loses its right to edit: what the user began in it is dropped
// (typed text gives way to the stored value) and it is disabled without any
// exit, focus or range handling running for it. Every page's way to disable.
void withdraw_edit(QWidget* control);

// Applies one class to a caption and its controls: enabled or not (a control
// that loses its right to edit goes through withdraw_edit), the caption in
// the class's colour.
void apply_access(QWidget* caption, std::initializer_list<QWidget*> controls, bool enabled,
                  const QColor& colour);
