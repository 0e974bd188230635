#pragma once
// The terminal text ring: the receive thread appends the text the drive
// prints, the terminal window takes what is new. One writer, one reader, no
// lock: the writer alone moves the write index and the reader alone the read
// index; each publishes its move with release order and loads the other's with
// acquire order, so a character is read only after it was written and is
// overwritten only after it was read.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Text_Ring {
public:
    static constexpr std::size_t size = 4200;

    // Receive thread: appends as much of the text as the unread room holds
    // (size - 1 characters in all); the rest is dropped while the terminal
    // lags. Returns the number appended.
    std::size_t append(std::string_view text);
    // Terminal: everything appended since the last take.
    std::string take();

private:
    char bytes_[size]{};
    std::atomic<std::uint16_t> write_{0};
    std::atomic<std::uint16_t> read_{0};
};

extern Text_Ring text_ring;
