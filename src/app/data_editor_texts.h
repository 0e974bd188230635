#pragma once
// Texts that the drive and motor data windows share, one entry per language
// (Italian, English, French, Turkish).
#include "widgets/text4.h"

extern const Text4 text_save_question;  // no file in use
extern const Text4 text_save_changes;   // followed by the file's name and " ?"
extern const Text4 text_default_question; // followed by " ?"
extern const Text4 text_default_done;   // followed by " !"
extern const Text4 text_data_loaded;    // followed by " !"
extern const Text4 text_save;           // save dialog title, menu item, hint
extern const Text4 text_modified;       // status bar mark
extern const Text4 text_send;           // send button, caption and hint
