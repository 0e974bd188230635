#pragma once
// What the technician is told of the settings file. A failed save is told
// once: every change of a setting is saved at once, and where the file
// cannot be written each of them fails. A save that works again ends the run
// of failures; the next one is told. What the start found is told in one
// message.
#include "app/files/atomic_file.h"
#include "app/files/settings_file.h"

#include <QString>

class QWidget;

// What to tell of a save's result in the program's language: the file and
// why it could not be written for the first failure of a run, else empty.
QString settings_save_failure(const file_error& error);

// The same, shown as a warning (parent owns the box).
void report_settings_save(QWidget* parent, const file_error& error);

// What to tell at start of what the load found, in the program's language,
// in one text: a data folder or the settings file that cannot be written,
// whether the settings in force are the file's or the defaults, and where a
// damaged settings file was kept. Empty when all went well.
QString settings_load_report(const settings_load& load);
