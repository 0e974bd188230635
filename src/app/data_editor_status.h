#pragma once
// The two status panels of the data windows: the modified mark and the name
// of the file in use.
#include "widgets/canvas.h"

#include <filesystem>

// "Modified" bold red, centred on light grey, while `modified`; otherwise
// the panel in the button face colour. Returns the text drawn.
QString draw_modified_mark(Canvas& canvas, CanvasRect rect, bool modified);
// The panel width that shows the mark whole in every language, clear of
// the panel's edges.
int modified_mark_room(Canvas& canvas);
// The room of a centred text `text_width` wide in a status panel, clear of its edges.
int centred_text_room(int text_width);
// "File: " and the file's name without its folder, left-aligned, the middle
// of a name too long for the panel left out so that its end shows; nothing
// while no file is in use. Returns the text, whole.
QString draw_file_name(Canvas& canvas, CanvasRect rect, const std::filesystem::path& file);
// The least width of the file's name panel: the caption, and of a long
// name a few characters and its extension.
int file_name_room(Canvas& canvas);
