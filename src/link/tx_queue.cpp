#include "link/tx_queue.h"

#include "link/crc16.h"
#include "link/expired_frames.h"
#include "link/frames.h"
#include "link/power_gate.h"
#include "link/records/link_records.h"
#include "link/records/window_wake.h"
#include "link/records/scope_state.h"
#include "link/unsent_frames.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

Guarded<Tx_Frame> poll_frame;
Guarded<Tx_Frame> probe_frame;

namespace {

using Entry = std::shared_ptr<_Tx_Msg>;

// The queue's lock: taken with at most three waits of 20 ms, after which the
// operation gives up. It exists only between create and close. Made of a
// mutex and a condition variable, which the thread sanitizer understands.
class Queue_Lock {
public:
    bool take()
    {
        std::unique_lock lock(mutex_);
        if (!freed_.wait_for(lock, take_bound, [this] { return !taken_ || !exists_; }) || !exists_)
            return false;
        taken_ = true;
        return true;
    }
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            taken_ = false;
        }
        freed_.notify_one();
    }
    void set_exists(bool exists)
    {
        {
            std::lock_guard lock(mutex_);
            exists_ = exists;
        }
        freed_.notify_all();
    }

private:
    static constexpr std::chrono::milliseconds take_bound{3 * 20};
    std::mutex mutex_;
    std::condition_variable freed_;
    bool taken_ = false;
    bool exists_ = false;
};

Queue_Lock queue_sem;
std::deque<Entry> entries;          // head first; only under queue_sem
std::atomic<std::uint16_t> waiting{0}; // entries.size(), for readers without the lock
Entry given;                        // the frame last given to the transmit thread; only under queue_sem
thread_local Owner queuing_for = Owner::none; // the Owned_Frames of the calling thread
thread_local std::uint32_t queuing_unit = 0;  // the Frame_Unit of the calling thread
std::atomic<std::uint32_t> units_made{0};
// The last units an emptied queue cut, newest last.
constexpr std::size_t cut_units_kept = 16;
Guarded<std::vector<std::uint32_t>> cut_units;

bool was_cut(std::uint32_t unit)
{
    return cut_units.update([unit](const std::vector<std::uint32_t>& cut) {
        return std::find(cut.begin(), cut.end(), unit) != cut.end();
    });
}

class Locked {
public:
    Locked() : taken_(queue_sem.take()) {}
    ~Locked()
    {
        if (taken_) {
            waiting.store(static_cast<std::uint16_t>(entries.size()));
            queue_sem.release();
        }
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    explicit operator bool() const { return taken_; }

private:
    bool taken_;
};

constexpr std::uint8_t scope_poll_plain_count = 4; // count 7 carries a generator setting
constexpr std::size_t write_frame_len = 14;

bool is_word_write(const _Tx_Msg& msg)
{
    return msg.is_n_sub(sub::write_param) && msg.len() == write_frame_len;
}

// The frame that may be on the wire: the first one not held.
std::deque<Entry>::iterator first_not_held()
{
    return std::find_if(entries.begin(), entries.end(), [](const Entry& e) { return e->held == Hold::none; });
}

// What a unit held aside holds back with it: the later writes of its words
// (nothing overtakes a word of it) and the later frames of its window (a
// test's entries never go onto half its configuration).
class Held_Aside {
public:
    void add(const _Tx_Msg& msg)
    {
        const std::vector<int> w = written_words(msg);
        words_.insert(words_.end(), w.begin(), w.end());
        if (msg.owner != Owner::none)
            owners_.push_back(msg.owner);
    }
    bool holds_back(const _Tx_Msg& msg) const
    {
        if (words_.empty() && owners_.empty())
            return false;
        if (std::find(owners_.begin(), owners_.end(), msg.owner) != owners_.end() && msg.owner != Owner::none)
            return true;
        const std::vector<int> w = written_words(msg);
        return std::any_of(w.begin(), w.end(),
                           [this](int word) { return std::find(words_.begin(), words_.end(), word) != words_.end(); });
    }

private:
    std::vector<int> words_;
    std::vector<Owner> owners_;
};

// The frame that goes next: the first one not held, unless a frame that
// waits for the power stage off must wait before it; only a release passes
// that. A release passes a unit held aside too.
std::deque<Entry>::iterator next_to_send(bool stopped_only_goes)
{
    bool waiting = false;
    Held_Aside aside;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const _Tx_Msg& msg = **it;
        if (msg.held == Hold::aside)
            aside.add(msg);
        if (msg.held != Hold::none || (!is_release_frame(msg) && aside.holds_back(msg)))
            continue;
        if (msg.waits_for_power_off() && !stopped_only_goes)
            waiting = true;
        else if (!waiting || is_release_frame(msg))
            return it;
    }
    return entries.end();
}

