/*
 * Answers framed requests on a pseudo-terminal as a drive would, with settable faults and delays,
 * from a thread of its own. Bytes read in run() gather in rx_ until cut_frames() finds a request;
 * end_frame() then records it, applies the faults and gets the reply from answer_to(), which reads
 * and changes the image. schedule() queues the reply in pending_ with the time it is to leave, and
 * send_due() writes it once that time has come. The image, the settings and the fault counters are
 * shared with the calling threads and guarded by mutex_. rx_ and pending_ have no lock: the thread
 * alone uses them while it runs, and pull_out() clears them after joining it.
 */
#include "sim/sim_drive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <time.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

using namespace sim_wire;

namespace {

constexpr std::size_t max_request = 290;    // longer garbage is cut
// The image's words start at byte 18 and take two bytes each, so word 172 is at byte 362 and word
// 534 at byte 1086.
constexpr std::size_t motor_record_at = 18 + 2 * 172;
constexpr std::size_t history_index_at = 18 + 2 * 534;

// The text comes from errno, so call it straight after the call that failed.
[[noreturn]] void fail(const char* what)
{
    throw std::runtime_error(std::string("simulated drive: ") + what + ": " + std::strerror(errno));
}

// High byte first: 0x12 0x34 gives 0x1234. The caller makes sure that two bytes are there.
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

} // namespace

// Cut-off garbage is recorded too, so the length is checked before any byte is looked at. Six
// bytes are the four before the payload and two of CRC; the CRC itself is not checked here.
bool SimDrive::Frame::is_n(std::uint8_t sub) const
{
    return bytes.size() >= 6 && bytes[1] == fn_n && bytes[3] == sub;
}

SimDrive::SimDrive(std::uint8_t address) : address_(address), image_(test_image())
{
    // Starts the thread, which uses the members, so this belongs in the body, where they have all
    // been initialised.
    plug_in();
}

SimDrive::~SimDrive()
{
    // Does nothing after unplug(), as the thread has been joined by then.
    pull_out();
}

// Opens the terminal pair and the wake pipe, then starts the thread last, since run() uses the
// descriptors at once. The path may differ each time, so slave_path() has to be asked again after
// replug().
void SimDrive::plug_in()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        fail("no pseudo-terminal");
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0)
        fail("no pseudo-terminal name");
    slave_path_ = name;
    // Held open by the drive itself: on Linux the master reports a hang-up once the last slave
    // descriptor is closed, so a program closing its port would otherwise look like a broken line
    // to run().
    slave_ = open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0)
        fail("cannot open the pseudo-terminal");
    // Raw, so that no echo or line editing touches the bytes before the program sets its own mode.
    termios tio{};
    tcgetattr(slave_, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave_, TCSANOW, &tio);
    // With a full buffer write() then fails at once instead of blocking the thread; send_due()
    // relies on that.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Only pull_out() writes to this pipe; it ends a ppoll() that may have no time limit.
    if (pipe(wake_) != 0)
        fail("no pipe");
    // At the link threads' priority (where the system allows it): a drive
    // keeps its answer times on a busy machine, and the line's time-outs,
    // which no test stretches, stay the link's to keep.
    thread_ = std::thread([this] {
        set_thread_priority(current_thread_id(), ThreadPriority::time_critical);
        run();
    });
}

