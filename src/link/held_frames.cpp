#include "link/held_frames.h"

#include "link/expired_frames.h"
#include "link/frame_n.h"
#include "link/frames.h"
#include "link/power_gate.h"
#include "link/records/guarded.h"
#include "link/records/link_records.h"
#include "link/tx_queue.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <utility>

namespace {

// Version and release of the drive the held frames are meant for.
std::atomic<std::uint16_t> held_for{0};
// Status records taken when frames were last set to wait for the power stage:
// one more shows its present state.
std::atomic<std::uint32_t> power_check_after{0};
std::atomic<bool> power_check_due{false};
// Held writes and orders answered, not yet taken by the window.
Guarded<std::vector<Landed_Write>> landed_writes;
Guarded<std::vector<std::uint8_t>> landed_orders;

bool contains(const std::vector<int>& words, int w)
{
    return std::find(words.begin(), words.end(), w) != words.end();
}

// The power stage on: the stopped-only frames leave, and the later writes of
// their words (a word of bits is written whole, so a later write carries the
// stopped-only bits too). Those held for the power stage after a loss only
// when `held_judged`. A unit's frames never leave: they are held aside.
// Called for each queued frame in its order.
class Power_On_Drop {
public:
    explicit Power_On_Drop(bool held_judged) : held_judged_(held_judged) {}
    bool operator()(const _Tx_Msg& msg)
    {
        if (msg.unit != 0 || !judged(msg, held_judged_))
            return false;
        const std::vector<int> words = written_words(msg);
        const bool drop = msg.stopped_only || std::any_of(words.begin(), words.end(), [this](int w) {
            return contains(dropped_, w);
        });
        if (drop)
            dropped_.insert(dropped_.end(), words.begin(), words.end());
        return drop;
    }
    // The frames a status showing the power stage on judges now.
    static bool judged(const _Tx_Msg& msg, bool held_judged)
    {
        return msg.held == Hold::none || (held_judged && msg.held == Hold::for_power_off);
    }

private:
    bool held_judged_;
    std::vector<int> dropped_;
};

// Frames the power stage may still catch (stopped-only ones and units, not
// held), and units held aside, which a status showing it off lets go.
struct Power_Waits {
    bool catchable = false;
    bool aside = false;
};

Power_Waits power_waits()
{
    Power_Waits waits;
    if (queue_count() == 0)
        return waits;
    queue_for_each([&waits](const _Tx_Msg& msg) {
        waits.catchable = waits.catchable || (msg.waits_for_power_off() && msg.held == Hold::none);
        waits.aside = waits.aside || msg.held == Hold::aside;
    });
    return waits;
}

} // namespace

std::uint16_t versions_now()
{
    return static_cast<std::uint16_t>(drive_version.load() << 8 | drive_release.load());
}

std::vector<int> held_words()
{
    std::vector<int> words;
    queue_for_each([&words](const _Tx_Msg& msg) {
        if (msg.held == Hold::for_drive)
            for (int w : written_words(msg))
                words.push_back(w);
    });
    return words;
}

std::vector<int> queued_words()
{
    std::vector<int> words;
    if (queue_count() == 0)
        return words;
    queue_for_each([&words](const _Tx_Msg& msg) {
        for (int w : written_words(msg))
            words.push_back(w);
    });
    return words;
}

void hold_frames_for_lost_drive()
{
    expire_frames_at_loss();
    if (queue_hold_unless(is_release_frame) == 0)
        held_for = versions_now();
}

bool frames_held()
{
    bool held = false;
    queue_for_each([&held](const _Tx_Msg& msg) { held = held || msg.held == Hold::for_drive; });
    return held;
}

Unsent_Frames settle_held_frames(const _Dati_Drive& read, const _Dati_Drive& known)
{
    if (!frames_held()) {
        forget_cut_words();
        return {};
    }
    const std::vector<int> written = held_words();
    const auto ignored = [&written](int w) { return contains(written, w) || cut_frames_wrote(w); };
    const bool same_drive = held_for.load() == versions_now() && same_drive_image(read, known, ignored);
    forget_cut_words();
    if (same_drive) {
        power_check_after = status_records_in.load();
        if (queue_let_held_go(Hold::for_drive, [](const _Tx_Msg& msg) { return msg.waits_for_power_off(); }) > 0)
            power_check_due = true;
        return {};
    }
    Unsent_Frames unsent = describe_unsent(queue_remove_if([](const _Tx_Msg& msg) { return msg.held == Hold::for_drive; }));
    // From the image alone the program knows only that the drive differs.
    if (held_for.load() == versions_now())
        unsent.reason = Unsent_Reason::drive_differs;
    return unsent;
}