// Merge mode: the first queued write of the same word, other than the frame
// that may be on the wire, takes the new data (a held write too: the newer
// value then waits with it).
bool merge_into_queued_write(const _Tx_Msg& msg)
{
    if (!is_word_write(msg) || !entries.back()->is_n())
        return false;
    const auto next = first_not_held();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        _Tx_Msg& queued = **it;
        if (it == next)
            continue;
        if (is_word_write(queued) && queued.owner == msg.owner && queued.unit == msg.unit
            && queued.frame[4] == msg.frame[4] && queued.frame[5] == msg.frame[5]) {
            std::copy_n(msg.frame.begin() + 8, 4, queued.frame.begin() + 8);
            queued.stopped_only = queued.stopped_only || msg.stopped_only;
            put_crc(queued);
            return true;
        }
    }
    return false;
}

// The frame the transmit thread sends now; none for the status poll.
void mark_given(const Entry& next)
{
    if (given)
        given->given = false;
    given = next;
    if (given)
        given->given = true;
}

bool holds_back_while_busy(const _Tx_Msg& msg)
{
    return msg.is_n_sub(sub::write_param) || msg.is_n_sub(sub::block) || msg.is_n_sub(sub::motor_record);
}

// Drive busy: a terminal character queued behind a held-back write moves to
// the head and goes first.
bool move_terminal_frame_to_head(std::deque<Entry>::iterator write)
{
    const auto it = std::find_if(write + 1, entries.end(),
                                 [](const Entry& e) { return e->held == Hold::none && e->is_n_sub(sub::terminal); });
    if (it == entries.end())
        return false;
    Entry terminal = *it;
    entries.erase(it);
    entries.push_front(terminal);
    return true;
}

// While a capture runs, a parameter write at the head carries the queued scope
// poll's received-byte counter with it (sub-command 13) and the poll goes. A
// poll that carries a generator setting is never joined: the setting would be
// lost, so the write goes out plainly and the poll keeps its place.
void queue_merge_scope_req(_Tx_Msg& head)
{
    if (capture_on.load() == 0 || !is_word_write(head))
        return;
    const auto poll = std::find_if(entries.begin(), entries.end(), [&head](const Entry& e) {
        return e.get() != &head && e->held == Hold::none && e->is_n_sub(sub::scope_poll);
    });
    if (poll == entries.end() || (*poll)->frame[2] != scope_poll_plain_count)
        return;
    auto& frame = head.frame;
    frame.insert(frame.end() - 2, {(*poll)->frame[4], (*poll)->frame[5]});
    frame[2] = static_cast<std::uint8_t>(frame[2] + 2);
    frame[3] = sub::write_and_poll;
    put_crc(head);
    entries.erase(poll);
}

