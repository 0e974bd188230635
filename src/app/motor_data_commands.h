#pragma once
// The main window's motor data commands (File > "Archivio Motore" and the
// tool-bar buttons). After the motor data window has been shown the caller
// refreshes the page shown (refresh_current_page): a send from the window
// may have changed the live image.

class QWidget;

// BitBtn_load_dati_motorClick: a motor data file into `motor_edit`, then the
// motor data window; true when it was shown.
bool load_motor_data_command(QWidget* parent);

// BitBtn_open_dati_motor_defClick: the motor defaults, no file in use, then
// the motor data window.
void open_default_motor_data_command(QWidget* parent);

// BitBtn_salva_dati_motorClick: the live image's motor record into a file.
void save_motor_data_command(QWidget* parent);
