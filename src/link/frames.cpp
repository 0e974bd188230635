#include "link/frames.h"

#include "link/expired_frames.h"
#include "link/frame_n.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "link/records/settings_record.h"
#include "link/tx_queue.h"

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The settings' slave address as the frames use it; the window thread sets it
// with the static frames, the link threads only read it.
std::atomic<std::uint8_t> frame_slave{1};

// ---- gates ----

bool link_runs()
{
    return port_open.load() && tx_state.load() == thread_run;
}
bool full_access()
{
    return link_flags.A.test(flag_a::full_access);
}
bool full_or_older()
{
    return link_flags.A.test(flag_a::full_access | flag_a::drive_older);
}
bool live_shown()
{
    return image_sel.load() == image_live;
}

// ---- frame making ----

std::uint8_t hi(unsigned v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); }
std::uint8_t lo(unsigned v) { return static_cast<std::uint8_t>(v & 0xFF); }

using Bytes = std::vector<std::uint8_t>;

// [slave, function, body..., tail..., CRC]
std::unique_ptr<_Tx_Msg> frame(std::uint8_t function, const Bytes& body, const std::uint8_t* tail = nullptr,
                               std::size_t tail_len = 0)
{
    auto msg = std::make_unique<_Tx_Msg>();
    auto& f = msg->frame;
    f.reserve(2 + body.size() + tail_len + crc_size);
    f.push_back(frame_slave.load());
    f.push_back(function);
    f.insert(f.end(), body.begin(), body.end());
    if (tail_len > 0)
        f.insert(f.end(), tail, tail + tail_len);
    f.resize(f.size() + crc_size);
    put_crc(*msg);
    return msg;
}

// An 'n' frame: [slave, 'n', count, sub, payload..., tail..., CRC], where the
// count is the frame length - 4.
std::unique_ptr<_Tx_Msg> n_frame(std::uint8_t sub, std::initializer_list<std::uint8_t> payload,
                                 const std::uint8_t* tail = nullptr, std::size_t tail_len = 0)
{
    const std::size_t length = 4 + payload.size() + tail_len + crc_size;
    const auto count = static_cast<std::uint8_t>(length - frame_n_overhead);
    Bytes body{count, sub};
    body.insert(body.end(), payload);
    return frame(fn_private, body, tail, tail_len);
}

std::unique_ptr<_Tx_Msg> marked(std::unique_ptr<_Tx_Msg> msg, Word_Class word_class)
{
    msg->stopped_only = word_class != Word_Class::always;
    return msg;
}

bool queue_n(std::uint8_t sub, std::initializer_list<std::uint8_t> payload = {})
{
    return queue_put(n_frame(sub, payload));
}

// A start never outlives the link (expired_frames.h); a cut of an earlier
// one of its kind is forgotten.
bool queue_start(std::unique_ptr<_Tx_Msg> msg, Start what)
{
    msg->start = what;
    start_queued(what);
    return queue_put(std::move(msg));
}

// The chunk at done: the rest when fewer than 241 bytes are left (the last
// chunk), else 240 bytes.
bool next_chunk(std::uint16_t done, std::uint16_t total, std::uint16_t& chunk, bool& last)
{
    if (done >= total || total > xfer_block_size)
        return false;
    const unsigned left = total - done;
    last = left <= block_chunk_max;
    chunk = static_cast<std::uint16_t>(last ? left : block_chunk_max);
    return true;
}

bool send_block(std::uint8_t sub, std::uint16_t done, std::uint16_t& chunk, std::uint16_t total,
                const std::uint8_t* block)
{
    bool last = false;
    if (!link_runs() || !full_or_older() || !next_chunk(done, total, chunk, last))
        return false;
    return queue_put(marked(n_frame(sub, {hi(done), lo(done), lo(chunk), std::uint8_t(last ? 1 : 0)}, block + done, chunk),
                            Word_Class::stopped_only));
}

// ---- signal generator ----

// The generator settings as the window last handed them over; the transmit
// thread reads only this copy.
waveg_values waveg_wanted{};

// Comparing a wanted setting with the one last sent, queueing it and noting
// it as sent is one step, whichever thread takes it.
std::mutex waveg_mutex;

