#include "link/held_frames.h"

#include "link/frame_n.h"
#include "link/frames.h"
#include "link/records/link_records.h"
#include "link/tx_queue.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

namespace {

// Version and release of the drive the held frames are meant for.
std::atomic<std::uint16_t> held_for{0};

std::uint16_t versions_now()
{
    return static_cast<std::uint16_t>(drive_version.load() << 8 | drive_release.load());
}

// The image word a frame writes, or -1.
int written_word(const _Tx_Msg& msg)
{
    const auto& f = msg.frame;
    if (f.size() == 8 && f[1] == fn_write_register)
        return register_to_word_index(static_cast<std::uint16_t>(f[2] << 8 | f[3]));
    if ((msg.is_n_sub(sub::write_param) || msg.is_n_sub(sub::write_and_poll)) && f.size() >= 8)
        return f[4] << 8 | f[5];
    return -1;
}

bool is_coil_on(const _Tx_Msg& msg)
{
    return msg.frame.size() == 8 && msg.frame[1] == fn_write_coil && !is_release_frame(msg);
}

// The words the held frames write (a 4-byte parameter write two of them).
std::vector<int> held_words()
{
    std::vector<int> words;
    queue_for_each([&words](const _Tx_Msg& msg) {
        const int w = msg.held ? written_word(msg) : -1;
        if (w < 0)
            return;
        words.push_back(w);
        if (msg.is_n_sub(sub::write_param) && msg.frame.size() >= 8 && msg.frame[7] == 4)
            words.push_back(w + 1);
    });
    return words;
}

Unsent_Frames describe(const std::vector<std::vector<std::uint8_t>>& removed)
{
    Unsent_Frames unsent;
    for (const auto& bytes : removed) {
        _Tx_Msg msg{bytes};
        const int w = written_word(msg);
        if (w >= 0 && std::find(unsent.words.begin(), unsent.words.end(), w) == unsent.words.end())
            unsent.words.push_back(w);
        else if (is_coil_on(msg) && bytes[2] == 0 && bytes[3] < 16)
            unsent.coils = static_cast<std::uint16_t>(unsent.coils | 1u << bytes[3]);
        else if (w < 0)
            ++unsent.others;
    }
    return unsent;
}

} // namespace

void hold_frames_for_lost_drive()
{
    if (queue_hold_unless(is_release_frame) == 0)
        held_for = versions_now();
}

bool frames_held()
{
    bool held = false;
    queue_for_each([&held](const _Tx_Msg& msg) { held = held || msg.held; });
    return held;
}

Unsent_Frames settle_held_frames(const _Dati_Drive& read, const _Dati_Drive& known)
{
    if (!frames_held())
        return {};
    const std::vector<int> written = held_words();
    const auto ignored = [&written](int w) { return std::find(written.begin(), written.end(), w) != written.end(); };
    if (held_for.load() == versions_now() && same_drive_image(read, known, ignored)) {
        queue_let_held_go();
        return {};
    }
    return describe(queue_remove_if([](const _Tx_Msg& msg) { return msg.held; }));
}

bool same_drive_image(const _Dati_Drive& a, const _Dati_Drive& b, const std::function<bool(int word)>& ignored)
{
    const auto* pa = reinterpret_cast<const std::uint8_t*>(&a) + image_header_size;
    const auto* pb = reinterpret_cast<const std::uint8_t*>(&b) + image_header_size;
    const int history_index = word_index_at(offsetof(_Dati_Drive, alarm_hist_index));
    for (int w = 0; w < image_param_word_count; ++w)
        if (w != history_index && !ignored(w) && std::memcmp(pa + 2 * w, pb + 2 * w, 2) != 0)
            return false;
    return true;
}
