#pragma once
// The cam editor's file commands: the text file through the program's file
// dialogs, with the messages of the editor.
#include "link/records/drive_image.h"

#include <filesystem>

class QWidget;

// Save dialog, then the file of the table's points; "Data Saved !" when
// written. False when cancelled or not written (the message said why).
bool cam_file_save(QWidget* parent, const cam_table& cam_edit);
// Open dialog, then cam_file_load on the chosen file.
bool cam_file_open(QWidget* parent, cam_table& cam_edit);
// Reads and checks the file; only when it is whole and good does the table
// take its count and values (those beyond the new count stay). A fault is
// shown with its row; the table is then left as it was.
bool cam_file_load(QWidget* parent, const std::filesystem::path& path, cam_table& cam_edit);
