#pragma once
// A simulated ZEK drive on the far side of a pseudo-terminal.
//
//   SimDrive drive;                        // address 1, data version 7.04, test image
//   open(drive.slave_path().c_str(), ...)  // or hand the path to the link
//   drive.set_busy(true);                  // change what it answers at any time
//   ASSERT_TRUE(drive.wait_for_frames(5, 2s));
//   EXPECT_EQ(drive.frames()[0].bytes, expected);
//
// It reads requests on its own thread, cuts them by their length (or by a
// silence of frame_gap for bytes it cannot make sense of), records every frame
// it received, and answers from its own state: image, status block, version,
// transfer progress, resolver and temperature values, and Modbus register
// reads (function 3). Fault modes make it stay silent, answer late, from
// another address, with a broken CRC, in pieces with pauses, drop a number of
// answers, hold or repeat an old image block or capture poll answer, or be
// unplugged and plugged back.
// With set_baud it takes as long as a real line would, to the microsecond.
// Its thread runs at the link threads' priority where the system allows it,
// so that a busy machine delays its answers no more than the link's waits.
// All members are safe to call from any thread.
#include "platform/thread_priority.h"
#include "sim/sim_scope.h"
#include "sim/sim_wire.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class SimDrive {
public:
    using Bytes = sim_wire::Bytes;
    using Image = sim_wire::Image;
    using Status = sim_wire::Status;
    using Clock = std::chrono::steady_clock;
    using ms = std::chrono::milliseconds;

    struct Frame {
        Bytes bytes;                // as received, CRC included
        Clock::time_point at;       // when its last byte was read
        bool crc_ok() const { return sim_wire::crc_ok(bytes); }
        bool is_n(std::uint8_t sub) const;   // an 'n' frame with this sub-command
    };
    using FramesPredicate = std::function<bool(const std::vector<Frame>&)>;

    explicit SimDrive(std::uint8_t address = 1);
    ~SimDrive();
    SimDrive(const SimDrive&) = delete;
    SimDrive& operator=(const SimDrive&) = delete;

    // The pseudo-terminal the program opens, e.g. "/dev/pts/3".
    const std::string& slave_path() const { return slave_path_; }

    // What the drive holds and answers.
    void set_address(std::uint8_t address);
    void set_version(std::uint8_t version, std::uint8_t release);
    void set_image(const Image& host_image);           // little-endian, as the program keeps it
    Image image() const;                               // with every write applied
    static Image test_image();                         // distinct words, a cam count in range, end marker 0xA5A5
    void set_status(const Status& status);
    Status status() const;
    std::uint16_t coils() const;                       // as last written, bit n = coil n
    void set_busy(bool busy);                          // status word bit 9
    // Switches the power stage on (status word bit 12) once it has answered
    // `count` more 'n' frames of sub-command `sub`: a drive started mid-transfer.
    void power_on_after(std::uint8_t sub, int count);
    // Switches the power stage on once it has answered `count` more Modbus
    // register writes: an enable switch on the machine, the inputs handed back.
    void power_on_after_register_writes(int count);
    void set_status_ext(const std::array<std::uint32_t, 3>& ext);  // sent while bit 11 is set
    // Transfer progress answered to sub-command 7 kind 1. By default it counts
    // 2 per byte received and reaches 2 x total + 2 (+ 1514 for the defaults)
    // with the last chunk; a set value is answered as it is.
    void set_progress(std::optional<std::uint16_t> progress);
    void set_resolver(std::uint32_t value, std::uint8_t code);       // sub-command 7 kind 2
    void set_temperatures(std::uint8_t drive, std::uint8_t motor);   // sub-command 7 kind 3
    // Payload of the printf text answered to a terminal character; by default
    // the format "%c" with the character as its argument.
    void set_terminal_reply(std::optional<Bytes> payload);
    // Scope set-up answer (both values go low byte first) and scripted poll
    // answers: each pushed payload (status byte, 4 status bytes, samples)
    // answers one poll; with none left a poll gets the next status piece only.
    void set_scope_setup(std::uint16_t modulus, std::uint16_t fullscale, std::uint8_t mode);
    void push_scope_answer(const Bytes& payload);
    // The status piece (slot 0 to 6) the next poll answer carries.
    void set_status_slot(std::uint8_t slot);
    // Sample streaming (sim_scope.h): from the next capture configuration on,
    // `samples` samples of the seeded signal; scripted answers go first.
    void stream_scope(std::uint32_t seed, std::uint32_t samples, std::int32_t noise = sim_scope::full_noise);
    sim_scope::StreamStats scope_stream_stats() const;

    // Faults and timing.
    void set_silent(bool silent);                      // hears nothing, answers nothing
    // Answers `count` more word writes (register and parameter writes); the
    // next one it neither takes nor answers, and falls silent as if its cable
    // were pulled then: the loss cuts a write on the wire, however slowly the
    // writes were queued. set_silent(false) brings it back.
    void fall_silent_after_writes(int count);
    // Answers `count` more 'n' frames of sub-command `sub`; the next one it
    // neither takes nor answers, and falls silent: that frame is lost with
    // the link. set_silent(false) brings it back.
    void lose_with_the_link(std::uint8_t sub, int count);
    // The same for the next coil write that switches an input on, or off.
    void lose_coil_on_with_the_link();
    void lose_coil_off_with_the_link();
    void set_answer_delay(ms delay);
    void set_answer_address(std::optional<std::uint8_t> address);  // answers as another drive
    void corrupt_next_crc(int count = 1);
    void drop_next_answers(int count);                 // acts on the request, answer lost
    void set_split(std::size_t piece, ms pause);       // answers go in pieces; 0: whole
    void set_baud(unsigned baud);                      // wire time of 11 bits a byte; 0: none
    void set_frame_gap(ms gap);                        // silence that ends a garbled frame (50 ms)
    // Of the next `blocks` image block answers, the second, fourth, ... go
    // `delay` late.
    void delay_every_second_block(ms delay, int blocks);
    // The next `count` image block answers are each preceded by the previous
    // block answer once more, as a drive that repeats a stale answer.
    void repeat_block_answers(int count);
    // Every n-th answer to a capture poll goes `delay` late; 0: none. In
    // turn: the answers behind it wait (a half-duplex drive busy for a
    // while). Apart: they go on time, and the late one comes among them.
    // Apart, disguised: the late one carries the status slot of the answer
    // made last before it goes, the one the program expects next (as one in
    // seven does by chance). Apart, pairs: the answer after the late one
    // goes `delay` late as well, so it is still held when the first comes.
    enum class Late { in_turn, apart, apart_disguised, apart_pairs };
    void hold_poll_answers(int n, ms delay, Late late = Late::in_turn);
    // The first answer that tells the end of the capture (its buffer
    // overflowed) goes `delay` late, apart: the answers behind it go on time.
    void hold_ending_answer(ms delay);
    // Every n-th answer to a capture poll is preceded by the previous poll
    // answer once more, as a drive that repeats a stale answer: back to back
    // in one write, or `gap` before the true answer; 0: none.
    void repeat_poll_answers(int n, ms gap = ms(0));
    // Every n-th answer to a capture poll asks for a status request (bit 6 of
    // its status byte); 0: none.
    void ask_status_every(int n);
    // The answer to the next 'n' frame of sub-command `sub` waits, its request
    // on the wire, until release_held_answer.
    void hold_next_answer(std::uint8_t sub);
    // The same once it has answered `count` more 'n' frames of sub-command
    // `sub` (plainly, without the poll fault modes).
    void hold_answer_after(std::uint8_t sub, int count);
    void release_held_answer();
    bool holds_answer() const; // caught and not yet released
    void garble_every(int n);                          // every n-th answer has a broken CRC; 0: none
    // Faults on the answers to, and requests of, one 'n' sub-command, counted
    // from the call (the first request after it is 1); n = 0: none; at most
    // `times` times (0: no limit).
    // Every n-th answer goes `delay` late while the drive answers the
    // requests behind it on time (a drive busy with one request).
    void hold_answers_apart(std::uint8_t sub, int n, ms delay, int times = 0);
    // Every n-th request is lost on the line: the drive neither takes nor
    // answers nor records it.
    void lose_requests(std::uint8_t sub, int n, int times = 0);
    // Modbus register writes (function 6): the next one is answered, and a
    // copy of its echo is kept; the first request that writes `value` is
    // lost on the line, and the copy comes as that request would have been
    // answered (an echo copied on the line while a later write waits).
    void echo_copy_for_the_lost_write_of(std::uint16_t value);
    // Every n-th answer has a broken CRC (the drive took the request).
    void garble_answers(std::uint8_t sub, int n);
    // Busy while its power stage comes on: once it has answered `count` more
    // Modbus register writes, its next two status answers go `delay` late
    // (the requests behind them answered on time), the first still showing
    // the power stage off, which is on from then.
    void hold_status_while_powering_on(int count, ms delay);
    // The adapter pulled: the program's side of the port hangs up and the
    // port's path goes away. replug gives a new port (slave_path changes).
    void unplug();
    void replug();

    // Its own timing: how late, on average, an answer left after the moment
    // the emulated wire allowed it, and the CPU time of its thread.
    std::chrono::nanoseconds mean_send_lateness() const;
    double cpu_seconds() const;

    // What it received: every frame, and bytes it could not make sense of as
    // one frame per silence. Predicates run under the drive's lock: they must
    // not call the drive.
    // Called with each request the drive takes, before it answers: a test
    // acts at a chosen point of the exchange. It must not call the drive.
    void on_request(std::function<void(const Bytes&)> hook);
    void set_recording(bool on);                       // a long run by hand records nothing
    std::vector<Frame> frames() const;
    std::size_t frame_count() const; // without copying the frames
    void clear_frames();
    bool wait_for_frames(std::size_t count, ms timeout) const;
    bool wait_for(const FramesPredicate& predicate, ms timeout) const;

