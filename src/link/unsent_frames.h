#pragma once
// What left the transmit queue without reaching the drive, for the message
// that tells the technician: the image words written (by parameter or
// register writes), the inputs that were to be switched on, the starts, the
// orders, and how many other requests.
#include "link/tx_queue.h"

#include <cstdint>
#include <vector>

enum class Unsent_Reason : std::uint8_t {
    other_drive,   // the drive that answers after a loss has other versions than the one they were meant for
    drive_differs, // the same versions, but its image differs: another drive, or values changed at it
    power_on,    // stopped-only, and the power stage is on
    link_lost,   // a start or an input switched on: it never outlives the link
};

struct Unsent_Frames {
    std::vector<int> words;
    std::uint16_t coils = 0;
    std::uint8_t starts = 0; // Start bits
    // Inputs and Start bits that had gone out unanswered: the drive may have them.
    std::uint16_t unconfirmed_coils = 0;
    std::uint8_t unconfirmed_starts = 0;
    std::vector<std::uint8_t> orders; // orders (sub-command 8) by their argument, each once
    int others = 0; // other writes and requests; reads and polls are not counted
    Unsent_Reason reason = Unsent_Reason::other_drive;
    bool empty() const
    {
        return words.empty() && coils == 0 && starts == 0 && unconfirmed_coils == 0 && unconfirmed_starts == 0
            && orders.empty() && others == 0;
    }
};

// Describes the removed frames.
Unsent_Frames describe_unsent(const std::vector<std::vector<std::uint8_t>>& removed);
// The image word a frame writes, or -1.
int written_word(const _Tx_Msg& msg);
// The image words a frame writes: a 4-byte parameter write two of them.
std::vector<int> written_words(const _Tx_Msg& msg);
// A Modbus coil write that switches an input on.
bool is_coil_on(const _Tx_Msg& msg);
