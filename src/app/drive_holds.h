#pragma once
// What the drive holds, as far as the program knows: the image read (or a
// transfer's data), then every live word that no queued frame writes. An
// edit of the live image is sent at once, so a word with no write on its way
// is the drive's. Window thread only.
#include "link/records/drive_image.h"

#include <cstdint>
#include <vector>

// The views took a new image: the drive holds it.
void drive_holds_image();
// Every main tick, after the frames the power stage dropped were put back:
// the settled words of the live image are the drive's.
void follow_settled_words();
// Writes that never reached the drive leave no trace: the live image takes
// back the drive's value of each word. Whether any word changed.
bool put_back_drive_values(const std::vector<int>& words);
// The status records counted when the settled words were last followed: a
// write answered before the last of them is in what the drive holds.
std::uint32_t settled_at_status();
// What the drive holds now.
const _Dati_Drive& drive_holds_now();
// A drive image word's value.
std::uint16_t image_word(const _Dati_Drive& image, int w);
void set_image_word(_Dati_Drive& image, int w, std::uint16_t value);

// A transfer rewrote the drive's whole parameter image (Load Default, a data
// file sent): counted, so that whoever follows the drive's words knows every
// one of them was written.
void note_image_written_whole();
std::uint32_t images_written_whole();