// Ends the thread and drops received bytes and queued answers. The image, the settings and an
// answer held by hold_next_answer() survive until replug().
void SimDrive::pull_out()
{
    // A joinable thread is the mark for plugged in, here and in replug(), which makes a second
    // call of either harmless.
    if (!thread_.joinable())
        return;
    const std::uint8_t stop = 1;
    // A signal may interrupt the write, and without the byte join() could wait for ever. run()
    // never reads it; the pipe being readable is enough.
    while (write(wake_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    // Join before closing, or the thread could still poll or write a descriptor number that the
    // system has already given to another file.
    thread_.join();
    for (int* fd : {&wake_[0], &wake_[1], &slave_, &master_}) {
        close(*fd);
        *fd = -1;
    }
    rx_.clear();
    pending_.clear();
}

void SimDrive::unplug() { pull_out(); }
void SimDrive::replug()
{
    if (!thread_.joinable())
        plug_in();
}

SimDrive::Image SimDrive::test_image()
{
    Image image{};
    // The first 18 bytes are 0x10 to 0x21; the 546 words after them end at byte 1109.
    for (std::size_t i = 0; i < 18; ++i)
        image[i] = static_cast<std::uint8_t>(0x10 + i);
    for (std::size_t n = 0; n < 546; ++n) {
        // An odd multiplier keeps every word distinct, so a misplaced block shows.
        const auto word = static_cast<std::uint16_t>(n * 0x9E37u + 0x1234u);
        // Words lie low byte first in the image: word 0 is 0x1234, stored as 0x34 0x12, and word 1
        // is 0xB06B, stored as 0x6B 0xB0.
        image[18 + 2 * n] = static_cast<std::uint8_t>(word & 0xFF);
        image[19 + 2 * n] = static_cast<std::uint8_t>(word >> 8);
    }
    // The cam table's point count (word 237) within 16..256, as a drive keeps
    // it; 200 is no other word's value.
    constexpr std::size_t cam_count_at = 18 + 2 * 237;
    image[cam_count_at] = 200;
    image[cam_count_at + 1] = 0;
    image[1110] = image[1111] = 0xA5;
    return image;
}

// ---- settings ---------------------------------------------------------------

template <class Change>
void SimDrive::locked(Change change)
{
    // The change runs with the mutex held, and std::mutex is not recursive, so it must not call a
    // member that locks again.
    const std::lock_guard<std::mutex> lock(mutex_);
    change();
}

void SimDrive::set_address(std::uint8_t address) { locked([&] { address_ = address; }); }
void SimDrive::set_version(std::uint8_t version, std::uint8_t release) { locked([&] { version_ = version; release_ = release; }); }
void SimDrive::set_image(const Image& host_image) { locked([&] { image_ = host_image; }); }
void SimDrive::set_status(const Status& status) { locked([&] { status_ = status; }); }
// The count-th request with this sub-command sets bit 0x1000 of the status word. end_frame() does
// so after building the answer, so with sub 2 and count 1 the first status answer still has the
// old word and the second the new one. A count of 0 arms nothing.
void SimDrive::power_on_after(std::uint8_t sub, int count)
{
    locked([&] {
        power_on_function_ = fn_n;
        power_on_sub_ = sub;
        power_on_count_ = count;
    });
}

// Uses the same counter as power_on_after(), so the later call of the two replaces the earlier.
void SimDrive::power_on_after_register_writes(int count)
{
    locked([&] {
        power_on_function_ = fn_write_register;
        power_on_count_ = count;
    });
}

void SimDrive::set_busy(bool busy)
{
    locked([&] {
        status_.status_word = static_cast<std::uint16_t>(busy ? status_.status_word | 0x0200
                                                              : status_.status_word & ~0x0200);
    });
}
// These values are sent only while the status word has bit 0x0800 set.
void SimDrive::set_status_ext(const std::array<std::uint32_t, 3>& ext) { locked([&] { status_ext_ = ext; }); }
// Without a value the progress is worked out from the chunks received, see take_chunk().
void SimDrive::set_progress(std::optional<std::uint16_t> progress) { locked([&] { progress_set_ = progress; }); }
void SimDrive::set_resolver(std::uint32_t value, std::uint8_t code) { locked([&] { resolver_ = value; resolver_code_ = code; }); }
void SimDrive::set_temperatures(std::uint8_t drive, std::uint8_t motor) { locked([&] { temperatures_ = {drive, motor}; }); }
void SimDrive::set_terminal_reply(std::optional<Bytes> payload) { locked([&] { terminal_reply_ = std::move(payload); }); }
void SimDrive::set_scope_setup(std::uint16_t modulus, std::uint16_t fullscale, std::uint8_t mode)
{
    locked([&] { scope_modulus_ = modulus; scope_fullscale_ = fullscale; scope_mode_ = mode; });
}
// Each queued payload answers one capture poll, oldest first, and goes before both the sample
// stream and the status slots.
void SimDrive::push_scope_answer(const Bytes& payload) { locked([&] { scope_answers_.push_back(payload); }); }
void SimDrive::set_status_slot(std::uint8_t slot) { locked([&] { scope_slot_ = static_cast<std::uint8_t>(slot % 7); }); }
void SimDrive::set_silent(bool silent) { locked([&] { silent_ = silent; }); }
// That many writes are still answered and the next one meets silence: with 2, the third write gets
// no answer. A negative count turns this off.
void SimDrive::fall_silent_after_writes(int count) { locked([&] { writes_before_silence_ = count; }); }
// Counts like fall_silent_after_writes(), but for requests with one sub-command; 0 loses the
// answer to the next one.
void SimDrive::lose_with_the_link(std::uint8_t sub, int count)
{
    locked([&] {
        lost_sub_ = sub;
        lost_after_ = count;
    });
}
void SimDrive::lose_coil_on_with_the_link() { locked([&] { lose_coil_on_ = true; }); }
void SimDrive::lose_coil_off_with_the_link() { locked([&] { lose_coil_off_ = true; }); }
void SimDrive::set_answer_delay(ms delay) { locked([&] { delay_ = delay; }); }
void SimDrive::set_answer_address(std::optional<std::uint8_t> address) { locked([&] { answer_address_ = address; }); }
void SimDrive::corrupt_next_crc(int count) { locked([&] { corrupt_ = count; }); }
void SimDrive::drop_next_answers(int count) { locked([&] { drop_ = count; }); }
// A piece of 0 sends each answer whole.
void SimDrive::set_split(std::size_t piece, ms pause) { locked([&] { split_piece_ = piece; split_pause_ = pause; }); }
void SimDrive::set_baud(unsigned baud) { locked([&] { baud_ = baud; }); }
void SimDrive::set_frame_gap(ms gap) { locked([&] { frame_gap_ = gap; }); }
// The count covers the punctual answers too: with 4 blocks, the second and the fourth are late and
// the first and third are not.
void SimDrive::delay_every_second_block(ms delay, int blocks)
{
    locked([&] { late_block_delay_ = delay; late_blocks_ = blocks; blocks_answered_ = 0; });
}
void SimDrive::repeat_block_answers(int count) { locked([&] { repeat_blocks_ = count; }); }
// Every n-th poll from this call on is late. The poll counter is shared with repeat_poll_answers()
// and ask_status_every(), and each of the three calls restarts it for the others as well.
void SimDrive::hold_poll_answers(int n, ms delay, Late late)
{
    locked([&] {
        hold_polls_ = n;
        hold_poll_delay_ = delay;
        hold_poll_late_ = late;
        polls_answered_ = 0;
    });
}
// Delays one answer only, the next that carries the end bit; calling this again arms it anew.
void SimDrive::hold_ending_answer(ms delay)
{
    locked([&] { hold_end_delay_ = delay; end_held_ = false; });
}
void SimDrive::repeat_poll_answers(int n, ms gap)
{
    locked([&] { repeat_polls_ = n; repeat_poll_gap_ = gap; polls_answered_ = 0; });
}
void SimDrive::ask_status_every(int n) { locked([&] { status_polls_ = n; polls_answered_ = 0; }); }
void SimDrive::hold_next_answer(std::uint8_t sub) { hold_answer_after(sub, 0); }
// Lets count answers pass and keeps the next until release_held_answer(). Any earlier release is
// forgotten here, so arm first and release afterwards.
void SimDrive::hold_answer_after(std::uint8_t sub, int count)
{
    locked([&] { held_sub_ = sub; held_after_ = count; held_released_ = false; });
}
// A release that comes before the request stands: the answer then leaves in the same pass of run()
// that would have held it.
void SimDrive::release_held_answer() { locked([&] { held_released_ = true; }); }
bool SimDrive::holds_answer() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return held_answer_.has_value() && !held_released_;
}
void SimDrive::garble_every(int n) { locked([&] { garble_every_ = n; answers_ = 0; }); }
// Delays every n-th answer to this sub-command, times in all, or without end if times is 0. Later
// answers may overtake a delayed one.
void SimDrive::hold_answers_apart(std::uint8_t sub, int n, ms delay, int times)
{
    locked([&] { held_apart_ = {sub, n, 0, times}; held_apart_delay_ = delay; });
}
void SimDrive::lose_requests(std::uint8_t sub, int n, int times)
{
    locked([&] { lost_requests_ = {sub, n, 0, times}; });
}
// Keeps a copy of the next register write's answer. The first later write of this value is then
// dropped and gets that old copy in place of its own echo.
void SimDrive::echo_copy_for_the_lost_write_of(std::uint16_t value)
{
    locked([&] {
        lost_register_value_ = value;
        register_echo_to_copy_ = true;
        register_echo_copy_.reset();
    });
}
void SimDrive::garble_answers(std::uint8_t sub, int n) { locked([&] { garbled_answers_ = {sub, n, 0, 0}; }); }
// The count-th register write makes the next two status answers late; end_frame() arranges this
// together with the power-on bit.
void SimDrive::hold_status_while_powering_on(int count, ms delay)
{
    locked([&] { powering_on_after_writes_ = count; powering_on_delay_ = delay; });
}

bool SimDrive::lost_register_write(const Bytes& frame, Clock::time_point now)
{
    // Eight bytes are address, function, register, value and CRC; the value is at bytes 4 and 5,
    // high byte first. The caller has checked the CRC.
    if (!register_echo_copy_ || frame.size() != 8 || frame[1] != fn_write_register
        || (frame[4] << 8 | frame[5]) != lost_register_value_)
        return false;
    schedule(std::move(*register_echo_copy_), frame.size(), now);
    // Dropping the copy ends the fault, so a retry of the same write gets through.
    register_echo_copy_.reset();
    return true;
}

// Counts as it asks, so call it once per request. With every 3 and left 2 it is true for the third
// and the sixth matching request and then switches itself off; a left of 0 at the start means no
// end.
bool SimDrive::SubFault::due(const Bytes& frame)
{
    if (every <= 0 || frame.size() < 6 || frame[1] != fn_n || frame[3] != sub || ++count % every != 0)
        return false;
    if (left > 0 && --left == 0)
        every = 0; // the last time
    return true;
}

void SimDrive::set_recording(bool on) { locked([&] { recording_ = on; }); }
void SimDrive::on_request(std::function<void(const Bytes&)> hook) { locked([&] { request_hook_ = std::move(hook); }); }
void SimDrive::clear_frames() { locked([&] { frames_.clear(); }); }


SimDrive::Image SimDrive::image() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return image_;
}

