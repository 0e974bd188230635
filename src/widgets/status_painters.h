#pragma once
// The painters that several windows' status bars share: link state, drive and
// alarm state, operating mode, DC bus voltage, axis ratio and the drive's
// version. They read the link records as they find them at the moment they
// draw (the status block through its snapshot), in the current language.

#include "widgets/stbarx.h"

#include <cstdint>

struct _Dati_Drive;
struct _Stato_Drive;

// "COM - OFF", "COM - OK" with the baud rate, blinking "COM - ER".
QString paint_com_state(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);
// "Drive-OK", or the first alarm (" AL - ") or warning (" WR - ") blinking;
// without an alarm, while the image read keeps starting over, that the
// drive's answers cannot be read reliably.
QString paint_drive_state(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);
QString paint_operating_mode(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);
QString paint_dc_bus(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);
QString paint_axis_ratio(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);
QString paint_firmware_version(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);
// The narrow forms of the tool windows: no baud rate, the word "ALARM" alone.
QString paint_com_state_short(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);
QString paint_drive_state_short(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);

// The least width of a panel in the canvas's font: its own room when the
// table names one, a shared painter's room, else 0.
int stbar_panel_room(const stbar_panel& panel, Canvas& canvas);

// The baud rate of the settings that paint_com_state shows; the main window
// sets it when it loads the settings and when the user changes the rate.
void set_status_baud_rate(std::uint32_t baud);
std::uint32_t status_baud_rate();

// ---- operating mode ------------------------------------------------------------

inline constexpr std::uint8_t mode_none = 0;
inline constexpr std::uint8_t mode_emergency = 1; // I.3 open
inline constexpr std::uint8_t mode_stop = 2;      // power stage off
inline constexpr std::uint8_t mode_enabled = 3;   // power stage on
inline constexpr std::uint8_t mode_running = 4;   // power stage on, I.5 closed

// The operating mode the mode panels show; written by update_operating_mode.
extern std::uint8_t operating_mode_shown;

// The mode of a live image and status block. Without full access to a taken-over
// image, none; an open I.3 stops in an emergency only where the input
// configuration has I.3 as its emergency input and w20 switches it on.
std::uint8_t operating_mode(const _Dati_Drive& live, const _Stato_Drive& status,
                            bool full_access, bool image_taken);
// The text of a mode in a language.
QString operating_mode_text(std::uint8_t mode, std::uint8_t language);

// Monitor tick: derives the mode of the live image and the last status, and
// when it changed, stores it and redraws every bar's mode panel.
void update_operating_mode();

// ---- panel tables made of shared painters only ---------------------------------

// Main window: link, drive, mode, DC bus, axis ratio, version; with a grip.
extern const stbar_panel main_status_panels[6];
// Position-test window: link, drive, mode; with a grip.
extern const stbar_panel pos_test_status_panels[3];
// Both send-to-drive windows and the resolver calibration: short link and drive; no grip.
extern const stbar_panel send_status_panels[2];