enum : std::uint8_t { item_all = 0, item_enable = 1, item_wave = 2, item_period = 3, item_current = 4, item_speed = 5 };

std::uint16_t item_of(const waveg_values& v, std::uint8_t item)
{
    switch (item) {
    case item_enable: return v.enable;
    case item_wave: return v.wave_type;
    case item_period: return v.period;
    case item_current: return v.current_amplitude;
    default: return v.speed_amplitude;
    }
}

void set_item(waveg_values& v, std::uint8_t item, std::uint16_t value)
{
    switch (item) {
    case item_enable: v.enable = static_cast<std::uint8_t>(value); break;
    case item_wave: v.wave_type = static_cast<std::uint8_t>(value); break;
    case item_period: v.period = value; break;
    case item_current: v.current_amplitude = value; break;
    default: v.speed_amplitude = value; break;
    }
}

// The first setting from item 1 to `last` whose wanted value differs from the
// one last sent; false when all were sent.
bool changed_waveg_item(std::uint8_t last, std::uint8_t& item, std::uint16_t& value)
{
    for (std::uint8_t i = item_enable; i <= last; ++i)
        if (item_of(waveg_wanted, i) != item_of(waveg_sent, i)) {
            item = i;
            value = item_of(waveg_wanted, i);
            return true;
        }
    return false;
}

// A setting's present value: window thread, straight from the settings.
std::uint16_t waveg_setting(std::uint8_t item)
{
    switch (item) {
    case item_enable: return waveg_enable.load() != 0 ? 1 : 0;
    case item_wave: return set_dat.waveg_type;
    case item_period: return set_dat.waveg_period;
    case item_current: return set_dat.waveg_current_amplitude;
    default: return set_dat.waveg_speed_amplitude;
    }
}

// Under waveg_mutex: the window's settings become the wanted ones.
void publish_locked()
{
    for (std::uint8_t item = item_enable; item <= item_speed; ++item)
        set_item(waveg_wanted, item, waveg_setting(item));
}

// A register window: image bytes [start, start + length) are the registers
// from first on, one per word.
struct _Bus_Win {
    std::uint16_t start;
    std::uint16_t first;
    std::uint16_t length;
};
constexpr _Bus_Win bus_windows[4] = {
    {18, 0, 374},     // w0..w186
    {1008, 400, 46},  // w495..w517
    {392, 700, 12},   // w187..w192
    {404, 1400, 604}, // w193..w494
};

// Generator settings that removed frames carried count as unsent again
// (under waveg_mutex): a set-up of one item or of all, or a scope poll with an item.
void give_back_waveg(const std::vector<Bytes>& removed)
{
    constexpr std::size_t poll_with_item_len = 11;
    constexpr std::size_t setup_item_len = 9;
    constexpr std::size_t setup_all_len = 15;
    for (const Bytes& f : removed) {
        if (f.size() < 4 || f[1] != fn_private)
            continue;
        std::uint8_t first = 0, last = 0;
        if (f[3] == sub::scope_poll && f.size() == poll_with_item_len)
            first = last = f[6];
        else if (f[3] == sub::scope_param && f.size() == setup_item_len)
            first = last = f[4];
        else if (f[3] == sub::scope_param && f.size() == setup_all_len)
            first = item_enable, last = item_speed;
        for (std::uint8_t item = first; item >= item_enable && item <= last && item <= item_speed; ++item)
            set_item(waveg_sent, item, 0xFFFF); // differs from any setting
    }
}

bool waveg_off_owed()
{
    return waveg_wanted.enable.load() == 0 && waveg_sent.enable.load() != 0;
}

// Under waveg_mutex, the switch-off owed: it goes before every queued frame.
// Queued frames that would set the generator again are older than it: they
// leave, and what they carried counts as unsent.
bool put_waveg_off_first(bool on_poll)
{
    give_back_waveg(queue_remove_if([](const _Tx_Msg& msg) {
        return msg.is_n_sub(sub::scope_param) || msg.is_n_sub(sub::scope_poll);
    }));
    const std::uint16_t ack = capture_ack.load();
    std::vector<std::unique_ptr<_Tx_Msg>> first;
    first.push_back(on_poll ? n_frame(sub::scope_poll, {hi(ack), lo(ack), item_enable, 0, 0})
                            : n_frame(sub::scope_param, {item_enable, 0, 0}));
    if (!queue_put_first(std::move(first)))
        return false;
    waveg_sent.enable = 0;
    return true;
}

