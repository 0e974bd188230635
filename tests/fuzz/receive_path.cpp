// Arbitrary bytes through the receive path: the frame assembly and, for the
// frames that pass it, every answer handler, with a request in flight that
// the input chooses. Nothing may crash or touch memory out of bounds.
//
// Input: [request, mode, bytes...]. The request byte picks the frame in flight
// from the table below. Mode bit 0 seals the bytes with their CRC, so that the
// handlers are reached; otherwise the bytes go in pieces of (mode >> 2) + 1,
// with mode bit 1 choosing pauses past the 80 ms gap between them.
#include "link/answer_match.h"
#include "link/crc16.h"
#include "link/frames.h"
#include "link/image_read.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/rx_assembly.h"
#include "link/text_ring.h"
#include "link/tx_queue.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Tx_Frame sealed_request(Bytes frame)
{
    frame.resize(frame.size() + 2);
    auto msg = std::make_shared<_Tx_Msg>();
    msg->frame = std::move(frame);
    put_crc(*msg);
    return msg;
}

const std::vector<Tx_Frame>& requests()
{
    static const std::vector<Tx_Frame> table = [] {
        const std::vector<Bytes> frames = {
            {1, 0x6E, 2, 2},                    // status poll
            {1, 0x6E, 2, 10},                   // version probe
            {1, 0x6E, 5, 3, 0, 0, 249},         // image blocks
            {1, 0x6E, 5, 3, 0, 249, 249},
            {1, 0x6E, 5, 3, 3, 0xE4, 116},
            {1, 0x6E, 3, 1, 'a'},               // terminal
            {1, 0x6E, 2, 5},                    // alarm history
            {1, 0x6E, 3, 7, 1},                 // command values
            {1, 0x6E, 3, 7, 2},
            {1, 0x6E, 3, 7, 3},
            {1, 0x6E, 10, 6, 0, 0, 4, 0, 1, 2, 3, 4},    // block chunks
            {1, 0x6E, 10, 19, 0, 0, 4, 1, 1, 2, 3, 4},
            {1, 0x6E, 10, 18, 1, 0xDA, 4, 5, 1, 2, 3, 4},
            {1, 0x6E, 4, 11, 0, 0},             // scope poll
            {1, 0x6E, 7, 12, 0, 1, 2, 3, 0},    // scope set-up
            {1, 0x6E, 10, 4, 0, 5, 0, 2, 0x12, 0x34, 0, 0},
            {1, 0x6E, 2, 45},
            {1, 5, 0, 3, 0xFF, 0},              // coil
            {1, 6, 5, 0x78, 0x12, 0x34},        // register
        };
        std::vector<Tx_Frame> built;
        for (const auto& f : frames)
            built.push_back(sealed_request(f));
        return built;
    }();
    return table;
}

void open_link_gates()
{
    queue_lock_create();
    set_dat.slave_address = 1;
    make_poll_frame();
    make_probe_frame();
    port_open = true;
    tx_state = thread_run;
    link_flags.A.set(flag_a::full_access);
    link_flags.B.set(flag_b::image_taken);
}

void start_transfer()
{
    xfer_state.update([](_Xfer_State& x) {
        x.total = 514;
        x.done = 0;
        x.dest = 474;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (open_link_gates(), true);
    (void)ready;
    if (size < 2)
        return 0;
    const auto& table = requests();
    const std::size_t pick = data[0] % (table.size() + 1);
    const std::uint8_t mode = data[1];
    Bytes bytes(data + 2, data + size);

    start_transfer();
    if (pick == 2)
        image_read_start();
    queue_clear();
    if (pick < table.size())
        expect_answer(table[pick]);

    static std::uint32_t tick = 0;
    rx_assembly_reset();
    if (mode & 1) {
        const std::uint16_t crc = crc16_modbus(bytes.data(), bytes.size());
        bytes.push_back(static_cast<std::uint8_t>(crc & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
        tick += 100;
        rx_take_bytes(bytes.data(), bytes.size(), tick);
    } else {
        const std::size_t piece = (mode >> 2) + 1u;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            const std::size_t n = std::min(piece, bytes.size() - at);
            tick += (mode & 2) ? 81 : 10;
            // Each piece on a heap block of its own size, so a read past it is caught.
            const Bytes chunk(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                              bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
            rx_take_bytes(chunk.data(), chunk.size(), tick);
        }
    }

    wait_answer(0);
    queue_clear();
    _Dati_Drive scratch;
    take_new_image(scratch);
    take_alarm_history(scratch);
    text_ring.take();
    return 0;
}