Unsent_Frames settle_stopped_only_frames()
{
    const bool held_judged = power_check_due.load() && status_records_in.load() != power_check_after.load();
    if (held_judged)
        power_check_due = false;
    // The status read now is at least as new as the count that moved. Only
    // frames still waiting for the power stage are touched: a loss meanwhile
    // has held them for their drive again.
    Unsent_Frames unsent;
    const Power_Waits waits = power_waits();
    if (fresh_power_stage_on() && (held_judged || waits.catchable)) {
        unsent = describe_unsent(queue_remove_if(Power_On_Drop{held_judged}));
        unsent.reason = Unsent_Reason::power_on;
        // A unit only on a status asked for after it was queued, or after
        // its last word went: one from before may show a power stage that
        // the releases queued ahead of it have switched off since.
        if (status_past_gate())
            queue_hold_aside([held_judged](const _Tx_Msg& msg) {
                return msg.unit != 0 && Power_On_Drop::judged(msg, held_judged);
            });
    } else if (waits.aside && power_status_fresh() && !fresh_power_stage_on()) {
        queue_let_held_go(Hold::aside);
    }
    if (held_judged)
        queue_let_held_go(Hold::for_power_off);
    return unsent;
}

bool stopped_only_frames_wait()
{
    const Power_Waits waits = power_waits();
    return power_check_due.load() || waits.catchable || waits.aside;
}

std::vector<int> Landed_Write::words() const
{
    if (size == 4)
        return {word, word + 1};
    return {word};
}

void held_frame_answered(const _Tx_Msg& sent)
{
    if (sent.held_at_loss && sent.is_n_sub(sub::cmd_order) && sent.len() > 4) {
        landed_orders.update([&sent](std::vector<std::uint8_t>& all) { all.push_back(sent.frame[4]); });
        return;
    }
    const std::vector<int> words = written_words(sent);
    if (words.empty())
        return;
    if (!sent.held_at_loss) {
        // A later write of the same word has landed over it: the image holds that one.
        landed_writes.update([&words](std::vector<Landed_Write>& all) {
            std::erase_if(all, [&words](const Landed_Write& landed) {
                const std::vector<int> own = landed.words();
                return std::any_of(own.begin(), own.end(), [&words](int w) { return contains(words, w); });
            });
        });
        return;
    }
    const auto& f = sent.frame;
    if (f[1] != fn_write_register && f.size() < 12)
        return;
    Landed_Write landed;
    landed.word = words.front();
    if (f[1] == fn_write_register) {
        landed.value = std::uint32_t(f[4]) << 8 | f[5];
    } else {
        landed.size = f[7] == 4 ? 4 : 2;
        for (int i = 0; i < landed.size; ++i)
            landed.value = landed.value << 8 | f[8 + i];
    }
    landed_writes.update([&landed](std::vector<Landed_Write>& all) { all.push_back(landed); });
}

std::vector<Landed_Write> take_landed_writes()
{
    return landed_writes.update([](std::vector<Landed_Write>& all) { return std::exchange(all, {}); });
}

std::vector<std::uint8_t> take_landed_orders()
{
    return landed_orders.update([](std::vector<std::uint8_t>& all) { return std::exchange(all, {}); });
}

bool newer_write_queued(const Landed_Write& landed)
{
    const std::vector<int> own = landed.words();
    bool queued = false;
    queue_for_each([&](const _Tx_Msg& msg) {
        for (int w : written_words(msg))
            queued = queued || contains(own, w);
    });
    return queued;
}

void apply_landed_write(_Dati_Drive& image, const Landed_Write& landed)
{
    const std::size_t at = image_header_size + 2 * std::size_t(landed.word);
    if (landed.word < 0 || at + landed.size > sizeof(_Dati_Drive))
        return;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&image) + at;
    if (landed.size == 4) {
        std::memcpy(bytes, &landed.value, 4);
    } else {
        const auto value = static_cast<std::uint16_t>(landed.value);
        std::memcpy(bytes, &value, 2);
    }
}

bool held_writes_queued()
{
    bool queued = false;
    queue_for_each([&queued](const _Tx_Msg& msg) { queued = queued || msg.held_at_loss; });
    return queued;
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
