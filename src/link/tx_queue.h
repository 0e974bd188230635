#pragma once
// The transmit queue: request frames wait here, oldest first, until the
// transmit thread sends them one at a time. Every operation takes the queue's
// own lock with at most three waits of 20 ms; an operation that cannot take it
// (or runs before the lock exists or after it is closed) gives up and says so.
//
// Ownership: queue_put takes the frame. The transmit thread gets the frame it
// sends as a shared reference (Tx_Frame), so a frame on the wire stays alive
// even when another thread removes it from the queue meanwhile, and the drop
// after its answer removes exactly that frame, never another one.
#include "link/frame_n.h"
#include "link/records/guarded.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

inline constexpr std::uint16_t queue_limit = 100;

// Why a queued frame waits, unsent (held_frames.h).
enum class Hold : std::uint8_t {
    none,
    for_drive,     // queued before a link loss: until the image read shows the drive it was meant for
    for_power_off, // its drive known again: until a fresh status shows the power stage off
    // A unit the power stage caught: until a fresh status shows it off. Held
    // aside, never in front of the rest: everything else goes meanwhile.
    aside,
};

// The window whose own use a frame serves (a test's configuration and
// entries, a tuning step, its status reads and polls): such a frame leaves
// the queue when its window withdraws it (at its close) or a link loss cuts
// the run (expired_frames.h). Every window that queues for its own use
// declares itself here and queues under Owned_Frames. A technician's edit on
// a page, an order a button gives and a release belong to no window.
enum class Owner : std::uint8_t {
    none,
    position_test,
    resolver_calibration,
    thermal_monitor,
    tuning,
    alarm_history,
    cam_operation,
    print_dialog,
    scope,
};

// What a start order starts (a bit each), for the window that asked.
enum class Start : std::uint8_t {
    none = 0,
    resolver_calibration = 1,
    i2t_test = 2,
    scope_capture = 4,
};

struct _Tx_Msg {
    std::vector<std::uint8_t> frame; // the whole frame, CRC-16 in its last two bytes
    // Set by its sender: the frame carries a word the drive may take only
    // while its power stage is off.
    bool stopped_only = false;
    // Set by queue_put from the thread's Frame_Unit: the unit of words given
    // one drive whole that the frame belongs to; 0 for none.
    std::uint32_t unit = 0;
    // Set by its sender: the frame starts a procedure of the drive, which
    // never goes after a link loss (expired_frames.h).
    Start start = Start::none;
    // Set by its sender: an order that can only stop something; a release
    // like a coil switched off (frames.h).
    bool release = false;
    // Set by queue_put from the thread's Owned_Frames.
    Owner owner = Owner::none;
    // Only under the queue's lock.
    Hold held = Hold::none;
    // Set under the queue's lock when a link loss holds it, before it can be
    // sent: once the drive answers it after its return, what it writes goes
    // into the live image (held_frames.h).
    bool held_at_loss = false;
    // Only under the queue's lock: the frame the transmit thread was last
    // given to send. Unanswered, it may still have reached the drive.
    bool given = false;

    std::uint16_t len() const { return static_cast<std::uint16_t>(frame.size()); }
    bool is_n() const { return frame.size() >= 6 && frame[1] == fn_private; }
    bool is_n_sub(std::uint8_t sub) const { return is_n() && frame[3] == sub; }
    // Goes only on a fresh status that shows the power stage off (power_gate.h).
    bool waits_for_power_off() const { return stopped_only || unit != 0; }
};

using Tx_Frame = std::shared_ptr<const _Tx_Msg>;

// Writes the CRC-16 of all bytes before the last two into the last two, low
// byte first. Builders seal their frames with it, and the queue reseals the
// frames it changes, so a queued frame is always ready for the wire.
void put_crc(_Tx_Msg& msg);

enum class Queue_Mode : std::uint8_t {
    append = 0,
    merge = 1, // a queued write of the same word (not the head) takes the new data
    // A release: an equal release still queued (the one on the wire
    // included) leaves in the same step, so that one goes, behind whatever
    // was queued since the first.
    once = 2,
};

// The lock exists between ser_init and ser_shutdown; outside that time every
// operation behaves as if the lock could not be taken.
void queue_lock_create();
void queue_lock_close();

// While one lives, every frame its thread queues, releases apart, belongs to
// `owner`. Only around the queuing itself: a modal wait inside it would give
// the owner whatever other windows queue meanwhile.
class Owned_Frames {
public:
    explicit Owned_Frames(Owner owner);
    ~Owned_Frames();
    Owned_Frames(const Owned_Frames&) = delete;
    Owned_Frames& operator=(const Owned_Frames&) = delete;

private:
    Owner outer_;
};

