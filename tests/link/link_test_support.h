#pragma once
// Frames for the link tests, built here from plain bytes so that the tests
// check the link's frames rather than mirror them.
#include "link/crc16.h"
#include "link/tx_queue.h"

#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace link_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes with_crc(Bytes frame)
{
    const std::uint16_t crc = crc16_modbus(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

// [slave, 'n', count, sub, payload..., CRC]
inline Bytes n_frame(std::uint8_t slave, std::uint8_t sub, const Bytes& payload = {})
{
    Bytes f{slave, 0x6E, static_cast<std::uint8_t>(payload.size() + 2), sub};
    f.insert(f.end(), payload.begin(), payload.end());
    return with_crc(f);
}

inline Tx_Frame request(const Bytes& frame)
{
    auto msg = std::make_shared<_Tx_Msg>();
    msg->frame = frame;
    return msg;
}

inline Bytes filled(std::size_t n, std::uint8_t first = 0)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(first + i);
    return b;
}

// The next n bytes the other side of fd writes, each wait at most 10 s; fewer
// when it falls silent or goes away.
inline Bytes read_exact(int fd, std::size_t n)
{
    Bytes got(n);
    std::size_t have = 0;
    while (have < n) {
        pollfd in{fd, POLLIN, 0};
        if (poll(&in, 1, 10000) <= 0)
            break;
        const ssize_t r = read(fd, got.data() + have, n - have);
        if (r <= 0)
            break;
        have += static_cast<std::size_t>(r);
    }
    got.resize(have);
    return got;
}

} // namespace link_test