std::chrono::nanoseconds SimDrive::mean_send_lateness() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // Counts writes to the line, not answers: one that set_split() cuts in three counts three
    // times.
    return answers_sent_ == 0 ? std::chrono::nanoseconds{0}
                              : std::chrono::duration_cast<std::chrono::nanoseconds>(lateness_sum_)
                                    / static_cast<long>(answers_sent_);
}

// Reads the CPU clock of the current thread, so the figure starts again at zero after a replug()
// and is 0 while unplugged.
double SimDrive::cpu_seconds() const
{
    clockid_t clock{};
    timespec t{};
    if (!thread_.joinable() || pthread_getcpuclockid(const_cast<std::thread&>(thread_).native_handle(), &clock) != 0
        || clock_gettime(clock, &t) != 0)
        return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

SimDrive::Status SimDrive::status() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

std::uint16_t SimDrive::coils() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return coils_;
}

std::vector<SimDrive::Frame> SimDrive::frames() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
}

std::size_t SimDrive::frame_count() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return frames_.size();
}

// The predicate runs with the mutex held and must not call members that lock, such as
// frame_count(). It is tested before any waiting, and a time-out returns its last result. With
// recording off no frame is ever added.
bool SimDrive::wait_for(const FramesPredicate& predicate, ms timeout) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return recorded_.wait_for(lock, timeout, [&] { return predicate(frames_); });
}

