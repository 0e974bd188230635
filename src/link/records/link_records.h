#pragma once
// The records the receive thread, the transmit thread and the window share.
// Each is made so that no read can tear and no bit change can undo another:
// flag bytes are atomic and changed with fetch_or / fetch_and, the status block
// and the answer values are handed over whole (Guarded), counters are atomic.
#include "link/records/guarded.h"
#include "link/records/window_wake.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// ---- drive status block ----------------------------------------------------

#pragma pack(push, 1)
struct _Stato_Drive {
    std::uint32_t alarms;       // bit n: alarm n + 1 active
    std::uint32_t alarm_kinds;  // bit n: 1 alarm, 0 warning, for alarm n + 1
    std::uint16_t status;       // status_bit below
    std::int16_t speed;         // rpm
    std::int16_t current;       // 0.01 A
    std::int16_t dc_bus;        // V
    std::int16_t axis_ratio;    // 0.001
    std::int16_t pos_turns;
    std::uint16_t pos_in_turn;
    std::uint16_t spare;        // carried, not used
    std::uint8_t raw[2];        // carried unconverted, not used
    std::uint16_t inputs;       // bit n: input I.n
};
#pragma pack(pop)
static_assert(sizeof(_Stato_Drive) == 28);

namespace status_bit {
inline constexpr std::uint16_t outputs = 0x003F;       // O.0..O.5
inline constexpr std::uint16_t alarm = 1u << 6;
inline constexpr std::uint16_t speed_mode = 1u << 8;   // positioner / axis in speed mode
inline constexpr std::uint16_t busy = 1u << 9;         // parameter and block writes held back
inline constexpr std::uint16_t generator = 1u << 10;   // signal generator active
inline constexpr std::uint16_t ext_follows = 1u << 11; // extended status block follows
inline constexpr std::uint16_t power_on = 1u << 12;
}

inline constexpr unsigned status_wire_size = 28;
inline constexpr unsigned monitor_block_size = 18;
inline constexpr unsigned monitor_block_at = 10; // its place inside the status block

using Status_Ext = std::array<std::uint32_t, 3>;

extern Guarded<_Stato_Drive> stato_drive; // writer: receive thread
// Whole status records taken since the start: a window that must act on the
// drive's present state (not one from before a link loss) waits for it to move.
extern std::atomic<std::uint32_t> status_records_in;
extern Guarded<Status_Ext> status_ext;    // writer: receive thread

// Converts a status record received big-endian into host order in place and
// hands the 28 bytes over into destination (always stato_drive).
void status_from_wire(std::uint8_t* record, Guarded<_Stato_Drive>& destination);
// The same for the 18-byte monitor block alone; it replaces bytes 10..27 of
// destination.
void monitor_block_from_wire(std::uint8_t* block, Guarded<_Stato_Drive>& destination);

// ---- link flags --------------------------------------------------------------

// Every flag is shown or acted on by the window: a change wakes it.
class Flag_Byte {
public:
    void set(std::uint8_t bits) { wake_if((byte_.fetch_or(bits) & bits) != bits); }
    void clear(std::uint8_t bits) { wake_if((byte_.fetch_and(static_cast<std::uint8_t>(~bits)) & bits) != 0); }
    void toggle(std::uint8_t bits)
    {
        byte_.fetch_xor(bits);
        wake_if(bits != 0);
    }
    bool test(std::uint8_t bits) const { return (byte_.load() & bits) != 0; }
    std::uint8_t load() const { return byte_.load(); }

private:
    static void wake_if(bool changed)
    {
        if (changed)
            window_changed();
    }

    std::atomic<std::uint8_t> byte_{0};
};

struct _Link_Flags {
    Flag_Byte A, B, C;
};
extern _Link_Flags link_flags;

namespace flag_a {
inline constexpr std::uint8_t link_blink = 1u << 0;        // blink phase of "drive silent"
inline constexpr std::uint8_t offline_to_draw = 1u << 1;
// The image read has started over again and again without ending cleanly:
// the drive's answers cannot be read reliably. Until a read ends or the link stops.
inline constexpr std::uint8_t answers_unreliable = 1u << 2;
inline constexpr std::uint8_t drive_answers = 1u << 3;
inline constexpr std::uint8_t answer_layout = 1u << 4;     // layout for an answering drive drawn
inline constexpr std::uint8_t full_access = 1u << 5;       // data versions equal
inline constexpr std::uint8_t full_layout = 1u << 6;       // full-access layout drawn
inline constexpr std::uint8_t drive_older = 1u << 7;
}
namespace flag_b {
inline constexpr std::uint8_t version_in = 1u << 0;
inline constexpr std::uint8_t alarm_blink = 1u << 1;
inline constexpr std::uint8_t alarm_shown = 1u << 2;
inline constexpr std::uint8_t new_image = 1u << 3;
inline constexpr std::uint8_t image_taken = 1u << 4;       // views hold the live data
inline constexpr std::uint8_t alarm_hist_in = 1u << 5;
inline constexpr std::uint8_t progress_in = 1u << 6;
inline constexpr std::uint8_t status_ext_in = 1u << 7;
}
namespace flag_c {
inline constexpr std::uint8_t scope_configured = 1u << 0;
// The link dropped the capture: a stray answer came, so its samples could not
// be shown to follow each other; the display starts it again.
inline constexpr std::uint8_t capture_dropped = 1u << 1;
// The display started the capture again by itself; shown until the next start.
inline constexpr std::uint8_t capture_restarted = 1u << 2;
}

