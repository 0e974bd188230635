#pragma once
// The main window's six data file commands, each bound to a tool-bar button
// and, but for the two "Apri Def." buttons, to a menu item. The three motor
// commands are in motor_data_commands.h; the three drive commands are here.
// After the drive data window has been shown the image selector is 0 again
// and the page shown has been reloaded (a send from the window may have
// changed the live image).
#include "app/motor_data_commands.h"

class QWidget;

// BitBtn_load_dati_driveClick (File > "Archivio Drive" > "Carica"): a drive
// data file into the file image, then the drive data window; true when the
// window was shown.
bool load_drive_data_command(QWidget* parent);

// BitBtn_salva_dati_driveClick (File > "Archivio Drive" > "Salva"): the live
// image into a drive data file in the "Inverter" folder.
void save_drive_data_command(QWidget* parent);

// BitBtn_open_dati_drive_defClick: the factory defaults in the file image, no
// file in use, then the drive data window.
void open_default_drive_data_command(QWidget* parent);
