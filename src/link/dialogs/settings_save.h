#pragma once
// What the technician is told of the settings file. A failed save is told
// once: every change of a setting is saved at once, and where the file
// cannot be written each of them fails. A save that works again ends the run
// of failures; the next one is told. A run counts as told once its message
// is before the technician: a box that goes before it was answered leaves
// the run untold, and a failure while it waits for its answer takes its
// place. What the start found is told in one message.
#include "app/files/atomic_file.h"
#include "app/files/settings_file.h"

#include <QString>

class QWidget;

// What to tell of a save's result in the program's language: the file and
// why it could not be written for the first failure of a run, else empty.
// A text taken is shown at once, in a box that waits for its answer.
QString settings_save_failure(const file_error& error);

// The same, shown as a warning in the window under the asker's: the asker
// may be a window on its way out (a save as it closes), which would take
// the box with it.
void report_settings_save(QWidget* asker, const file_error& error);

// What to tell at start of what the load found, in the program's language,
// in one text: a data folder or the settings file that cannot be written,
// whether the settings in force are the file's or the defaults, and where a
// damaged settings file was kept. Empty when all went well.
QString settings_load_report(const settings_load& load);
