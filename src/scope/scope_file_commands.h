#pragma once
// The file steps of a recording: the scope window's save command and the open
// command the scope viewer runs.
#include <QString>

class Diagramx;
class QWidget;
struct scope_settings;

// Saves what the chart holds, oldest first, with the settings; nothing to save
// or a write that failed says so, and a failed write leaves an earlier file
// of that name whole. True when the file was written.
bool oscx_save_chart(QWidget* parent, const Diagramx& chart, const scope_settings& settings);

// Asks for a recording and reads it; a wrong or newer file says so and
// changes nothing. Otherwise the chart holds its samples and `settings` its
// settings, and the answer is the file's path; empty when nothing was opened.
QString oscx_open_file(QWidget* parent, Diagramx& chart, scope_settings& settings);