bool put(std::unique_ptr<_Tx_Msg> msg, Queue_Mode mode)
{
    if (!msg || msg->frame.size() < 4)
        return false;
    Locked lock;
    if (!lock || entries.size() >= queue_limit)
        return false;
    if ((is_start_frame(*msg) || msg->owner != Owner::none) && !link_flags.A.test(flag_a::full_access))
        return false;
    if (mode == Queue_Mode::merge && !entries.empty() && merge_into_queued_write(*msg))
        return true;
    if (mode == Queue_Mode::once)
        std::erase_if(entries, [&msg](const Entry& e) { return e->release && e->frame == msg->frame; });
    entries.push_back(std::move(msg));
    return true;
}

bool put_first(std::vector<std::unique_ptr<_Tx_Msg>> msgs)
{
    Locked lock;
    if (!lock || entries.size() + msgs.size() > queue_limit)
        return false;
    for (auto it = msgs.rbegin(); it != msgs.rend(); ++it)
        if (*it && (*it)->frame.size() >= 4)
            entries.push_front(std::move(*it));
    return true;
}

} // namespace

void put_crc(_Tx_Msg& msg)
{
    const auto n = msg.frame.size();
    if (n < 2)
        return;
    const std::uint16_t crc = crc16_modbus(msg.frame.data(), n - 2);
    msg.frame[n - 2] = static_cast<std::uint8_t>(crc & 0xFF);
    msg.frame[n - 1] = static_cast<std::uint8_t>(crc >> 8);
}

void queue_lock_create()
{
    queue_sem.set_exists(true);
}

void queue_lock_close()
{
    queue_sem.set_exists(false);
}

Owned_Frames::Owned_Frames(Owner owner)
    : outer_(std::exchange(queuing_for, owner))
{
}

Owned_Frames::~Owned_Frames()
{
    queuing_for = outer_;
}

Frame_Unit::Frame_Unit()
    : id_(++units_made)
    , outer_(std::exchange(queuing_unit, id_))
{
    // Before the queue can give any of it.
    power_gate_close_queued();
}

Frame_Unit::~Frame_Unit()
{
    queuing_unit = outer_;
}

Unit_State unit_state(std::uint32_t unit)
{
    Unit_State state = Unit_State::gone;
    if (unit == 0)
        return state;
    if (was_cut(unit))
        return Unit_State::cut;
    queue_for_each([&](const _Tx_Msg& msg) {
        if (msg.unit == unit && state != Unit_State::aside)
            state = msg.held == Hold::aside ? Unit_State::aside : Unit_State::going;
    });
    return state;
}

std::uint16_t frames_going()
{
    std::uint16_t going = 0;
    queue_for_each([&going](const _Tx_Msg& msg) { going = std::uint16_t(going + (msg.held != Hold::aside ? 1 : 0)); });
    return going;
}

bool queue_put(std::unique_ptr<_Tx_Msg> msg, Queue_Mode mode)
{
    // A release goes to whatever drive answers, whoever queued it.
    if (msg && !is_release_frame(*msg)) {
        msg->owner = queuing_for;
        msg->unit = queuing_unit;
    }
    if (!put(std::move(msg), mode))
        return false;
    // What was asked of the drive is shown at once (lamps, captions, modes).
    window_changed();
    return true;
}

Tx_Frame queue_peek_next()
{
    // Read before the queue lock so that no other lock is taken under it.
    const bool drive_busy = (stato_drive.load().status & status_bit::busy) != 0;
    const bool stopped_only_goes = stopped_only_may_go();
    Tx_Frame poll = poll_frame.load();
    Locked lock;
    if (!lock)
        return nullptr;
    auto next = next_to_send(stopped_only_goes);
    if (next != entries.end() && drive_busy && holds_back_while_busy(**next))
        next = move_terminal_frame_to_head(next) ? entries.begin() : entries.end();
    if (next == entries.end()) {
        mark_given(nullptr);
        return poll;
    }
    queue_merge_scope_req(**next);
    mark_given(*next);
    return *next;
}