// While one lives, every frame its thread queues, releases apart, belongs to
// one unit of words that a drive takes whole or not at all (a test's
// configuration, its restore). The queue judges a unit's every frame as a
// stopped-only one, and the whole unit on a status requested after it was
// queued. When a fresh status shows the power stage on, what is left of it
// is held aside (held_frames.h) instead of leaving, and goes on, in its
// order, once a fresh status shows it off; meanwhile every other frame goes
// but the later writes of its words and the later frames of its window.
class Frame_Unit {
public:
    Frame_Unit();
    ~Frame_Unit();
    Frame_Unit(const Frame_Unit&) = delete;
    Frame_Unit& operator=(const Frame_Unit&) = delete;
    std::uint32_t id() const { return id_; }

private:
    std::uint32_t id_;
    std::uint32_t outer_;
};

enum class Unit_State : std::uint8_t { gone, going, aside, cut };
// Whether frames of the unit are still queued, and whether held aside; cut
// when the queue was emptied (a stop, a new connection) before all of it went.
Unit_State unit_state(std::uint32_t unit);
// Frames queued and not held aside: what a transfer still has to send, and
// what a window that polls the drive looks at (it polls only while fewer
// than 10 go).
std::uint16_t frames_going();

// Queues msg (or merges it, see Queue_Mode; a write merges only into one of
// the same owner and unit). Returns false when it was discarded: lock not taken, queue
// full, an empty message, or a start or an owned frame (expired_frames.h)
// without full access: decided under the queue's lock, so that such a frame
// queued as the link is lost is either taken out by the loss or refused.
bool queue_put(std::unique_ptr<_Tx_Msg> msg, Queue_Mode mode = Queue_Mode::append);

// The frame to send now: the first frame not held, or poll_frame when there
// is none, with the busy rule and the scope join applied. A stopped-only
// frame, or a unit's, that may not go yet (power_gate.h) waits, and so does
// every frame behind it but a release, which can only stop something. A unit
// held aside waits apart, with what it holds back (Frame_Unit). Null when the lock
// was not taken (or no poll frame is built).
Tx_Frame queue_peek_next();

// After an answer: removes the frame that was sent, found by identity; nothing
// when it is not queued any more (or it is poll_frame).
void queue_drop_head(const Tx_Frame& sent);
// The transmit thread sends another frame before the one it was given: that
// one is not on its way.
void queue_give_back(const Tx_Frame& given);

// Removes every queued 'n' frame with that sub-command; returns the frames
// removed.
std::vector<std::vector<std::uint8_t>> queue_remove_sub(std::uint8_t sub);
// False also when the lock was not taken: a caller that must not take a
// frame for gone looks with queue_for_each.
bool queue_has_sub(std::uint8_t sub);
// Removes every queued frame the predicate picks (the frame on the wire, if
// any, included); returns them.
std::vector<std::vector<std::uint8_t>> queue_remove_if(const std::function<bool(const _Tx_Msg&)>& pick);
// Removes every queued frame of `owner` (the frame on the wire, if any,
// included); returns them.
std::vector<std::vector<std::uint8_t>> queue_withdraw(Owner owner);
// Puts the frames, in their order, before every queued one. Only the
// transmit thread, between two exchanges, so that no frame is on the wire.
// False when the lock was not taken or the queue would overflow.
bool queue_put_first(std::vector<std::unique_ptr<_Tx_Msg>> msgs);
// Frees every queued frame, noting the units it cuts; returns them.
std::vector<std::vector<std::uint8_t>> queue_clear();
// Holds for their drive every queued frame the predicate does not let go,
// marking it held at a loss; returns how many were held before (by an
// earlier loss).
std::uint16_t queue_hold_unless(const std::function<bool(const _Tx_Msg&)>& may_go);
// Lets the frames held `which` way go, in their places; when `waits_from`
// picks one of them, it and every one behind it are held for the power stage
// instead. Returns how many are held so.
std::uint16_t queue_let_held_go(Hold which, const std::function<bool(const _Tx_Msg&)>& waits_from = nullptr);
// Holds aside every queued frame the predicate picks; whether any was.
bool queue_hold_aside(const std::function<bool(const _Tx_Msg&)>& pick);
// Applies `see` to every queued frame, under the lock; false when the lock
// was not taken and nothing was seen.
bool queue_for_each(const std::function<void(const _Tx_Msg&)>& see);

// Frames waiting, held or not; read without the lock.
std::uint16_t queue_count();

// The static status poll and version probe: never queued, never freed by the
// queue; rebuilt by frames.h when the slave address changes.
extern Guarded<Tx_Frame> poll_frame;
extern Guarded<Tx_Frame> probe_frame;
