#pragma once
// Loading a drive or motor data file with the user: the checks' messages, the
// question before converting an older file, and the save of the converted
// data under a new name, which then becomes the file in use.
#include "link/records/drive_image.h"

#include <QString>

class QWidget;
struct FileDialogRequest;

// True when `record` now holds the file's data and `motor_file_name` names
// the file that holds them. An empty or missing path gives false without a
// message; a bad, newer or unreadable file, a declined conversion, a
// cancelled save dialog and a failed save of the converted data give false
// and leave `record` as it was. The save dialog keeps the "Save as" title.
bool load_motor_file(QWidget* parent, const QString& path, _Dati_Motor& record, FileDialogRequest& save_dialog);

// The same for drive data files, `drive_file_name` and a whole image.
bool load_drive_file(QWidget* parent, const QString& path, _Dati_Drive& image, FileDialogRequest& save_dialog);
