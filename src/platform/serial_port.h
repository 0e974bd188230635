#pragma once
// The serial port of the drive link: 8 data bits, no flow control, opened
// exclusively, non-blocking. A pseudo-terminal works as well (virtual ports).
//
// Open and close only while the link threads are parked; the transmit thread
// writes and the receive thread waits and reads meanwhile.
#include "platform/port_wait.h"

#include <termios.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <system_error>

enum class Parity : std::uint8_t { none = 0, odd = 1, even = 2 };

enum class PortStatus {
    ok,
    timeout, // the frame could not be handed to the driver in time
    lost,    // the port hung up or failed: an unplugged adapter
    closed,
};

struct ReadResult {
    std::size_t count = 0;
    PortStatus status = PortStatus::ok;
};

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort() { close(); }
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens dev_root/name (name checked by port_name_valid) with one stop bit
    // when a parity is used and two without, then raises RTS and DTR. A port
    // that another program holds gives errc::device_or_resource_busy; a bad
    // name, parity or baud rate errc::invalid_argument.
    std::error_code open(std::string_view name, std::uint32_t baud, Parity parity,
                         const std::filesystem::path& dev_root = "/dev");
    // Restores the line settings the port had before and closes it.
    void close();
    // After a loss (an adapter unplugged and plugged back): closes the lost
    // port and opens the same one with the same line settings. Safe while
    // another thread writes; the caller is the one that waits and reads.
    std::error_code reopen();

    bool is_open() const { return fd_.load() >= 0; }
    // Set once the port hung up or failed; cleared by the next open.
    bool lost() const { return lost_.load(); }
    int fd() const { return fd_.load(); }

    // Writes the whole frame, waiting at most write_bound_ms for room in the driver.
    // Writes, reads, waits and purges may come from two threads at once.
    PortStatus write_frame(const std::uint8_t* bytes, std::size_t n);
    // Reads what has arrived, at most room bytes, without waiting.
    ReadResult read_available(std::uint8_t* into, std::size_t room);
    // Bytes received and not yet read.
    std::size_t bytes_waiting() const;
    // Waits for received bytes. A lost or closed port is not polled again:
    // the wait then lasts until the stop event or the time-out and reports
    // lost, so a caller that loops on it never spins.
    WaitResult wait_for_data(StopEvent& stop, std::chrono::microseconds timeout);
    WaitResult wait_for_data(StopEvent& stop, int timeout_ms);
    // Discards what is received and not yet read and what is not yet sent.
    void purge();

    static constexpr int write_bound_ms = 2000;

private:
    std::error_code open_port(std::string_view name, std::uint32_t baud, Parity parity,
                              const std::filesystem::path& dev_root);
    void close_port();
    PortStatus mark_lost();

    // Held shared by writes and purges, alone by open, close and reopen, so
    // that no write goes to a descriptor that was closed meanwhile.
    mutable std::shared_mutex use_;
    std::string name_;
    std::uint32_t baud_ = 0;
    Parity parity_ = Parity::none;
    std::filesystem::path dev_root_;

    std::atomic<int> fd_{-1};
    std::atomic<bool> lost_{false};
    termios saved_{};
    std::uint32_t saved_baud_ = 0;
};