bool SimDrive::wait_for_frames(std::size_t count, ms timeout) const
{
    return wait_for([count](const std::vector<Frame>& f) { return f.size() >= count; }, timeout);
}

// ---- the thread -------------------------------------------------------------

void SimDrive::run()
{
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // ppoll to the nanosecond: poll() would round every due time up to
        // the next millisecond and the wire time with it.
        const auto wait = wait_time(Clock::now());
        timespec limit{};
        // Nothing pending means no limit at all. Otherwise the time is split for ppoll(): 1.5 ms
        // becomes 0 s and 1,500,000 ns.
        if (wait) {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*wait).count();
            limit = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        }
        const int ready = ppoll(fds, 2, wait ? &limit : nullptr, nullptr);
        if (ready < 0 && errno != EINTR)
            return;
        // Looked at before the terminal, so that stopping does not wait for answers still queued.
        if (fds[1].revents != 0)
            return;
        const auto now = Clock::now();
        if (fds[0].revents & POLLIN) {
            std::uint8_t bytes[512];
            const auto n = read(master_, bytes, sizeof bytes);
            if (n > 0)
                take_bytes(bytes, static_cast<std::size_t>(n), now);
        }
        // Needed without new bytes too: this is where silence on the line ends an incomplete
        // frame.
        cut_frames(now);
        // The time is taken afresh, so an answer that fell due while the requests were handled
        // leaves in this pass.
        send_released_answer(Clock::now());
        send_due(Clock::now());
    }
}

std::optional<SimDrive::Clock::duration> SimDrive::wait_time(Clock::time_point now) const
{
    std::optional<Clock::time_point> next;
    // schedule() keeps the queue sorted by due time, so the first entry is the next to leave.
    if (!pending_.empty())
        next = pending_.front().due;
    if (!rx_.empty()) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto gap_end = last_byte_ + frame_gap_;
        next = next ? std::min(*next, gap_end) : gap_end;
    }
    {
        // A held answer is looked at every millisecond until it is released.
        const std::lock_guard<std::mutex> lock(mutex_);
        if (held_answer_)
            next = next ? std::min(*next, now + ms(1)) : now + ms(1);
    }
    if (!next)
        return std::nullopt;
    // An overdue answer would give a negative time, which ppoll() refuses, so it becomes zero. The
    // 60 s limit only costs an idle pass.
    return std::clamp<Clock::duration>(*next - now, Clock::duration::zero(), std::chrono::seconds(60));
}

void SimDrive::take_bytes(const std::uint8_t* bytes, std::size_t n, Clock::time_point now)
{
    cut_frames(now);   // bytes after a silence start a new frame
    rx_.insert(rx_.end(), bytes, bytes + n);
    // Must come between the two cuts: set earlier it would hide the silence before these bytes,
    // set later that silence would cut the new bytes apart.
    last_byte_ = now;
    cut_frames(now);
}

void SimDrive::cut_frames(Clock::time_point now)
{
    while (!rx_.empty()) {
        const auto length = request_length(rx_);
        // Loops on, as one read may bring several requests. A length of 0, or one beyond the bytes
        // here, leaves them waiting for more.
        if (length != 0 && rx_.size() >= length) {
            end_frame(length, now);
            continue;
        }
        ms gap;
        {
            // Locked for the copy only, because end_frame() takes the same mutex.
            const std::lock_guard<std::mutex> lock(mutex_);
            gap = frame_gap_;
        }
        // After the gap, or when too much has gathered, everything left becomes one frame. It is
        // recorded like any other, but answer_to() leaves it unanswered if its CRC is wrong.
        if (rx_.size() >= max_request || now - last_byte_ >= gap)
            end_frame(rx_.size(), now);
        return;
    }
}

