#pragma once
// The scope window's indicators: its status bar panels, the capture-state
// image, the buffer bar and the trigger-state picture. They read the capture
// records as they stand (written by the receive thread).
#include "widgets/stbarx.h"

#include <QImage>
#include <cstdint>

struct scope_settings;

// The drive counts as connected for the scope: port open, link running,
// versions equal.
bool oscx_link_up();
// ... and the drive's data read and taken over.
bool oscx_drive_ready();

// A piece of a status panel's text at x, vertically centred in the
// rectangle; returns the x after it.
int text_piece(Canvas& canvas, CanvasRect rect, int x, const QString& text, std::uint32_t colour, bool bold);

// The first piece of a status panel's text, the style's margin clear of the
// box's left edge (stbar_first_text); returns the x after it, as text_piece does.
int first_text_piece(Canvas& canvas, CanvasRect rect, const QString& text, std::uint32_t colour, bool bold);

QString paint_cmp_buffer(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);
// "Tc:", the sample period of `period_index` and "ms", in the panel.
QString draw_sample_period(Canvas& canvas, const stbar_panel& panel, std::uint8_t period_index);
QString paint_sample_period(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);
// The room of a sample period panel.
int room_sample_period(Canvas& canvas);
// Link, drive, capture buffer, sample period, operating mode.
extern const stbar_panel oscx_status_panels[5];
inline constexpr std::uint16_t oscx_buffer_panel = 2;

// The blink bit the painters share, toggled at most every 500 ms.
extern bool oscx_blink;

// What the capture-state image shows.
inline constexpr std::uint8_t capture_shown_down = 0;
inline constexpr std::uint8_t capture_shown_idle = 1;
inline constexpr std::uint8_t capture_shown_on = 2;
inline constexpr std::uint8_t capture_shown_none = 255;

// The widths of the capture-state and trigger-state images: at least as
// drawn, and room for their widest texts in every language with the
// style's margin.
int capture_state_width();
int trigger_state_width();

// The box of the capture-state image: grey "--" with the link down, green
// "On" (or empty in the off phase) while capturing, grey "Off" when idle.
void draw_capture_state(QImage& image, std::uint8_t shown, bool blink_on);
// A picture's look: what it shows, one number, equal for equal pictures in
// one language; look_none matches no picture.
inline constexpr std::uint32_t look_none = 0xFFFFFFFF;

// The buffer bar: `value` of 256, red after an overflow.
void draw_buffer_bar(QImage& image, std::uint32_t value, bool overflow);
std::uint32_t buffer_bar_look(const QImage& image, std::uint32_t value, bool overflow);
// "CMP:", the mode name and the state box.
void draw_trigger_state(QImage& image, std::uint8_t mode, std::uint8_t trigger_state, bool link_up,
                        bool capturing, bool blink_on);
std::uint32_t trigger_state_look(std::uint8_t mode, std::uint8_t trigger_state, bool link_up, bool capturing,
                                 bool blink_on);
