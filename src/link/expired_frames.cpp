#include "link/expired_frames.h"

#include "link/frame_n.h"
#include "link/records/drive_image.h"
#include "link/records/guarded.h"
#include "link/records/link_records.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cstddef>

namespace {

// Cut at a loss and not taken by a window yet.
std::atomic<std::uint8_t> starts_cut{0};
std::atomic<std::uint16_t> coils_cut{0};

// Sub-command 7 asks for the transfer's progress with this kind.
constexpr std::uint8_t value_progress = 1;

using Word_Set = std::bitset<image_param_word_count>;
Guarded<Word_Set> cut_words;

constexpr int motor_first_word = word_index_at(offsetof(_Dati_Drive, motor));
constexpr int motor_words = sizeof(_Dati_Motor) / 2;

void mark_words(Word_Set& words, int first, int end)
{
    for (int w = std::max(first, 0); w < end && w < image_param_word_count; ++w)
        words.set(static_cast<std::size_t>(w));
}

// The words the transfer's acknowledged chunks and the chunk after them may
// have written. A data block starts at w0; a cam table at its own place.
void note_cut_words(const _Xfer_State& x)
{
    const int first_byte = x.sub == sub::cam_block ? x.dest - x.done : 0;
    const int reached = std::min(x.done + x.chunk, int{x.total});
    cut_words.update([&](Word_Set& words) {
        if (x.sub == sub::motor_record)
            mark_words(words, motor_first_word, motor_first_word + motor_words);
        else
            mark_words(words, first_byte / 2, (first_byte + reached + 1) / 2);
    });
}

// The transfer's chunks and its progress requests leave the queue.
void cut_open_transfer()
{
    xfer_state.update([](_Xfer_State& x) {
        if (!x.open)
            return;
        x.open = false;
        x.cut = true;
        note_cut_words(x);
        const std::uint8_t transfer_sub = x.sub;
        queue_remove_if([transfer_sub](const _Tx_Msg& msg) {
            return msg.is_n_sub(transfer_sub) || (msg.is_n_sub(sub::cmd_value) && msg.frame[4] == value_progress);
        });
    });
}

} // namespace

bool is_start_frame(const _Tx_Msg& msg)
{
    return msg.start != Start::none || is_coil_on(msg);
}

void expire_frames_at_loss()
{
    cut_open_transfer();
    std::uint8_t starts = 0;
    const auto removed = queue_remove_if([&starts](const _Tx_Msg& msg) {
        starts = static_cast<std::uint8_t>(starts | static_cast<std::uint8_t>(msg.start));
        return is_start_frame(msg);
    });
    starts_cut.fetch_or(starts);
    coils_cut.fetch_or(describe_unsent(removed).coils);
}

void start_queued(Start what)
{
    starts_cut.fetch_and(static_cast<std::uint8_t>(~static_cast<std::uint8_t>(what)));
}

bool take_start_cut(Start what)
{
    const auto bit = static_cast<std::uint8_t>(what);
    return (starts_cut.fetch_and(static_cast<std::uint8_t>(~bit)) & bit) != 0;
}

Unsent_Frames take_expired_frames()
{
    Unsent_Frames unsent;
    unsent.reason = Unsent_Reason::link_lost;
    unsent.starts = starts_cut.exchange(0);
    unsent.coils = coils_cut.exchange(0);
    return unsent;
}

bool cut_transfer_wrote(int w)
{
    return w >= 0 && w < image_param_word_count
        && cut_words.update([w](const Word_Set& words) { return words.test(static_cast<std::size_t>(w)); });
}

void forget_cut_transfer_words()
{
    cut_words.store({});
}