void queue_drop_head(const Tx_Frame& sent)
{
    if (!sent)
        return;
    Locked lock;
    if (!lock)
        return;
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const Entry& e) { return e.get() == sent.get(); });
    if (it != entries.end())
        entries.erase(it);
}

void queue_give_back(const Tx_Frame& sent)
{
    Locked lock;
    if (lock && given.get() == sent.get())
        mark_given(nullptr);
}

std::vector<std::vector<std::uint8_t>> queue_remove_sub(std::uint8_t sub)
{
    return queue_remove_if([sub](const _Tx_Msg& e) { return e.is_n_sub(sub); });
}

bool queue_has_sub(std::uint8_t sub)
{
    if (waiting.load() == 0)
        return false;
    Locked lock;
    return lock && std::any_of(entries.begin(), entries.end(),
                               [sub](const Entry& e) { return e->is_n_sub(sub); });
}

std::vector<std::vector<std::uint8_t>> queue_remove_if(const std::function<bool(const _Tx_Msg&)>& pick)
{
    std::vector<std::vector<std::uint8_t>> removed;
    if (waiting.load() == 0)
        return removed;
    Locked lock;
    if (lock)
        std::erase_if(entries, [&](const Entry& e) {
            if (!pick(*e))
                return false;
            removed.push_back(e->frame);
            return true;
        });
    return removed;
}

std::vector<std::vector<std::uint8_t>> queue_withdraw(Owner owner)
{
    return queue_remove_if([owner](const _Tx_Msg& e) { return e.owner == owner; });
}

bool queue_put_first(std::vector<std::unique_ptr<_Tx_Msg>> msgs)
{
    if (!put_first(std::move(msgs)))
        return false;
    window_changed();
    return true;
}

std::vector<std::vector<std::uint8_t>> queue_clear()
{
    std::vector<std::uint32_t> units;
    auto removed = queue_remove_if([&units](const _Tx_Msg& msg) {
        if (msg.unit != 0 && std::find(units.begin(), units.end(), msg.unit) == units.end())
            units.push_back(msg.unit);
        return true;
    });
    if (!units.empty())
        cut_units.update([&units](std::vector<std::uint32_t>& cut) {
            cut.insert(cut.end(), units.begin(), units.end());
            if (cut.size() > cut_units_kept)
                cut.erase(cut.begin(), cut.end() - cut_units_kept);
        });
    return removed;
}

std::uint16_t queue_hold_unless(const std::function<bool(const _Tx_Msg&)>& may_go)
{
    Locked lock;
    if (!lock)
        return 0;
    std::uint16_t held_before = 0;
    for (const Entry& e : entries) {
        held_before = static_cast<std::uint16_t>(held_before + (e->held != Hold::none ? 1 : 0));
        if (!may_go(*e)) {
            e->held = Hold::for_drive;
            e->held_at_loss = true;
        }
    }
    return held_before;
}

std::uint16_t queue_let_held_go(Hold which, const std::function<bool(const _Tx_Msg&)>& waits_from)
{
    Locked lock;
    if (!lock)
        return 0;
    std::uint16_t waiting_for_power = 0;
    for (const Entry& e : entries) {
        if (e->held != which)
            continue;
        if (waiting_for_power == 0 && !(waits_from && waits_from(*e)))
            e->held = Hold::none;
        else {
            e->held = Hold::for_power_off;
            ++waiting_for_power;
        }
    }
    return waiting_for_power;
}

bool queue_hold_aside(const std::function<bool(const _Tx_Msg&)>& pick)
{
    Locked lock;
    if (!lock)
        return false;
    bool any = false;
    for (const Entry& e : entries)
        if (pick(*e)) {
            e->held = Hold::aside;
            any = true;
        }
    return any;
}

bool queue_for_each(const std::function<void(const _Tx_Msg&)>& see)
{
    Locked lock;
    if (!lock)
        return false;
    for (const Entry& e : entries)
        see(*e);
    return true;
}

std::uint16_t queue_count()
{
    return waiting.load();
}