// Coils a coil-on write was queued for and no release answered since.
std::atomic<std::uint16_t> coils_forced{0};
// The last write queued for each coil: only the answer to that very frame
// pays a release. Compared, never followed: an older frame may be gone.
constexpr std::uint16_t coil_count = 16;
std::atomic<const _Tx_Msg*> last_coil_write[coil_count];
// The capture set-up queued last, and the one the scope window withdrew:
// the answer to that very frame leaves the capture off. Compared, never
// followed.
std::atomic<const _Tx_Msg*> last_setup{nullptr};
std::atomic<const _Tx_Msg*> withdrawn_setup{nullptr};

bool is_coil_write(const _Tx_Msg& msg)
{
    return msg.frame.size() == 8 && msg.frame[1] == fn_write_coil;
}

std::uint16_t coil_bit(const std::uint8_t* frame)
{
    const unsigned coil = unsigned(frame[2]) << 8 | frame[3];
    return coil < coil_count ? static_cast<std::uint16_t>(1u << coil) : 0;
}

// A coil write, noted as the coil's last before it is queued (its answer may
// come before queue_put returns); the note goes back when it is not queued.
std::unique_ptr<_Tx_Msg> coil_frame(std::uint16_t coil, std::uint16_t value)
{
    auto msg = frame(fn_write_coil, {hi(coil), lo(coil), hi(value), lo(value)});
    if (coil < coil_count)
        last_coil_write[coil].store(msg.get());
    return msg;
}

bool queue_coil_write(std::uint16_t coil, std::uint16_t value)
{
    const _Tx_Msg* before = coil < coil_count ? last_coil_write[coil].load() : nullptr;
    auto msg = coil_frame(coil, value);
    const _Tx_Msg* noted = msg.get();
    if (queue_put(std::move(msg)))
        return true;
    if (coil < coil_count)
        last_coil_write[coil].compare_exchange_strong(noted, before);
    return false;
}

bool is_generator_off(const _Tx_Msg& msg)
{
    constexpr std::size_t setup_item_len = 9;
    return msg.is_n_sub(sub::scope_param) && msg.len() == setup_item_len && msg.frame[4] == item_enable
        && msg.frame[5] == 0 && msg.frame[6] == 0;
}

} // namespace

bool send_terminal_char(char c)
{
    return link_runs() && queue_n(sub::terminal, {static_cast<std::uint8_t>(c)});
}

bool queue_status_poll()
{
    return live_shown() && link_runs() && full_access() && queue_n(sub::status);
}

bool request_image_block(std::uint16_t offset, std::uint16_t& left)
{
    constexpr std::uint16_t block_max = 249;
    if (!link_runs() || !full_access())
        return false;
    if (left > block_max)
        left = block_max;
    return queue_n(sub::image_block, {hi(offset), lo(offset), lo(left)});
}

bool send_param(const void* field, unsigned size, Word_Class word_class)
{
    if (!live_shown() || !link_runs() || !full_access() || (size != 2 && size != 4))
        return false;
    const int index = word_index(field, size);
    if (index < 0)
        return false;
    std::uint8_t d[4] = {};
    if (size == 2) {
        std::uint16_t v;
        std::memcpy(&v, field, 2);
        d[0] = hi(v);
        d[1] = lo(v);
    } else {
        std::uint32_t v;
        std::memcpy(&v, field, 4);
        d[0] = hi(v >> 16);
        d[1] = lo(v >> 16);
        d[2] = hi(v);
        d[3] = lo(v);
    }
    const auto w = static_cast<unsigned>(index);
    return queue_put(marked(n_frame(sub::write_param, {hi(w), lo(w), hi(size), lo(size), d[0], d[1], d[2], d[3]}),
                            word_class),
                     Queue_Mode::merge);
}

bool request_alarm_history()
{
    return link_runs() && full_access() && queue_n(sub::alarm_history);
}

bool send_cmd_sub7(std::uint8_t arg)
{
    return link_runs() && full_or_older() && queue_n(sub::cmd_value, {arg});
}

