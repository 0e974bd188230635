#include "app/send_transfer.h"

#include "app/drive_holds.h"
#include "link/frame_n.h"
#include "link/frames.h"
#include "link/held_frames.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "link/records/window_wake.h"
#include "link/tx_queue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr unsigned poll_queue_limit = 10;    // windows ask only while fewer frames wait
constexpr std::uint16_t defaults_extra = 1514;
constexpr std::size_t raw_record_max = 253;  // the count byte of sub-command 9 holds n + 2

bool following = false;
std::uint32_t started = 0;
Send_Kind following_kind = Send_Kind::all;
QPointer<QTimer> background;
// Ends of earlier transfers, untold when a newer one started, by their numbers.
std::vector<std::pair<std::uint32_t, Xfer_Untold>> set_aside;
// The versions of the drive the latest transfer started to; the drives found
// at a return, by the numbers of the transfers cut before it.
std::uint16_t started_versions = 0;
std::vector<std::pair<std::uint32_t, Return_Drive>> found_at_return;

bool frames_queued()
{
    return queue_has_sub(sub::block) || queue_has_sub(sub::defaults_block) || queue_has_sub(sub::cam_block)
        || queue_has_sub(sub::motor_record);
}

bool queue_first_frame(Send_Kind kind, _Xfer_State& x)
{
    switch (kind) {
    case Send_Kind::all:
        return send_block_sub6(0, x.chunk, x.total, x.block.data());
    case Send_Kind::defaults:
        return send_block_sub19(0, x.chunk, x.total, x.block.data());
    case Send_Kind::cam:
        return send_block_sub18(0, x.dest, x.chunk, x.total, x.block.data(), true);
    case Send_Kind::motor:
        return send_raw_sub9(x.block.data(), static_cast<std::uint8_t>(x.total));
    }
    return false;
}

std::uint8_t sub_of(Send_Kind kind)
{
    switch (kind) {
    case Send_Kind::all: return sub::block;
    case Send_Kind::defaults: return sub::defaults_block;
    case Send_Kind::cam: return sub::cam_block;
    case Send_Kind::motor: return sub::motor_record;
    }
    return sub::block;
}

bool power_stage_on()
{
    return (stato_drive.load().status & status_bit::power_on) != 0;
}

// The follow-up ends: nothing of the transfer counts as still to go.
void end_following()
{
    following = false;
    window_changed(); // a duty may wait for the end
    xfer_state.update([](_Xfer_State& x) { x.open = false; });
}

// The end of a transfer: the completion runs once, outside the record's lock.
void complete(Send_Kind kind)
{
    std::function<void()> on_done = xfer_state.update([](_Xfer_State& x) { return std::exchange(x.on_done, {}); });
    const bool acknowledged = kind == Send_Kind::motor || xfer_started.load() != 0;
    if (on_done && acknowledged && link_flags.A.test(flag_a::full_access))
        on_done();
    if (kind == Send_Kind::motor)
        link_flags.B.set(flag_b::new_image);
}

auto set_aside_of(std::uint32_t transfer)
{
    return std::find_if(set_aside.begin(), set_aside.end(),
                        [transfer](const auto& end) { return end.first == transfer; });
}

// `known` with `count` bytes of the transfer's block taken from its start.
// The blocks are in the wire's order: the image goes there, takes them, and
// comes back.
_Dati_Drive with_block_taken(const _Dati_Drive& known, const _Xfer_State& x, int first_byte, int count)
{
    _Dati_Drive image = known;
    swap_long_fields(image);
    swap_image_words(image);
    std::memcpy(reinterpret_cast<std::uint8_t*>(&image) + image_header_size + first_byte, x.block.data(),
                std::size_t(count));
    swap_image_words(image);
    swap_long_fields(image);
    return image;
}

// What the drive a cut transfer went to may hold: the known image with the
// chunks it acknowledged (`held`), and the same with the chunk on the wire
// taken too (`sent`), whose words `on_wire` marks.
struct Cut_Images {
    _Dati_Drive held;
    _Dati_Drive sent;
    std::vector<bool> on_wire;
};

