/*
 * Defines the records the link threads and the window share, and turns status data from the wire
 * into host order. Both converters swap the bytes in the caller's buffer, then compare and copy
 * under the destination's lock, and wake the window only if something changed. The buffer is left
 * converted, so the same bytes must not be passed in twice.
 */
#include "link/records/link_records.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the records are little-endian in memory");

Guarded<_Stato_Drive> stato_drive;
Guarded<Status_Ext> status_ext;
std::atomic<std::uint32_t> status_records_in{0};
_Link_Flags link_flags;

std::atomic<std::uint8_t> tx_state{thread_stop};
std::atomic<std::uint8_t> rx_state{thread_stop};
std::atomic<bool> port_open{false};

std::atomic<std::uint8_t> drive_version{0};
std::atomic<std::uint8_t> drive_release{0};
std::atomic<std::uint32_t> drive_returns{0};

Guarded<_Xfer_State> xfer_state;
std::atomic<std::uint8_t> xfer_started{0};

Guarded<_Resolver_Result> resolver_result;
Guarded<std::array<std::uint8_t, 2>> i2t_temps;

std::atomic<std::uint16_t> capture_ack{0};

_App app;

namespace {

void swap_bytes(std::uint8_t* at, unsigned width)
{
    for (unsigned i = 0; i < width / 2; ++i)
        std::swap(at[i], at[width - 1 - i]);
}

// The monitor words of an 18-byte block: all but bytes 14..15, which the drive
// sends unconverted.
void monitor_words_to_host(std::uint8_t* block)
{
    // Block offset 14 is record offset 24, the `raw` field.
    for (unsigned at = 0; at < monitor_block_size; at += 2)
        if (at != 14)
            swap_bytes(block + at, 2);
}

} // namespace

void status_from_wire(std::uint8_t* record, Guarded<_Stato_Drive>& destination)
{
    swap_bytes(record + 0, 4);
    swap_bytes(record + 4, 4);
    swap_bytes(record + 8, 2);
    monitor_words_to_host(record + monitor_block_at);
    // The record is packed without padding, so memcmp sees real differences only. Comparing and
    // copying in one update() keeps the answer true for the value replaced.
    const bool changed = destination.update([record](_Stato_Drive& status) {
        if (std::memcmp(&status, record, sizeof status) == 0)
            return false;
        std::memcpy(&status, record, sizeof status);
        return true;
    });
    // Counts unchanged records as well, since a waiting window needs to see that a fresh one
    // arrived.
    status_records_in.fetch_add(1);
    if (changed)
        window_changed();
}

void monitor_block_from_wire(std::uint8_t* block, Guarded<_Stato_Drive>& destination)
{
    monitor_words_to_host(block);
    // Alarms and status word stay as they are, and status_records_in does not move.
    const bool changed = destination.update([block](_Stato_Drive& status) {
        auto* at = reinterpret_cast<std::uint8_t*>(&status) + monitor_block_at;
        if (std::memcmp(at, block, monitor_block_size) == 0)
            return false;
        std::memcpy(at, block, monitor_block_size);
        return true;
    });
    if (changed)
        window_changed();
}