// ---- gates the request builders test ---------------------------------------

inline constexpr std::uint8_t thread_end = 0;
inline constexpr std::uint8_t thread_stop = 1;
inline constexpr std::uint8_t thread_run = 2;

extern std::atomic<std::uint8_t> tx_state; // the link runs while it is thread_run
extern std::atomic<std::uint8_t> rx_state;
extern std::atomic<bool> port_open;        // set by the serial layer while the port is open

// ---- versions ----------------------------------------------------------------

extern std::atomic<std::uint8_t> drive_version; // from the version answer
extern std::atomic<std::uint8_t> drive_release;
// Times the drive was found answering since the start, its returns after a
// loss included: a window whose ticks may miss a loss that ended between
// two of them sees by the count that the drive was away.
extern std::atomic<std::uint32_t> drive_returns;

struct _Ver_Soft {
    std::uint8_t data_version;
    std::uint8_t release;
    char tag[4];              // product line, copied into file headers
    std::uint8_t tag_len;
    char drive_v2_tag[15];    // tag of version-2 drive files
    char motor_v2_tag[18];    // tag of version-2 motor files
};
inline constexpr _Ver_Soft ver_soft{7, 4, "ZEK", 4, "DRIVE_ZEK_V2.0", "FILE_DAT_MOTOR_BR"};

// ---- block transfer to the drive ---------------------------------------------

inline constexpr unsigned xfer_block_size = 1112;

struct _Xfer_State {
    std::uint16_t total = 0;
    std::uint16_t chunk = 0;        // bytes of the chunk in flight
    std::uint16_t done = 0;         // acknowledged bytes: offset of the next chunk
    std::uint16_t dest = 0;         // destination offset of a cam-table chunk
    std::function<void()> on_done;  // called once by the send window at the end
    std::uint16_t progress = 0;     // reported by the drive
    std::uint32_t progress_answers = 0; // progress answers known to answer their own request
    std::uint16_t progress_end = 0; // 2 * total + 2
    std::array<std::uint8_t, xfer_block_size> block{}; // big-endian words
    std::uint8_t sub = 0;           // the sub-command the transfer writes with
    bool open = false;              // from its start until its end is seen, it is stopped or cut
    bool stopped = false;           // its rest was dropped: the power stage came on
    bool cut = false;               // its rest was dropped: the link was lost
    std::uint16_t size = 0;         // the whole block as started: a stop cuts total short
    bool told = false;              // its stop or cut has been taken to be told
};
// Lock order: a handler that queues the next chunk from inside
// xfer_state.update() takes the queue lock after this one, never the reverse.
extern Guarded<_Xfer_State> xfer_state;
extern std::atomic<std::uint8_t> xfer_started; // 1 once an answer queued the next chunk

// ---- command answer values ---------------------------------------------------

struct _Resolver_Result {
    std::uint32_t value = 0; // 31..24 phase (9 finished), 23..16 pole pairs, 15..0 angle
    std::uint8_t state = 0;  // 2: running normally
    // Written by an answer: a window that clears the record before it asks
    // knows whether the drive answered or the request was dropped.
    bool answered = false;
};
extern Guarded<_Resolver_Result> resolver_result;
extern Guarded<std::array<std::uint8_t, 2>> i2t_temps; // shown as byte + 25

// ---- scope capture ------------------------------------------------------------

// Sample payload bytes received since the capture was configured, modulo the
// drive's modulus: written by the receive thread, sent back with every scope
// poll, set to 0 when the capture configuration is answered.
extern std::atomic<std::uint16_t> capture_ack;

// ---- application record --------------------------------------------------------

struct _DebVx {
    std::string log_path;
    std::atomic<std::uint8_t> rx_stop{0}; // set at shutdown for the receive thread
    std::uint8_t panel_value = 0;
    std::uint16_t editor_value = 500;
};

struct _App {
    std::uint16_t access_state = 0;                  // window thread
    std::array<std::uint8_t, 28> status_pieces{};    // receive thread only
    std::uint32_t rate_tick = 0;                     // window thread
    std::atomic<std::uint16_t> answered_frames{0};   // transmit thread counts, window reads
    std::uint16_t answers_per_second = 0;
    // position-target test
    std::uint32_t test_row = 0;
    std::uint16_t test_entry = 0;
    std::uint16_t test_status = 0;
    std::uint16_t test_status_prev = 0;
    std::uint8_t test_config_applied = 0;
    // timed operation (closing of the position-test window)
    std::uint8_t close_requested = 0;
    std::uint8_t timed_op_running = 0;
    std::uint8_t timed_op_state = 0; // 1: done
    std::uint32_t timed_op_tick = 0;
    _DebVx deb;
};
extern _App app;