void SimDrive::end_frame(std::size_t length, Clock::time_point now)
{
    Bytes frame(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(length));
    rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(length));
    {
        // Held to the end of the block, so that a test sees a request's record and its effects
        // together. The order inside matters: losses first, then the switches to silence, then the
        // answer.
        const std::lock_guard<std::mutex> lock(mutex_);
        if (crc_ok(frame) && (lost_requests_.due(frame) || lost_register_write(frame, now)))
            return; // lost on the line: the drive never saw it
        if (recording_)
            frames_.push_back({frame, now});
        // Runs on the drive's thread with the mutex held, so the hook must not call members that
        // lock; the answer waits until it returns.
        if (request_hook_)
            request_hook_(frame);
        // The counter moves only for matching requests. It ends at -1, which disarms it, and as
        // the answer is built further down, this very request already gets none.
        if (lost_after_ >= 0 && frame.size() > 3 && frame[1] == fn_n && frame[3] == lost_sub_ && lost_after_-- == 0)
            silent_ = true;
        // A write it would take, were it not silent.
        const bool word_write = frame.size() > 3 && crc_ok(frame) && frame[0] == address_
            && (frame[1] == fn_write_register || (frame[1] == fn_n && frame[3] == 4));
        if (word_write && writes_before_silence_ >= 0 && writes_before_silence_-- == 0)
            silent_ = true;
        const bool coil_write = frame.size() == 8 && frame[1] == fn_write_coil;
        if (coil_write && (frame[4] != 0 ? lose_coil_on_ : lose_coil_off_)) {
            // Either switch firing clears both.
            lose_coil_on_ = lose_coil_off_ = false;
            silent_ = true;
        }
        // The answer is built now, however late it leaves, so a delayed status shows the drive as
        // it was when the request came.
        if (auto answer = answer_to(frame)) {
            if (register_echo_to_copy_ && frame[1] == fn_write_register) {
                register_echo_to_copy_ = false;
                register_echo_copy_ = *answer;
            }
            const bool block = frame.size() >= 6 && frame[1] == fn_n && frame[3] == 3;
            // The copy is still that of the block before, so the old answer goes out ahead of the
            // new one. For the first block there is nothing to repeat, yet it uses up one of the
            // count.
            if (block && repeat_blocks_ > 0) {
                --repeat_blocks_;
                if (!last_block_answer_.empty())
                    schedule(last_block_answer_, frame.size(), now);
            }
            if (block)
                last_block_answer_ = *answer;
            auto at = now;
            if (block && late_blocks_ > 0) {
                --late_blocks_;
                if (++blocks_answered_ % 2 == 0)
                    at += late_block_delay_;
            }
            // Capture polls have fault modes of their own, unless a poll answer is the one to be
            // held.
            if (frame.size() >= 6 && frame[1] == fn_n && frame[3] == 11 && held_sub_ != 11) {
                schedule_poll_answer(std::move(*answer), frame, at);
            } else if (held_sub_ >= 0 && frame.size() >= 6 && frame[1] == fn_n && frame[3] == held_sub_
                       && held_after_-- > 0) {
                schedule(std::move(*answer), frame.size(), at);
            } else if (held_sub_ >= 0 && frame.size() >= 6 && frame[1] == fn_n && frame[3] == held_sub_) {
                // Disarmed at once, so that one answer is held and the next of the same kind
                // passes.
                held_sub_ = -1;
                held_answer_ = std::move(*answer);
                // Kept because schedule() needs the request's length for the wire time at the
                // release.
                held_request_length_ = frame.size();
            } else if (held_apart_.due(frame)) {
                schedule(std::move(*answer), frame.size(), at + held_apart_delay_, true);
            } else {
                if (garbled_answers_.due(frame))
                    answer->back() ^= 0x5A;
                schedule(std::move(*answer), frame.size(), at);
            }
        }
        const bool register_write = frame.size() > 3 && frame[1] == fn_write_register && crc_ok(frame);
        if (register_write && powering_on_after_writes_ > 0 && --powering_on_after_writes_ == 0) {
            // Sub-command 2, every request, two times. Both status answers are late; the first is
            // built before the bit below is set and the second after it, so the old status and
            // then the new one arrive late.
            held_apart_ = {2, 1, 0, 2};
            held_apart_delay_ = powering_on_delay_;
            power_on_function_ = fn_n;
            power_on_sub_ = 2;
            power_on_count_ = 1;
        }
        // Comes after the answer, so the request that completes the count is still answered with
        // the old status.
        if (power_on_count_ > 0 && frame.size() > 3 && frame[1] == power_on_function_
            && (frame[1] != fn_n || frame[3] == power_on_sub_) && --power_on_count_ == 0)
            status_.status_word |= 0x1000;
    }
    // Told after the mutex is free, so that a waiting test does not wake only to block on it.
    recorded_.notify_all();
}

