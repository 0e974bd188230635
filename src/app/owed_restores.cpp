#include "app/owed_restores.h"

#include "app/drive_holds.h"
#include "link/expired_frames.h"
#include "link/held_frames.h"
#include "link/records/link_records.h"
#include "link/tx_queue.h"
#include "link/unsent_frames.h"

#include <algorithm>
#include <utility>

namespace {

std::vector<Owed_Drive> debts;
// The restore on its way, and the unit it went as.
Owed_Drive going{};
std::uint32_t going_unit = 0;
bool in_flight = false;
// The words of the restore on its way that wait aside.
std::vector<int> waiting_words;
// The last return, and whether it has been judged.
_Dati_Drive return_holds{};
std::vector<int> return_unsure;
// Words the drive may hold or not since a frame on the wire was taken back.
std::vector<int> words_unsure;
bool return_unjudged = false;
int chosen = -1;
std::uint32_t whole_writes_seen = 0;
bool duty_handed = false;
// The status records counted when the debts last followed the drive's words.
std::uint32_t debts_followed_at = 0;

bool contains(const std::vector<int>& words, int w)
{
    return std::find(words.begin(), words.end(), w) != words.end();
}

bool is_going_frame(const _Tx_Msg& msg)
{
    return going_unit != 0 && msg.unit == going_unit;
}

std::vector<int> words_of(const std::vector<std::vector<std::uint8_t>>& frames)
{
    std::vector<int> words;
    for (const auto& bytes : frames)
        for (int w : written_words(_Tx_Msg{bytes}))
            words.push_back(w);
    return words;
}

std::vector<int> word_list(const std::vector<Owed_Word>& words)
{
    std::vector<int> list;
    for (const Owed_Word& w : words)
        list.push_back(w.word);
    return list;
}

bool going_frames_queued()
{
    bool queued = false;
    queue_for_each([&queued](const _Tx_Msg& msg) { queued = queued || is_going_frame(msg); });
    return queued;
}

// The restore on its way did not all go: the words `left` (all of them when
// none is named) are owed to its drive. While the views still show that
// drive, they take back what it holds; after a return they show what the
// drive that answers sent, which no debt writes into.
void owe_going(const std::vector<int>& left, bool drive_still_shown)
{
    in_flight = false;
    Owed_Drive debt = going;
    if (!left.empty())
        std::erase_if(debt.words, [&left](const Owed_Word& w) { return !contains(left, w.word); });
    if (drive_still_shown)
        put_back_drive_values(word_list(debt.words));
    owe_restore(std::move(debt));
}

// A restore all gone out is done: nothing of it is owed or named, and the
// drive holds every word it wrote.
bool going_pending()
{
    if (in_flight && unit_state(going_unit) == Unit_State::gone) {
        in_flight = false;
        std::erase_if(words_unsure, [](int w) {
            return std::any_of(going.words.begin(), going.words.end(), [w](const Owed_Word& o) { return o.word == w; });
        });
    }
    return in_flight;
}

// Of `words`, those the drive holds with another value than the one owed.
std::vector<int> words_held_otherwise(const Owed_Drive& drive, const std::vector<int>& words)
{
    std::vector<int> left;
    for (const Owed_Word& w : drive.words)
        if (contains(words, w.word) && image_word(drive.holds, w.word) != w.value)
            left.push_back(w.word);
    return left;
}

// The words of the restore on its way that have not reached the drive yet.
std::vector<int> going_words_left()
{
    std::vector<int> left;
    queue_for_each([&left](const _Tx_Msg& msg) {
        if (is_going_frame(msg))
            for (int w : written_words(msg))
                left.push_back(w);
    });
    return left;
}

// A restore on its way that an emptied queue cut (a Disconnect, a Connect):
// which of its frames went is not known, and it is owed whole again.
void take_back_cut_restore(bool drive_still_shown = true)
{
    if (in_flight && unit_state(going_unit) == Unit_State::cut)
        owe_going({}, drive_still_shown);
}

void erase_debt(const Owed_Drive* debt)
{
    const int i = int(debt - debts.data());
    if (chosen == i)
        chosen = -1;
    else if (chosen > i)
        --chosen;
    debts.erase(debts.begin() + i);
}

Owed_Drive* debt_shown()
{
    const auto found = std::find_if(debts.begin(), debts.end(), [](const Owed_Drive& d) { return d.shown; });
    return found == debts.end() ? nullptr : &*found;
}


// The words read that differ from what the program knew of the debt's drive;
// the words the drive may not have had (held or cut at the loss) and its
// alarm history index aside.
std::vector<int> differing_words(const Owed_Drive& debt, const _Dati_Drive& read)
{
    const _Dati_Drive& known = debt.shown ? return_holds : debt.holds;
    const int history_index = word_index_at(offsetof(_Dati_Drive, alarm_hist_index));
    std::vector<int> differing;
    for (int w = 0; w < image_param_word_count; ++w)
        if (w != history_index && !contains(return_unsure, w) && image_word(known, w) != image_word(read, w))
            differing.push_back(w);
    return differing;
}

Owed_Return judge_return()
{
    return_unjudged = false;
    const _Dati_Drive& read = drive_image[image_live];
    Owed_Return best{};
    int best_debt = -1;
    for (int i = 0; i < int(debts.size()); ++i) {
        const Owed_Drive& debt = debts[std::size_t(i)];
        if (debt.version != drive_version.load() || debt.release != drive_release.load()) {
            if (best.verdict == Owed_Verdict::none)
                best.verdict = Owed_Verdict::other;
            continue;
        }
        std::vector<int> differing = differing_words(debt, read);
        const bool better = best_debt < 0 || (best.verdict == Owed_Verdict::differs && differing.size() < best.differing.size());
        if (better) {
            best_debt = i;
            best.verdict = differing.empty() ? Owed_Verdict::same : Owed_Verdict::differs;
            best.here.clear();
            for (int w : differing)
                best.here.push_back(image_word(debt.shown ? return_holds : debt.holds, w));
            best.differing = std::move(differing);
        }
    }
    for (Owed_Drive& debt : debts)
        debt.shown = false;
    chosen = best_debt;
    if (best.verdict == Owed_Verdict::same) {
        debts[std::size_t(chosen)].shown = true;
        debts[std::size_t(chosen)].holds = read;
    }
    return best;
}

// The technician's writes queued behind the restore aside (the aside holds
// back every later write of its words): each word they write leaves the
// restore, whose old value would go over theirs, and they go meanwhile. The
// rest stays one unit, a frame a word. A stopped-only write is left: the
// power stage may drop it, and the word is still owed.
void leave_words_written_behind_aside()
{
    if (!in_flight || unit_state(going_unit) != Unit_State::aside)
        return;
    std::vector<int> written;
    queue_for_each([&written](const _Tx_Msg& msg) {
        if (msg.unit == 0 && msg.owner == Owner::none && !msg.stopped_only && msg.held == Hold::none)
            for (int w : written_words(msg))
                written.push_back(w);
    });
    const auto is_written = [&written](int w) { return contains(written, w); };
    // Only frames still aside: once let go, the restore goes ahead of the write.
    const std::vector<int> left = words_of(queue_remove_if([&is_written](const _Tx_Msg& msg) {
        const std::vector<int> words = written_words(msg);
        return is_going_frame(msg) && msg.held == Hold::aside && std::any_of(words.begin(), words.end(), is_written);
    }));
    std::erase_if(going.words, [&left](const Owed_Word& w) { return contains(left, w.word); });
    std::erase_if(waiting_words, [&left](int w) { return contains(left, w); });
}

// Words the technician has written to the drive shown since: what the drive
// holds of them changed, or a transfer rewrote the whole image.
void follow_technicians_writes()
{
    leave_words_written_behind_aside();
    debts_followed_at = settled_at_status();
    const std::uint32_t whole_writes = images_written_whole();
    const bool written_whole = whole_writes != std::exchange(whole_writes_seen, whole_writes);
    Owed_Drive* debt = debt_shown();
    if (debt == nullptr || !link_flags.A.test(flag_a::drive_answers) || !link_flags.B.test(flag_b::image_taken))
        return;
    const _Dati_Drive& holds = drive_holds_now();
    std::erase_if(debt->words, [&](const Owed_Word& w) {
        return written_whole || image_word(holds, w.word) != image_word(debt->holds, w.word);
    });
    debt->holds = holds;
    if (debt->words.empty())
        erase_debt(debt);
}

} // namespace

