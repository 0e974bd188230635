#pragma once
// What the drive holds, as far as the program knows: the image read (or a
// transfer's data), then every live word that no queued frame writes. An
// edit of the live image is sent at once, so a word with no write on its way
// is the drive's. Window thread only.
#include <vector>

// The views took a new image: the drive holds it.
void drive_holds_image();
// Every main tick, after the frames the power stage dropped were put back:
// the settled words of the live image are the drive's.
void follow_settled_words();
// Writes that never reached the drive leave no trace: the live image takes
// back the drive's value of each word. Whether any word changed.
bool put_back_drive_values(const std::vector<int>& words);
