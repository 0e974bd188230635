#include "link/expired_frames.h"

#include "link/frame_n.h"
#include "link/frames.h"
#include "link/records/drive_image.h"
#include "link/records/guarded.h"
#include "link/records/link_records.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cstddef>
#include <mutex>
#include <vector>

namespace {

// Cut at a loss and not taken by a window yet; of those, the ones that had
// gone out unanswered.
std::atomic<std::uint8_t> starts_cut{0};
std::atomic<std::uint8_t> starts_cut_unanswered{0};
// Followed by their window, which tells their cut itself.
std::atomic<std::uint8_t> starts_followed{0};
// Set by a test while the link runs: the transmit thread calls it under the
// same lock, so a hook is never changed or gone while it runs.
std::mutex starts_cut_hook_mutex;
std::function<void()> starts_cut_hook;
// Inputs switched on, cut at a loss: never sent, or gone out unanswered.
std::atomic<std::uint16_t> coils_cut{0};
std::atomic<std::uint16_t> coils_cut_unanswered{0};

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

// The frames of a window's own sequence: cut with the run. Whether the one
// on the wire reached the drive is not known, and the others set the live
// image already.
void cut_owned_frames()
{
    const auto removed = cut_window_frames();
    if (removed.empty())
        return;
    cut_words.update([&removed](Word_Set& words) {
        for (const auto& bytes : removed)
            for (int w : written_words(_Tx_Msg{bytes}))
                mark_words(words, w, w + 1);
    });
}

// An input a window's own sequence switched on (a test's next step), not yet
// sent: the program queued it, not the technician, so it is no order that
// was not sent. One that went out unanswered is still told: the drive may
// have it.
bool is_own_step_unsent(const _Tx_Msg& msg)
{
    return msg.owner != Owner::none && msg.start == Start::none && !msg.given;
}

} // namespace

bool is_start_frame(const _Tx_Msg& msg)
{
    return msg.start != Start::none || is_coil_on(msg);
}

void expire_frames_at_loss()
{
    cut_open_transfer();
    std::vector<std::vector<std::uint8_t>> unanswered;
    const auto removed = queue_remove_if([&unanswered](const _Tx_Msg& msg) {
        if (!is_start_frame(msg) || is_own_step_unsent(msg))
            return false;
        // Noted under the queue's lock: whoever finds the start gone finds its cut.
        const auto start = static_cast<std::uint8_t>(msg.start);
        if (msg.given) {
            starts_cut_unanswered.fetch_or(start);
            unanswered.push_back(msg.frame);
        }
        starts_cut.fetch_or(start);
        return true;
    });
    coils_cut_unanswered.fetch_or(describe_unsent(unanswered).coils);
    coils_cut.fetch_or(describe_unsent(removed).coils);
    // After the starts: an input the window's sequence switched on and never
    // sent leaves with the run, which its window tells as stopped.
    cut_owned_frames();
    const std::lock_guard lock(starts_cut_hook_mutex);
    if (starts_cut_hook)
        starts_cut_hook();
}

void start_queued(Start what)
{
    const auto keep = static_cast<std::uint8_t>(~static_cast<std::uint8_t>(what));
    starts_cut.fetch_and(keep);
    starts_cut_unanswered.fetch_and(keep);
}

bool take_start_cut(Start what)
{
    const auto keep = static_cast<std::uint8_t>(~static_cast<std::uint8_t>(what));
    starts_cut_unanswered.fetch_and(keep);
    return (starts_cut.fetch_and(keep) & ~keep) != 0;
}

Start_Fate take_start_fate(Start what)
{
    bool queued = false;
    if (!queue_for_each([&queued, what](const _Tx_Msg& msg) { queued = queued || msg.start == what; }))
        return Start_Fate::unknown;
    if (queued)
        return Start_Fate::queued;
    const bool unanswered = (starts_cut_unanswered.load() & static_cast<std::uint8_t>(what)) != 0;
    if (!take_start_cut(what))
        return Start_Fate::gone;
    return unanswered ? Start_Fate::cut_unanswered : Start_Fate::cut_unsent;
}

void follow_start(Start what, bool follow)
{
    const auto bit = static_cast<std::uint8_t>(what);
    if (follow)
        starts_followed.fetch_or(bit);
    else
        starts_followed.fetch_and(static_cast<std::uint8_t>(~bit));
}

Unsent_Frames take_expired_frames()
{
    Unsent_Frames unsent;
    unsent.reason = Unsent_Reason::link_lost;
    const std::uint8_t followed = starts_followed.load();
    const auto untaken = static_cast<std::uint8_t>(starts_cut.fetch_and(followed) & ~followed);
    const auto unanswered = static_cast<std::uint8_t>(starts_cut_unanswered.fetch_and(followed) & untaken);
    unsent.starts = static_cast<std::uint8_t>(untaken & ~unanswered);
    unsent.unconfirmed_starts = unanswered;
    unsent.unconfirmed_coils = coils_cut_unanswered.exchange(0);
    unsent.coils = static_cast<std::uint16_t>(coils_cut.exchange(0) & ~unsent.unconfirmed_coils);
    return unsent;
}

void set_starts_cut_hook(std::function<void()> hook)
{
    const std::lock_guard lock(starts_cut_hook_mutex);
    starts_cut_hook = std::move(hook);
}

bool cut_frames_wrote(int w)
{
    return w >= 0 && w < image_param_word_count
        && cut_words.update([w](const Word_Set& words) { return words.test(static_cast<std::size_t>(w)); });
}

void forget_cut_words()
{
    cut_words.store({});
}