bool send_restore(const Owed_Drive& drive)
{
    going = drive;
    going.holds = drive_holds_now();
    going.shown = true;
    const Frame_Unit unit;
    going_unit = unit.id();
    waiting_words.clear();
    _Dati_Drive& live = drive_image[image_live];
    bool queued = true;
    for (const Owed_Word& w : drive.words) {
        set_image_word(live, w.word, w.value);
        const std::uint8_t* field = reinterpret_cast<const std::uint8_t*>(&live) + image_header_size + 2 * std::size_t(w.word);
        queued = (w.by_param ? send_param(field, 2, w.word_class) : send_bus_register(field, w.word_class)) && queued;
    }
    return queued;
}

bool follow_sent_restore(bool queued)
{
    if (queued && link_flags.A.test(flag_a::drive_answers)) {
        in_flight = true;
        return true;
    }
    const auto taken_back = queue_remove_if(is_going_frame);
    owe_going(queued ? words_of(taken_back) : std::vector<int>{}, true);
    return false;
}

void owe_restore(Owed_Drive drive)
{
    if (drive.words.empty())
        return;
    Owed_Drive* shown = drive.shown ? debt_shown() : nullptr;
    if (shown == nullptr) {
        if (drive.shown)
            for (Owed_Drive& debt : debts)
                debt.shown = false;
        debts.push_back(std::move(drive));
        return;
    }
    // What the drive had before the first test is what it is owed.
    for (const Owed_Word& w : drive.words)
        if (std::none_of(shown->words.begin(), shown->words.end(), [&w](const Owed_Word& o) { return o.word == w.word; }))
            shown->words.push_back(w);
}

