#include "link/unsent_frames.h"

#include "link/frame_n.h"
#include "link/frames.h"

#include <algorithm>

int written_word(const _Tx_Msg& msg)
{
    const auto& f = msg.frame;
    if (f.size() == 8 && f[1] == fn_write_register)
        return register_to_word_index(static_cast<std::uint16_t>(f[2] << 8 | f[3]));
    if ((msg.is_n_sub(sub::write_param) || msg.is_n_sub(sub::write_and_poll)) && f.size() >= 8)
        return f[4] << 8 | f[5];
    return -1;
}

std::vector<int> written_words(const _Tx_Msg& msg)
{
    const int w = written_word(msg);
    if (w < 0)
        return {};
    if (msg.is_n() && msg.frame.size() >= 8 && msg.frame[7] == 4)
        return {w, w + 1};
    return {w};
}

bool is_coil_on(const _Tx_Msg& msg)
{
    return msg.frame.size() == 8 && msg.frame[1] == fn_write_coil && !is_release_frame(msg);
}

namespace {

// A request of the technician's: a register or parameter write without an
// image word, a terminal key, a block or a record (an order is told apart).
// Reads and polls are the program's own and go again by themselves;
// releases are never held.
bool is_request(const _Tx_Msg& msg)
{
    const auto& f = msg.frame;
    if (f.size() == 8 && f[1] == fn_write_register)
        return true;
    for (std::uint8_t s : {sub::terminal, sub::write_param, sub::write_and_poll, sub::block, sub::motor_record,
                           sub::cam_block, sub::defaults_block})
        if (msg.is_n_sub(s))
            return true;
    return false;
}

} // namespace

Unsent_Frames describe_unsent(const std::vector<std::vector<std::uint8_t>>& removed)
{
    Unsent_Frames unsent;
    for (const auto& bytes : removed) {
        _Tx_Msg msg{bytes};
        const int w = written_word(msg);
        if (w >= 0) {
            if (std::find(unsent.words.begin(), unsent.words.end(), w) == unsent.words.end())
                unsent.words.push_back(w);
        } else if (is_coil_on(msg)) {
            if (bytes[2] == 0 && bytes[3] < 16)
                unsent.coils = static_cast<std::uint16_t>(unsent.coils | 1u << bytes[3]);
        } else if (msg.is_n_sub(sub::cmd_order) && msg.len() > 4) {
            if (std::find(unsent.orders.begin(), unsent.orders.end(), bytes[4]) == unsent.orders.end())
                unsent.orders.push_back(bytes[4]);
        } else if (is_request(msg)) {
            ++unsent.others;
        }
    }
    return unsent;
}