private:
    struct Pending {
        Bytes bytes;
        Clock::time_point due;
        bool apart = false; // the answers behind it do not wait for it
    };

    template <class Change>
    void locked(Change change);
    void run();
    void take_bytes(const std::uint8_t* bytes, std::size_t n, Clock::time_point now);
    void cut_frames(Clock::time_point now);
    void end_frame(std::size_t length, Clock::time_point now);
    bool lost_register_write(const Bytes& frame, Clock::time_point now); // under the lock
    std::optional<Bytes> answer_to(const Bytes& request);
    std::optional<Bytes> answer_n(const Bytes& request);
    std::optional<Bytes> answer_register(const Bytes& request);
    Bytes answer_command(std::uint8_t kind);
    Bytes answer_scope_poll();
    Bytes answer_scope_stream(const std::uint8_t* payload, std::size_t n);
    void write_word(std::size_t index, std::size_t size, const std::uint8_t* data);
    void write_wire(std::size_t offset, const std::uint8_t* bytes, std::size_t n);
    void take_chunk(bool first, std::size_t n, bool last, std::uint16_t end_extra);
    void schedule(Bytes answer, std::size_t request_length, Clock::time_point now, bool apart = false);
    void schedule_poll_answer(Bytes answer, const Bytes& request, Clock::time_point now);
    void send_due(Clock::time_point now);
    void disguise_held_poll_answer(Pending& answer);
    void send_released_answer(Clock::time_point now);
    std::optional<Clock::duration> wait_time(Clock::time_point now) const;
    void plug_in();
    void pull_out();

    int master_ = -1;
    int slave_ = -1;          // held open so the master never sees a hang-up
    int wake_[2] = {-1, -1};  // stop signal for the thread
    std::string slave_path_;

    mutable std::mutex mutex_;
    mutable std::condition_variable recorded_;
    std::vector<Frame> frames_;
    bool recording_ = true;
    std::function<void(const Bytes&)> request_hook_;

    std::uint8_t address_;
    std::uint8_t version_ = 7, release_ = 4;
    Image image_;
    Status status_;
    std::array<std::uint32_t, 3> status_ext_ = {0, 0, 0};
    std::uint8_t power_on_function_ = 0; // fn_n with power_on_sub_, or a register write
    std::uint8_t power_on_sub_ = 0;
    int power_on_count_ = 0;
    std::optional<std::uint16_t> progress_set_;
    std::uint16_t received_ = 0, end_extra_ = 0;
    std::uint32_t resolver_ = 0;
    std::uint8_t resolver_code_ = 0;
    std::array<std::uint8_t, 2> temperatures_ = {0, 0};
    std::optional<Bytes> terminal_reply_;
    std::uint16_t scope_modulus_ = 1000, scope_fullscale_ = 0;
    std::uint8_t scope_mode_ = 1;
    std::deque<Bytes> scope_answers_;
    std::uint8_t scope_slot_ = 0;
    std::unique_ptr<sim_scope::ScopeStream> scope_stream_;

    bool silent_ = false;
    int writes_before_silence_ = -1; // word writes still answered; -1: none lost
    std::uint8_t lost_sub_ = 0;
    int lost_after_ = -1; // frames of lost_sub_ still answered; -1: none lost
    bool lose_coil_on_ = false;
    bool lose_coil_off_ = false;
    std::uint16_t coils_ = 0;
    ms delay_{0};
    std::optional<std::uint8_t> answer_address_;
    int corrupt_ = 0, drop_ = 0;
    std::size_t split_piece_ = 0;
    ms split_pause_{0};
    unsigned baud_ = 0;
    ms frame_gap_{50};
    ms late_block_delay_{0};
    int late_blocks_ = 0, repeat_blocks_ = 0, blocks_answered_ = 0;
    int garble_every_ = 0, answers_ = 0;
    Bytes last_block_answer_;
    int hold_polls_ = 0, repeat_polls_ = 0, status_polls_ = 0, polls_answered_ = 0;
    ms hold_poll_delay_{0}, repeat_poll_gap_{0};
    Late hold_poll_late_ = Late::in_turn;
    ms hold_end_delay_{0};
    bool end_held_ = false;
    Bytes last_poll_answer_;
    struct SubFault {
        std::uint8_t sub = 0;
        int every = 0; // 0: none
        int count = 0;
        int left = 0;  // times still to come; 0: no limit
        bool due(const Bytes& frame); // counts a frame of its sub-command
    };
    SubFault held_apart_, lost_requests_, garbled_answers_;
    std::uint16_t lost_register_value_ = 0;
    bool register_echo_to_copy_ = false;
    std::optional<Bytes> register_echo_copy_; // sent when a write of lost_register_value_ is lost
    int powering_on_after_writes_ = 0; // register writes until the status answers are held; 0: none
    ms powering_on_delay_{0};
    ms held_apart_delay_{0};
    int held_sub_ = -1; // -1: no answer to hold
    int held_after_ = 0; // answers of held_sub_ still given before the hold
    std::optional<Bytes> held_answer_;
    std::size_t held_request_length_ = 0;
    bool held_released_ = false;
    Clock::duration lateness_sum_{0};
    std::uint64_t answers_sent_ = 0;

    // Owned by the thread alone.
    Bytes rx_;
    Clock::time_point last_byte_{};
    std::deque<Pending> pending_;

    std::thread thread_;
};