bool send_cmd_sub8(std::uint8_t arg, Word_Class word_class)
{
    return link_runs() && full_access() && queue_put(marked(n_frame(sub::cmd_order, {arg}), word_class));
}

bool send_release_sub8(std::uint8_t arg)
{
    if (!link_runs() || !full_access())
        return false;
    // The window's and the transmit thread's may cross at a return: one step.
    auto msg = n_frame(sub::cmd_order, {arg});
    msg->release = true;
    return queue_put(std::move(msg), Queue_Mode::once);
}

bool send_start_order(std::uint8_t arg, Start what)
{
    if (!link_runs() || !full_access())
        return false;
    return queue_start(marked(n_frame(sub::cmd_order, {arg}), Word_Class::stopped_only), what);
}

bool send_raw_sub9(const std::uint8_t* bytes, std::uint8_t n)
{
    constexpr std::uint8_t raw_max = 255 - 2; // the count byte holds n + 2
    if (!link_runs() || !full_or_older() || n > raw_max)
        return false;
    return queue_put(marked(n_frame(sub::motor_record, {}, bytes, n), Word_Class::stopped_only));
}

bool send_block_sub6(std::uint16_t done, std::uint16_t& chunk, std::uint16_t total, const std::uint8_t* block)
{
    return send_block(sub::block, done, chunk, total, block);
}

bool send_block_sub19(std::uint16_t done, std::uint16_t& chunk, std::uint16_t total, const std::uint8_t* block)
{
    return send_block(sub::defaults_block, done, chunk, total, block);
}

bool send_block_sub18(std::uint16_t done, std::uint16_t dest, std::uint16_t& chunk, std::uint16_t total,
                      const std::uint8_t* block, bool first)
{
    bool last = false;
    if (!link_runs() || !full_or_older() || !next_chunk(done, total, chunk, last))
        return false;
    const std::uint8_t flags = static_cast<std::uint8_t>((last ? 2 : 1) + (first ? 4 : 0));
    return queue_put(
        marked(n_frame(sub::cam_block, {hi(dest), lo(dest), lo(chunk), flags}, block + done, chunk), Word_Class::stopped_only));
}

void stop_block_transfer()
{
    xfer_state.update([](_Xfer_State& x) {
        if (!x.open)
            return;
        x.open = false;
        const bool queued = queue_has_sub(x.sub);
        queue_remove_sub(x.sub);
        // An acknowledgement of a chunk on the wire now finds nothing left.
        const bool chunks_left = x.sub != sub::motor_record && x.done < x.total;
        x.total = x.done;
        x.stopped = queued || chunks_left;
    });
}

namespace {

bool untold(const _Xfer_State& x)
{
    return (x.cut || x.stopped) && !x.told;
}

} // namespace

std::optional<Xfer_Untold> take_xfer_untold()
{
    return xfer_state.update([](_Xfer_State& x) -> std::optional<Xfer_Untold> {
        if (!untold(x))
            return std::nullopt;
        x.told = true;
        const auto total = static_cast<std::uint16_t>((x.size + block_chunk_max - 1) / block_chunk_max);
        const auto sent = static_cast<std::uint16_t>(x.done >= x.size ? total : x.done / block_chunk_max);
        return Xfer_Untold{x.cut ? Xfer_End::cut : Xfer_End::stopped, {sent, total}};
    });
}

bool xfer_untold()
{
    return xfer_state.update([](const _Xfer_State& x) { return untold(x); });
}

void block_transfer_status(std::uint16_t status)
{
    if (status & status_bit::power_on)
        stop_block_transfer();
}

bool scope_polls_run()
{
    return capture_on.load() != 0 && link_flags.C.test(flag_c::scope_configured)
        && link_flags.B.test(flag_b::image_taken);
}

bool queue_scope_poll()
{
    if (!link_runs() || !full_access() || !link_flags.B.test(flag_b::image_taken))
        return false;
    const std::uint16_t ack = capture_ack.load();
    std::uint8_t item = 0;
    std::uint16_t value = 0;
    // While the tuning window is open any changed setting rides; once it has
    // gone, only its switch-off, until a poll has carried it.
    const std::uint8_t last = pid_window_open.load() != 0 ? item_speed : item_enable;
    const std::lock_guard lock(waveg_mutex);
    if (changed_waveg_item(last, item, value)) {
        if (!queue_n(sub::scope_poll, {hi(ack), lo(ack), item, hi(value), lo(value)}))
            return false;
        set_item(waveg_sent, item, value);
        return true;
    }
    // A plain poll is the capture's own; one that carries a generator
    // setting goes even after Stop: the drive must hold what the tuning
    // window shows.
    const Owned_Frames own(Owner::scope);
    return queue_n(sub::scope_poll, {hi(ack), lo(ack)});
}