bool restore_waits_aside()
{
    if (!in_flight || unit_state(going_unit) != Unit_State::aside)
        return false;
    waiting_words.clear();
    queue_for_each([](const _Tx_Msg& msg) {
        if (is_going_frame(msg))
            for (int w : written_words(msg))
                waiting_words.push_back(w);
    });
    return true;
}

bool restore_pending()
{
    take_back_cut_restore();
    return !debts.empty() || going_pending();
}

bool restore_on_its_way()
{
    take_back_cut_restore();
    return going_pending();
}

bool restore_owed()
{
    take_back_cut_restore();
    return !debts.empty();
}

void take_over_debt_shown(_Dati_Drive& image)
{
    // A restore of an earlier window that has all gone out is done.
    in_flight = in_flight && going_frames_queued();
    Owed_Drive* debt = debt_shown();
    if (debt == nullptr)
        return;
    for (const Owed_Word& w : debt->words)
        set_image_word(image, w.word, w.value);
    erase_debt(debt);
}

void note_drive_return(const _Dati_Drive& holds)
{
    take_back_cut_restore(false);
    if (in_flight) {
        // Frames the link held at the loss: the restore was cut off.
        const auto taken_back =
            queue_remove_if([](const _Tx_Msg& msg) { return msg.held == Hold::for_drive && is_going_frame(msg); });
        if (!taken_back.empty()) {
            going.holds = holds;
            owe_going(words_of(taken_back), false);
        } else {
            in_flight = going_frames_queued();
        }
    }
    return_holds = holds;
    return_unsure = held_words();
    for (int w = 0; w < image_param_word_count; ++w)
        if (cut_frames_wrote(w))
            return_unsure.push_back(w);
    return_unsure.insert(return_unsure.end(), words_unsure.begin(), words_unsure.end());
    words_unsure.clear();
    return_unjudged = true;
}

Owed_Return follow_owed_restores()
{
    take_back_cut_restore();
    if (return_unjudged && link_flags.B.test(flag_b::image_taken)) {
        // With nothing owed then, there is nothing to judge.
        return_unjudged = false;
        whole_writes_seen = images_written_whole();
        return debts.empty() ? Owed_Return{} : judge_return();
    }
    follow_technicians_writes();
    return {};
}

std::uint32_t debts_followed_status()
{
    return debts_followed_at;
}

bool send_chosen_debt()
{
    if (chosen < 0)
        return false;
    Owed_Drive debt = debts[std::size_t(chosen)];
    debts.erase(debts.begin() + chosen);
    chosen = -1;
    for (Owed_Drive& other : debts)
        other.shown = false;
    return send_restore(debt);
}

const Owed_Drive* chosen_debt()
{
    return chosen < 0 ? nullptr : &debts[std::size_t(chosen)];
}

std::vector<Owed_Listing> drives_still_owed()
{
    take_back_cut_restore();
    std::vector<Owed_Listing> owed;
    const auto list = [&owed](const Owed_Drive& drive, const std::vector<int>& words) {
        std::vector<int> left = words_held_otherwise(drive, words);
        if (!left.empty())
            owed.push_back({drive.version, drive.release, std::move(left)});
    };
    if (going_pending())
        list(going, going_words_left());
    for (const Owed_Drive& debt : debts)
        list(debt, word_list(debt.words));
    return owed;
}

std::vector<int> owed_words_named()
{
    if (going_pending())
        return waiting_words.empty() ? word_list(going.words) : waiting_words;
    if (chosen >= 0)
        return word_list(debts[std::size_t(chosen)].words);
    return debts.empty() ? std::vector<int>{} : word_list(debts.back().words);
}

QString owed_drive_versions()
{
    const Owed_Drive& drive = going_pending() || debts.empty() ? going : chosen >= 0 ? debts[std::size_t(chosen)] : debts.back();
    return QStringLiteral("%1.%2").arg(int(drive.version)).arg(int(drive.release), 2, 10, QLatin1Char('0'));
}

bool is_owed_word(int w)
{
    return contains(owed_words_named(), w);
}

void note_words_unsure(const std::vector<int>& words)
{
    words_unsure.insert(words_unsure.end(), words.begin(), words.end());
}

bool owed_duty_to_hand()
{
    return !std::exchange(duty_handed, true);
}

void owed_duty_done()
{
    duty_handed = false;
}

void forget_owed_restores()
{
    debts.clear();
    going = {};
    going_unit = 0;
    in_flight = false;
    waiting_words.clear();
    return_unsure.clear();
    words_unsure.clear();
    return_unjudged = false;
    chosen = -1;
    whole_writes_seen = images_written_whole();
    duty_handed = false;
}