void SimDrive::schedule(Bytes answer, std::size_t request_length, Clock::time_point now, bool apart)
{
    auto wire = [this](std::size_t bytes) {
        // 11 bit times a byte: at 9600 baud an 8-byte request and its 8-byte echo take 18,333
        // microseconds. A baud of 0 means no wire time.
        return std::chrono::microseconds(baud_ == 0 ? 0 : bytes * 11 * 1'000'000ull / baud_);
    };
    // A pseudo-terminal delivers a request at once, so the time it would have spent on the wire is
    // added here along with the answer's own.
    auto due = now + delay_ + wire(request_length + answer.size());
    // One line: answers go in turn, each after the one before it has left,
    // but for one held apart.
    const auto in_turn = std::find_if(pending_.rbegin(), pending_.rend(), [](const Pending& p) { return !p.apart; });
    // At 9600 baud an 8-byte answer takes 9,166 microseconds, so it leaves at least that long
    // after the last one in turn. Answers held apart neither wait for others nor make others wait.
    if (!apart && in_turn != pending_.rend())
        due = std::max(due, in_turn->due + wire(answer.size()));
    const auto piece = split_piece_ == 0 ? answer.size() : split_piece_;
    // Eight bytes in pieces of 3 leave as 3, 3 and 2, a pause apart.
    for (std::size_t at = 0; at < answer.size(); at += piece, due += split_pause_) {
        const auto end = std::min(answer.size(), at + piece);
        Pending next{Bytes(answer.begin() + static_cast<std::ptrdiff_t>(at),
                           answer.begin() + static_cast<std::ptrdiff_t>(end)),
                     due, apart};
        // Inserted before the first entry that is due later, so equal times keep their order and
        // the pieces of one answer stay in sequence even without a pause.
        const auto later = std::find_if(pending_.begin(), pending_.end(), [due](const Pending& p) { return p.due > due; });
        pending_.insert(later, std::move(next));
    }
}

// Under the lock: the fault modes of the capture polls.
void SimDrive::schedule_poll_answer(Bytes answer, const Bytes& request, Clock::time_point at)
{
    // Counted before the tests below, so that n = 3 means the third poll, the sixth and so on.
    ++polls_answered_;
    auto every = [this](int n) { return n > 0 && polls_answered_ % n == 0; };
    if (every(status_polls_)) {
        // Byte 4 is the first of the payload, so the CRC no longer fits and is replaced.
        answer[4] |= 0x40;
        answer.resize(answer.size() - 2);
        append_crc(answer);
    }
    // Saved before it is overwritten, as the repeat must be the answer to the poll before this
    // one.
    const Bytes stale = last_poll_answer_;
    last_poll_answer_ = answer;
    if (every(repeat_polls_) && !stale.empty()) {
        if (repeat_poll_gap_ == ms(0)) {
            answer.insert(answer.begin(), stale.begin(), stale.end()); // one write
        } else {
            schedule(stale, request.size(), at);
            at += repeat_poll_gap_;
        }
    }
    // The poll right after each n-th is late as well: with 5, polls 5 and 6, then 10 and 11. Poll
    // 1 is left out, since 0 is divisible by n too.
    const bool second_of_pair = hold_poll_late_ == Late::apart_pairs && hold_polls_ > 0 && polls_answered_ > 1
                             && (polls_answered_ - 1) % hold_polls_ == 0;
    // Bit 0x10 of the first payload byte marks the ending answer. It is sent apart, so answers to
    // later polls can arrive before it.
    const bool ends = hold_end_delay_ > ms(0) && !end_held_ && answer.size() > 4 && (answer[4] & 0x10) != 0;
    end_held_ = end_held_ || ends;
    if (ends) {
        schedule(std::move(answer), request.size(), at + hold_end_delay_, true);
        return;
    }
    const bool held = every(hold_polls_) || second_of_pair;
    schedule(std::move(answer), request.size(), held ? at + hold_poll_delay_ : at,
             held && hold_poll_late_ != Late::in_turn);
}

void SimDrive::send_released_answer(Clock::time_point now)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!held_answer_ || !held_released_)
        return;
    // The answer delay and the wire time run from the release, not from the request.
    schedule(std::move(*held_answer_), held_request_length_, now);
    held_answer_.reset();
    held_released_ = false;
}

// Called as the answer leaves and not when it is queued, because scope_slot_ moves on with the
// polls answered meanwhile. It takes the mutex itself, so call it without.
void SimDrive::disguise_held_poll_answer(Pending& answer)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    Bytes& b = answer.bytes;
    if (!answer.apart || hold_poll_late_ != Late::apart_disguised || b.size() < 7 || b[1] != fn_n || b[3] != 11)
        return;
    // Gives the answer the number of the slot handed out last, the one before scope_slot_: 3 gives
    // 2, and 0 gives 6. The upper four bits stay.
    b[4] = static_cast<std::uint8_t>((b[4] & 0xF0) | (scope_slot_ + 6) % 7);
    b.resize(b.size() - 2);
    append_crc(b);
}

void SimDrive::send_due(Clock::time_point now)
{
    while (!pending_.empty() && pending_.front().due <= now) {
        disguise_held_poll_answer(pending_.front());
        const auto& bytes = pending_.front().bytes;
        // Nobody reading and the buffer full: the rest is lost, as on a cut cable.
        std::size_t sent = 0;
        // write() may take only part of the bytes, so the rest is tried again, as after a signal.
        while (sent < bytes.size()) {
            const auto n = write(master_, bytes.data() + sent, bytes.size() - sent);
            if (n <= 0 && errno != EINTR)
                break;
            if (n > 0)
                sent += static_cast<std::size_t>(n);
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Measured against the start of this sending pass, so the time spent in write() is not
            // included.
            lateness_sum_ += now - pending_.front().due;
            ++answers_sent_;
        }
        pending_.pop_front();
    }
}

// ---- answers (under the lock) -----------------------------------------------