bool scope_setup()
{
    if (!link_runs() || !full_access())
        return false;
    const auto& ch = set_dat.scope.ch;
    const std::uint8_t period = set_dat.scope.period_index;
    auto msg = n_frame(sub::scope_setup, {ch[0].variable, ch[1].variable, ch[2].variable, ch[3].variable, period});
    // Noted before it is queued: its answer may come before queue_start
    // returns. A withdrawn one at the same address is gone.
    const _Tx_Msg* setup = msg.get();
    withdrawn_setup.compare_exchange_strong(setup, nullptr);
    last_setup = msg.get();
    const Owned_Frames own(Owner::scope);
    return queue_start(std::move(msg), Start::scope_capture);
}

bool is_withdrawn_scope_setup(const _Tx_Msg& request)
{
    return &request == withdrawn_setup.load();
}

void withdraw_capture_frames()
{
    if (const _Tx_Msg* setup = last_setup.exchange(nullptr))
        withdrawn_setup = setup;
    // The frame on the wire stays until it is answered or lost: a start the
    // drive may have received is told at a loss.
    queue_remove_if([](const _Tx_Msg& msg) { return msg.owner == Owner::scope && !msg.given; });
}

bool send_scope_param(std::uint8_t index)
{
    // Handed over and queued in one step, under the lock the transmit thread
    // takes: it never finds a switch-off handed over but not yet queued, which
    // it would put first while the window queues it once more.
    const std::lock_guard lock(waveg_mutex);
    publish_locked();
    if (!link_runs() || !full_access() || index > item_speed)
        return false;
    if (capture_on.load() != 0) {
        // The polls carry the settings; a switch-off goes before what is
        // queued now, and before the inputs' releases the window queues next.
        if (waveg_off_owed())
            put_waveg_off_first(scope_polls_run());
        return false;
    }
    if (index != item_all) {
        const std::uint16_t v = waveg_setting(index);
        if (!queue_n(sub::scope_param, {index, hi(v), lo(v)}))
            return false;
        set_item(waveg_sent, index, v);
        return true;
    }
    std::uint16_t v[item_speed + 1];
    for (std::uint8_t item = item_enable; item <= item_speed; ++item)
        v[item] = waveg_setting(item);
    if (!queue_n(sub::scope_param, {item_all, lo(v[item_enable]), lo(v[item_wave]), hi(v[item_period]),
                                    lo(v[item_period]), hi(v[item_current]), lo(v[item_current]),
                                    hi(v[item_speed]), lo(v[item_speed])}))
        return false;
    for (std::uint8_t item = item_enable; item <= item_speed; ++item)
        set_item(waveg_sent, item, v[item]);
    return true;
}

bool send_waveg_off_first(bool on_poll)
{
    if (!waveg_off_owed() || !link_runs() || !full_access())
        return false;
    const std::lock_guard lock(waveg_mutex);
    return waveg_off_owed() && put_waveg_off_first(on_poll);
}

void remove_scope_polls()
{
    const std::lock_guard lock(waveg_mutex);
    give_back_waveg(queue_remove_sub(sub::scope_poll));
}

void publish_waveg_settings()
{
    const std::lock_guard lock(waveg_mutex);
    publish_locked();
}

bool send_modbus_write_coil(std::uint16_t coil, std::uint16_t value)
{
    // A release is owed whatever becomes of the switch-off: only its answer pays it.
    const bool queued = link_runs() && full_access() && queue_coil_write(coil, value);
    if (queued && value != coil_off)
        coils_forced.fetch_or(static_cast<std::uint16_t>(coil < coil_count ? 1u << coil : 0));
    return queued;
}