Cut_Images images_after_cut(const _Xfer_State& x, const _Dati_Drive& known)
{
    const bool motor = x.sub == sub::motor_record;
    // Where the block starts, in bytes from w0: a cam table's destination moves with its acknowledgements.
    const int first_byte = motor ? 2 * word_index_at(offsetof(_Dati_Drive, motor))
                                 : (x.sub == sub::cam_block ? x.dest - x.done : 0);
    const int acknowledged = std::min<int>(x.done, x.size);
    // The motor record goes in one frame: unanswered, all of it is on the wire.
    const int reached = motor ? x.size : std::min<int>(x.done + x.chunk, x.size);
    Cut_Images images{with_block_taken(known, x, first_byte, acknowledged),
                      with_block_taken(known, x, first_byte, reached),
                      std::vector<bool>(image_param_word_count + 1, false)};
    for (int i = acknowledged; i < reached; ++i)
        images.on_wire[std::size_t((first_byte + i) / 2)] = true;
    // A 32-bit field travels high word first: half of it on the wire is all of it.
    for (const std::size_t offset : long_field_offsets) {
        const auto w = std::size_t(word_index_at(offset));
        if (images.on_wire[w] || images.on_wire[w + 1])
            images.on_wire[w] = images.on_wire[w + 1] = true;
    }
    return images;
}

bool same_word(const _Dati_Drive& a, const _Dati_Drive& b, int w)
{
    return image_word(a, w) == image_word(b, w);
}

void follow_in_background()
{
    if (!following) {
        background->stop();
        return;
    }
    xfer_follow();
}

} // namespace

bool block_writes_allowed()
{
    return link_flags.A.test(flag_a::full_access | flag_a::drive_older);
}

std::uint16_t progress_end_of(Send_Kind kind, std::size_t total)
{
    const std::size_t extra = kind == Send_Kind::defaults ? defaults_extra : 2;
    return static_cast<std::uint16_t>(2 * total + extra);
}

bool xfer_in_progress()
{
    return following || frames_queued();
}

bool xfer_start(Send_Job job)
{
    const std::size_t total = job.block.size();
    const std::size_t limit = job.kind == Send_Kind::motor ? raw_record_max : xfer_block_size;
    if (xfer_in_progress() || total == 0 || total > limit)
        return false;
    if (background)
        background->stop();
    link_flags.B.clear(flag_b::progress_in);
    xfer_started = 0;
    // The record is about to be rewritten: what the last transfer left to tell stays its own.
    if (const std::optional<Xfer_Untold> earlier = take_xfer_untold())
        set_aside.emplace_back(started, *earlier);
    const bool queued = xfer_state.update([&](_Xfer_State& x) {
        x.total = static_cast<std::uint16_t>(total);
        x.size = x.total;
        x.chunk = 0;
        x.done = 0;
        x.dest = job.kind == Send_Kind::cam ? cam_table_offset : 0;
        x.progress = 0;
        x.progress_end = progress_end_of(job.kind, total);
        std::copy(job.block.begin(), job.block.end(), x.block.begin());
        x.on_done = std::move(job.on_done);
        x.sub = sub_of(job.kind);
        x.stopped = false;
        x.cut = false;
        x.told = false;
        x.open = queue_first_frame(job.kind, x);
        if (x.open)
            return true;
        x.on_done = {};
        return false;
    });
    if (!queued)
        return false;
    send_cmd_sub7(ask_transfer_progress);
    ++started;
    started_versions = versions_now();
    following = true;
    following_kind = job.kind;
    return true;
}