std::optional<SimDrive::Bytes> SimDrive::answer_to(const Bytes& request)
{
    // No answer at all is the reply to a wrong CRC or another address; neither changes the image.
    if (silent_ || !crc_ok(request) || request[0] != address_)
        return std::nullopt;
    auto answer = request[1] == fn_n ? answer_n(request) : answer_register(request);
    if (!answer)
        return std::nullopt;
    // The request has been carried out by now and only its answer is missing, so a repeated write
    // finds its value already stored.
    if (drop_ > 0) {
        --drop_;
        return std::nullopt;
    }
    if (answer_address_) {
        (*answer)[0] = *answer_address_;
        // The CRC covers the address, so it is made anew; the answer is then sound but for coming
        // from another drive.
        answer->resize(answer->size() - 2);
        append_crc(*answer);
    }
    // Worked out before the test, so that answers spoiled by corrupt_ count towards every n-th
    // too.
    const bool garble = garble_every_ > 0 && ++answers_ % garble_every_ == 0;
    if (corrupt_ > 0 || garble) {
        corrupt_ -= corrupt_ > 0 ? 1 : 0;
        answer->back() ^= 0x5A;
    }
    return answer;
}

std::optional<SimDrive::Bytes> SimDrive::answer_register(const Bytes& request)
{
    if (request[1] == fn_read_registers) {
        const std::uint16_t first = be16(&request[2]);
        const std::uint16_t count = be16(&request[4]);
        // 125 registers are 250 bytes, which still fits the one-byte length in the answer.
        if (count == 0 || count > 125)
            return std::nullopt;
        Bytes answer = {address_, fn_read_registers, static_cast<std::uint8_t>(2 * count)};
        for (std::uint16_t i = 0; i < count; ++i) {
            const int word = register_to_word(static_cast<std::uint16_t>(first + i));
            // A register that stands for no word reads as 0 instead of failing the whole request.
            put_u16(answer, word < 0 ? 0 : static_cast<std::uint16_t>(image_[19 + 2 * word] << 8 | image_[18 + 2 * word]));
        }
        append_crc(answer);
        return answer;
    }
    if (request[1] == fn_write_register) {
        const int word = register_to_word(be16(&request[2]));
        // A write to a register without a word changes nothing but is still echoed. The high byte
        // comes first in the request and second in the image.
        if (word >= 0) {
            image_[18 + 2 * word] = request[5];
            image_[19 + 2 * word] = request[4];
        }
    } else if (request[1] == fn_write_coil) {
        const std::uint16_t coil = be16(&request[2]);
        // Coil 3 on sets bit 3, which is 8. Coils from 16 up do not exist here; they are echoed
        // and otherwise ignored.
        if (coil < 16)
            coils_ = static_cast<std::uint16_t>(request[4] != 0 ? coils_ | 1u << coil : coils_ & ~(1u << coil));
    } else {
        return std::nullopt;
    }
    return request;   // both are answered by their echo
}

std::optional<SimDrive::Bytes> SimDrive::answer_n(const Bytes& request)
{
    if (request.size() < 6)   // no room for a sub-command
        return std::nullopt;
    const std::uint8_t sub = request[3];
    const std::uint8_t* p = request.data() + 4;
    // Four bytes come before the payload and two of CRC after it. Each case checks this length
    // before it reads p.
    const std::size_t np = request.size() - 6;
    const Bytes ack = n_frame(address_, sub, {});
    switch (sub) {
    case 1: {
        if (np < 1)
            return std::nullopt;
        Bytes text = terminal_reply_.value_or(Bytes{'%', 'c', 0});
        if (!terminal_reply_)
            put_u32(text, p[0]);
        return n_frame(address_, sub, text);
    }
    case 2: {
        Bytes status = status_to_wire(status_);
        if (status_.status_word & 0x0800)
            for (const auto v : status_ext_)
                put_u32(status, v);
        return n_frame(address_, sub, status);
    }
    case 3: {
        if (np < 3)
            return std::nullopt;
        const Image wire = image_to_wire(image_);
        // The request gives an offset and a one-byte length. A block running over the end is cut
        // short, and an offset beyond the end gives an empty one.
        const std::size_t from = std::min<std::size_t>(be16(p), image_size);
        const std::size_t to = std::min<std::size_t>(from + p[2], image_size);
        return n_frame(address_, sub, Bytes(wire.begin() + from, wire.begin() + to));
    }
    case 4:
    case 13:   // a write with a scope acknowledgement riding along
        // Two bytes of index, two of size and four of data, which have to be there even for a
        // two-byte write.
        if (np < 8)
            return std::nullopt;
        write_word(be16(p), be16(p + 2), p + 4);
        return ack;
    case 5: {
        // Sixteen bytes from byte 2 on and the low byte of the index word, 17 in all.
        Bytes history(image_.begin() + 2, image_.begin() + 18);
        history.push_back(image_[history_index_at]);
        return n_frame(address_, sub, history);
    }
    case 6:
    case 19:
        // A head of two bytes of offset, a length and a flag for the last chunk, then the data.
        // The length is checked first, so that p[2] can be read.
        if (np < 4 || np < 4u + p[2])
            return std::nullopt;
        write_wire(18 + be16(p), p + 4, p[2]);
        // Offset 0 marks the first chunk here.
        take_chunk(be16(p) == 0, p[2], p[3] != 0, sub == 19 ? 1514 : 2);
        return ack;
    case 18:
        if (np < 4 || np < 4u + p[2])
            return std::nullopt;
        write_wire(18 + be16(p), p + 4, p[2]);
        // This form flags the first chunk itself, with bit 4, so a transfer may start at any
        // offset; bit 2 marks the last.
        take_chunk(p[3] & 4, p[2], p[3] & 2, 2);
        return ack;
    case 7:
        if (np < 1)
            return std::nullopt;
        return n_frame(address_, sub, answer_command(p[0]));
    case 8:
        if (np < 1)
            return std::nullopt;
        if (p[0] == 2) {   // clear the alarm history
            std::fill(image_.begin() + 2, image_.begin() + 18, 0);
            image_[history_index_at] = image_[history_index_at + 1] = 0;
        }
        return ack;
    case 9:
        write_wire(motor_record_at, p, std::min<std::size_t>(np, 30));
        // The record comes in one piece, so it is the first and the last chunk at once.
        take_chunk(true, np, true, 2);
        return ack;
    case 10:
        return n_frame(address_, sub, {version_, release_});
    case 11:
        if (scope_stream_ && scope_answers_.empty())
            return n_frame(address_, sub, answer_scope_stream(p, np));
        return n_frame(address_, sub, answer_scope_poll());
    case 12:
        if (scope_stream_ && np >= 5)
            scope_stream_->configure(p[4], scope_modulus_, Clock::now());
        return n_frame(address_, sub,
                       {static_cast<std::uint8_t>(scope_modulus_ & 0xFF), static_cast<std::uint8_t>(scope_modulus_ >> 8),
                        static_cast<std::uint8_t>(scope_fullscale_ & 0xFF), static_cast<std::uint8_t>(scope_fullscale_ >> 8),
                        scope_mode_});
    default:
        // An unknown sub-command is acknowledged and changes nothing.
        return ack;
    }
}