void coil_write_answered(const _Tx_Msg& request)
{
    const auto& f = request.frame;
    if (!is_coil_write(request) || f[4] != 0 || f[5] != 0)
        return;
    const unsigned coil = unsigned(f[2]) << 8 | f[3];
    if (coil < coil_count && last_coil_write[coil].load() == &request)
        coils_forced.fetch_and(static_cast<std::uint16_t>(~coil_bit(f.data())));
}

std::uint16_t coils_owed()
{
    return coils_forced.load();
}

bool is_release_frame(const _Tx_Msg& msg)
{
    return msg.release || (is_coil_write(msg) && msg.frame[4] == 0 && msg.frame[5] == 0) || is_generator_off(msg);
}

bool releases_owed()
{
    return coils_owed() != 0 || waveg_off_owed();
}

void queue_owed_releases_first()
{
    std::vector<std::unique_ptr<_Tx_Msg>> first;
    {
        const std::lock_guard lock(waveg_mutex);
        if (waveg_off_owed()) {
            give_back_waveg(queue_remove_sub(sub::scope_param));
            first.push_back(n_frame(sub::scope_param, {item_enable, 0, 0}));
            waveg_sent.enable = 0;
        }
    }
    const std::uint16_t owed = coils_owed();
    queue_remove_if([owed](const _Tx_Msg& msg) { return is_coil_write(msg) && (coil_bit(msg.frame.data()) & owed) != 0; });
    for (std::uint16_t coil = 0; coil < coil_count; ++coil)
        if ((owed & (1u << coil)) != 0)
            first.push_back(coil_frame(coil, coil_off));
    queue_put_first(std::move(first));
}

std::vector<std::vector<std::uint8_t>> withdraw_window_frames(Owner owner)
{
    const std::lock_guard lock(waveg_mutex);
    auto removed = queue_withdraw(owner);
    give_back_waveg(removed);
    return removed;
}

std::vector<std::vector<std::uint8_t>> cut_window_frames()
{
    const std::lock_guard lock(waveg_mutex);
    auto removed = queue_remove_if([](const _Tx_Msg& msg) { return msg.owner != Owner::none; });
    give_back_waveg(removed);
    return removed;
}

void drop_queued_frames()
{
    const std::lock_guard lock(waveg_mutex);
    give_back_waveg(queue_clear());
}

void forget_owed_releases()
{
    coils_forced = 0;
    for (auto& last : last_coil_write)
        last = nullptr;
}

bool send_modbus_write_reg(std::uint16_t reg, std::uint16_t value, Word_Class word_class)
{
    return link_runs() && queue_put(marked(frame(fn_write_register, {hi(reg), lo(reg), hi(value), lo(value)}), word_class));
}

int register_to_word_index(std::uint16_t reg)
{
    for (const auto& win : bus_windows)
        if (reg >= win.first && reg < win.first + win.length / 2)
            return word_index_at(win.start + 2u * (reg - win.first));
    return -1;
}

std::uint16_t image_addr_to_register(const void* word)
{
    const auto base = reinterpret_cast<std::uintptr_t>(&drive_image[image_live]);
    const auto at = reinterpret_cast<std::uintptr_t>(word);
    if (at < base)
        return no_register;
    const auto offset = at - base;
    for (const auto& win : bus_windows)
        if (offset >= win.start && offset < win.start + win.length)
            return (offset - win.start) % 2 == 0 ? static_cast<std::uint16_t>(win.first + (offset - win.start) / 2)
                                                 : no_register;
    return no_register;
}

bool send_bus_register(const void* word, Word_Class word_class)
{
    const std::uint16_t reg = image_addr_to_register(word);
    if (reg == no_register)
        return false;
    std::uint16_t value;
    std::memcpy(&value, word, 2);
    return send_modbus_write_reg(reg, value, word_class);
}

void make_poll_frame()
{
    frame_slave.store(set_dat.slave_address);
    poll_frame.store(Tx_Frame(n_frame(sub::status, {})));
}

Tx_Frame transfer_progress_request()
{
    return Tx_Frame(n_frame(sub::cmd_value, {ask_transfer_progress}));
}

void make_probe_frame()
{
    frame_slave.store(set_dat.slave_address);
    probe_frame.store(Tx_Frame(n_frame(sub::version, {})));
}

void free_poll_frame()
{
    poll_frame.store(nullptr);
}

void free_probe_frame()
{
    probe_frame.store(nullptr);
}