Xfer_Step xfer_follow()
{
    Xfer_Step step;
    if (!following)
        return step;
    // Cut by a loss, even one the follow-up did not see before the drive answered again.
    if (!block_writes_allowed() || xfer_state.update([](const _Xfer_State& x) { return x.cut; })) {
        step.cut = true;
        xfer_abandon();
        return step;
    }
    // The link stops the transfer at the status answer that reports it; this
    // covers a power stage seen on any other way.
    if (power_stage_on())
        stop_block_transfer();
    if (xfer_state.update([](const _Xfer_State& x) { return x.stopped; })) {
        end_following();
        step.stopped = true;
        return step;
    }
    if (!link_flags.B.test(flag_b::progress_in))
        return step;
    // The command answer stores the status before it raises B.6: the busy bit
    // read now is at least as new as the progress.
    const auto [progress, end, all_acknowledged] = xfer_state.update(
        [](const _Xfer_State& x) { return std::tuple(x.progress, x.progress_end, x.done >= x.total); });
    step.progress_in = true;
    step.progress = progress;
    const bool busy = (stato_drive.load().status & status_bit::busy) != 0;
    // A drive may count a chunk it took twice: its progress never ends a
    // transfer before every chunk has been acknowledged.
    if (progress >= end && !busy && all_acknowledged) {
        end_following();
        complete(following_kind);
        step.finished = true;
        return step;
    }
    if (frames_going() < poll_queue_limit) {
        link_flags.B.clear(flag_b::progress_in);
        send_cmd_sub7(ask_transfer_progress);
    }
    return step;
}

void xfer_abandon()
{
    // Given up while still open (the link stopped under it): as cut as by a loss.
    xfer_state.update([](_Xfer_State& x) { x.cut = x.cut || x.open; });
    end_following();
}

void xfer_follow_without_window()
{
    if (!following)
        return;
    if (!background) {
        background = new QTimer(QCoreApplication::instance());
        background->setInterval(send_follow_period_ms);
        QObject::connect(background, &QTimer::timeout, background, follow_in_background);
    }
    background->start();
}

bool xfer_following()
{
    return following;
}

std::uint32_t xfer_number()
{
    return started;
}

std::optional<Xfer_Untold> take_xfer_end_untold(std::uint32_t transfer)
{
    // Set aside also by a start that then failed: the number stayed the latest.
    const auto aside = set_aside_of(transfer);
    if (aside == set_aside.end())
        return transfer == started ? take_xfer_untold() : std::nullopt;
    const Xfer_Untold untold = aside->second;
    set_aside.erase(aside);
    return untold;
}

bool xfer_end_untold(std::uint32_t transfer)
{
    return set_aside_of(transfer) != set_aside.end() || (transfer == started && xfer_untold());
}

void settle_cut_transfer_drive(const _Dati_Drive& read, const _Dati_Drive& known)
{
    const _Xfer_State x = xfer_state.load();
    if (!x.cut)
        return;
    const Cut_Images cut = images_after_cut(x, known);
    const std::vector<int> held = held_words();
    // A word of the chunk on the wire matches with what the drive held or
    // with what was sent to it; a word the program may have written since
    // is no difference.
    const auto ignored = [&](int w) {
        return (w >= 0 && w < int(cut.on_wire.size()) && cut.on_wire[std::size_t(w)] && same_word(read, cut.sent, w))
            || std::find(held.begin(), held.end(), w) != held.end();
    };
    Return_Drive found = Return_Drive::other;
    if (started_versions == versions_now())
        found = same_drive_image(read, cut.held, ignored) ? Return_Drive::matches : Return_Drive::differs;
    std::erase_if(found_at_return, [](const auto& judged) { return judged.first == started; });
    found_at_return.emplace_back(started, found);
}

Return_Drive xfer_return_drive(std::uint32_t transfer)
{
    if (link_flags.A.test(flag_a::drive_answers) && !link_flags.A.test(flag_a::full_access)) {
        const bool cut = transfer == started && xfer_state.update([](const _Xfer_State& x) { return x.cut; });
        return cut && versions_now() != started_versions ? Return_Drive::other : Return_Drive::unknown;
    }
    const auto judged = std::find_if(found_at_return.begin(), found_at_return.end(),
                                     [transfer](const auto& j) { return j.first == transfer; });
    return judged == found_at_return.end() ? Return_Drive::unknown : judged->second;
}