// Every kind gets its own number back and then the status; the three known kinds add their values,
// any other adds none.
SimDrive::Bytes SimDrive::answer_command(std::uint8_t kind)
{
    Bytes out{kind};
    const Bytes status = status_to_wire(status_);
    out.insert(out.end(), status.begin(), status.end());
    switch (kind) {
    case 1:
        // Two chunks of 100 bytes give 400, and after a last chunk with an extra of 2 the answer
        // is 402.
        put_u16(out, progress_set_.value_or(static_cast<std::uint16_t>(2 * received_ + end_extra_)));
        break;
    case 2:
        put_u32(out, resolver_);
        out.push_back(resolver_code_);
        break;
    case 3:
        out.insert(out.end(), temperatures_.begin(), temperatures_.end());
        break;
    default:
        break;
    }
    return out;
}

SimDrive::Bytes SimDrive::answer_scope_poll()
{
    if (!scope_answers_.empty()) {
        Bytes payload = std::move(scope_answers_.front());
        scope_answers_.pop_front();
        return payload;
    }
    // With nothing queued, the polls go through the status four bytes at a time: slot 2 carries
    // bytes 8 to 11. After slot 6 comes slot 0, so seven polls bring all of it.
    const Bytes status = status_to_wire(status_);
    Bytes payload{scope_slot_};
    payload.insert(payload.end(), status.begin() + 4 * scope_slot_, status.begin() + 4 * scope_slot_ + 4);
    scope_slot_ = static_cast<std::uint8_t>((scope_slot_ + 1) % 7);
    return payload;
}

void SimDrive::write_word(std::size_t index, std::size_t size, const std::uint8_t* data)
{
    const std::size_t at = 18 + 2 * index;
    // Other sizes and places past the end are ignored; the request is acknowledged all the same.
    if ((size != 2 && size != 4) || at + size > image_size)
        return;
    if (size == 2) {
        image_[at] = data[1];
        image_[at + 1] = data[0];
    } else {
        // The bytes are turned round: 01 02 03 04 from the request are stored as 04 03 02 01.
        for (std::size_t i = 0; i < 4; ++i)
            image_[at + i] = data[3 - i];
    }
}

void SimDrive::write_wire(std::size_t offset, const std::uint8_t* bytes, std::size_t n)
{
    // The offset counts in wire order, which is not the order of the image, so the whole image is
    // converted, patched and converted back. Bytes past the end are dropped.
    Image wire = image_to_wire(image_);
    const std::size_t end = std::min(offset + n, image_size);
    if (offset < end)
        std::copy(bytes, bytes + (end - offset), wire.begin() + offset);
    image_ = image_from_wire(wire);
}

void SimDrive::take_chunk(bool first, std::size_t n, bool last, std::uint16_t end_extra)
{
    // A repeated chunk is counted again; after a last chunk the count starts again.
    if (first || end_extra_ != 0)
        received_ = end_extra_ = 0;
    received_ = static_cast<std::uint16_t>(received_ + n);
    if (last)
        end_extra_ = end_extra;
}
