/*
 * Keeps a second copy of the drive image beside the live one that is edited. Each follow-up copies
 * the live words over, except those with a write still queued, which keep their earlier value.
 * Lost writes must be put back before that step, or their edits would pass for the drive's own
 * values.
 */
#include "app/drive_holds.h"

#include "link/held_frames.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"

#include <cstring>

namespace {

_Dati_Drive drive_holds{};
std::uint32_t written_whole = 0;
std::uint32_t settled_status = 0;

// Words are counted after the header: word 3 starts 6 bytes past it. The range is not checked
// here.
std::uint8_t* word_at(_Dati_Drive& image, int w)
{
    return reinterpret_cast<std::uint8_t*>(&image) + image_header_size + 2 * std::size_t(w);
}

bool is_param_word(int w)
{
    return w >= 0 && w < image_param_word_count;
}

} // namespace

void drive_holds_image()
{
    drive_holds = drive_image[image_live];
}

void follow_settled_words()
{
    // Counted first: a write answered before this status has left the queue.
    settled_status = status_records_in.load();
    // Say word 7 is edited from 10 to 20: while its write is queued the copy keeps 10, afterwards
    // it takes 20.
    _Dati_Drive settled = drive_image[image_live];
    for (int w : queued_words())
        if (is_param_word(w))
            std::memcpy(word_at(settled, w), word_at(drive_holds, w), 2);
    drive_holds = settled;
}

bool put_back_drive_values(const std::vector<int>& words)
{
    bool changed = false;
    for (int w : words) {
        if (!is_param_word(w))
            continue;
        std::uint8_t* live = word_at(drive_image[image_live], w);
        // Must come before the copy below, which makes both sides equal.
        changed = changed || std::memcmp(live, word_at(drive_holds, w), 2) != 0;
        std::memcpy(live, word_at(drive_holds, w), 2);
    }
    return changed;
}

std::uint32_t settled_at_status()
{
    return settled_status;
}

const _Dati_Drive& drive_holds_now()
{
    return drive_holds;
}

std::uint16_t image_word(const _Dati_Drive& image, int w)
{
    std::uint16_t value = 0;
    std::memcpy(&value, word_at(const_cast<_Dati_Drive&>(image), w), 2);
    return value;
}

void set_image_word(_Dati_Drive& image, int w, std::uint16_t value)
{
    std::memcpy(word_at(image, w), &value, 2);
}

void note_image_written_whole()
{
    ++written_whole;
}

std::uint32_t images_written_whole()
{
    return written_whole;
}
