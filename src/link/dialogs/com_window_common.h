#pragma once
// What the partial-compatibility and the incompatible-drive windows share:
// the two version panels of their status bars, the warning lines and the
// texts both show.
#include "widgets/stbarx.h"
#include "widgets/text4.h"

#include <array>

class QTextEdit;
class QWidget;

// "Ver. Lunaro: 7.xx" and "Ver. Drive: 6.xx" while the link runs and the
// drive answers, "-----" in grey otherwise.
QString com_parz_paint_pc_version(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);
QString com_parz_paint_drive_version(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);
QString com_off_paint_pc_version(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);
QString com_off_paint_drive_version(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);

// The two panels over `host`: the first half of its width, the second two
// pixels narrower; no size grip.
Stbarx* make_version_bar(QWidget* host, stbar_painter pc_version, stbar_painter drive_version);

// Clears the text and writes ten blanks, then the two lines, bold navy.
void write_warning_lines(QTextEdit& edit, const QString& line2, const QString& line3);

// The read-only, centred warning text on the tooltip background.
void style_warning_text(QTextEdit& edit);

extern const Text4 text_disconnect; // caption and hint of BitBtn_disconnect
