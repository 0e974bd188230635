/*
 * Opens a tty exclusively, sets it raw and moves bytes through it without blocking in the driver.
 * A successful open publishes the descriptor in fd_, from which the other calls work; a failure
 * seen while writing, reading or waiting sets lost_, and further transfers then report the loss
 * until a new open. Writes, reads and waits on the port hold use_ shared while opening and closing
 * hold it alone, so the descriptor stays valid during a transfer. The line settings found at
 * opening are put back at closing.
 */
#include "platform/serial_port.h"

#include "platform/port_name.h"
#include "platform/serial_baud.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <chrono>

namespace {

struct StandardBaud {
    std::uint32_t baud;
    speed_t code;
};

constexpr StandardBaud standard_bauds[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
    {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// 0 when the rate has no B-constant and goes through set_custom_baud.
speed_t standard_code(std::uint32_t baud)
{
    for (const auto& b : standard_bauds)
        if (b.baud == baud)
            return b.code;
    return 0;
}

termios line_settings(termios line, std::uint32_t baud, Parity parity)
{
    // Zero flags leave bytes untranslated and switch off XON/XOFF; INPCK adds the parity check on
    // input.
    line.c_iflag = parity == Parity::none ? 0 : INPCK;
    line.c_oflag = 0;
    line.c_lflag = 0;
    // Without HUPCL the last close leaves the modem lines as they are.
    line.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL);
    line.c_cflag |= CS8 | CREAD | CLOCAL;
    // A character takes 11 bits either way: 1 start, 8 data, then 2 stop bits, or parity and 1
    // stop bit.
    if (parity == Parity::none)
        line.c_cflag |= CSTOPB;
    else
        line.c_cflag |= PARENB | (parity == Parity::odd ? PARODD : 0);
    // With both at 0 a read returns at once, even with nothing received.
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    if (const speed_t code = standard_code(baud))
        cfsetspeed(&line, code);
    return line;
}

// Modem lines are raised one after the other, RTS first; a pseudo-terminal
// has none and refuses the request, which is fine.
void raise_rts_then_dtr(int fd)
{
    const int rts = TIOCM_RTS;
    const int dtr = TIOCM_DTR;
    ioctl(fd, TIOCMBIS, &rts);
    ioctl(fd, TIOCMBIS, &dtr);
}

std::error_code errno_code(int err)
{
    return {err, std::system_category()};
}

} // namespace

std::error_code SerialPort::open(std::string_view name, std::uint32_t baud, Parity parity,
                                 const std::filesystem::path& dev_root)
{
    std::unique_lock lock(use_);
    if (is_open())
        return std::make_error_code(std::errc::device_or_resource_busy);
    const std::error_code error = open_port(name, baud, parity, dev_root);
    if (!error) {
        // Kept only after success and not cleared by close(), so reopen() can repeat the last open
        // that worked.
        name_ = name;
        baud_ = baud;
        parity_ = parity;
        dev_root_ = dev_root;
    }
    return error;
}

std::error_code SerialPort::reopen()
{
    std::unique_lock lock(use_);
    if (name_.empty())
        return std::make_error_code(std::errc::bad_file_descriptor);
    // Closed first, since the lock and exclusive mode of the old descriptor could refuse the new
    // one. If opening then fails, fd_ stays -1 and a later call can try again.
    close_port();
    return open_port(name_, baud_, parity_, dev_root_);
}

std::error_code SerialPort::open_port(std::string_view name, std::uint32_t baud, Parity parity,
                                      const std::filesystem::path& dev_root)
{
    if (!port_name_valid(name) || baud == 0 || static_cast<std::uint8_t>(parity) > 2)
        return std::make_error_code(std::errc::invalid_argument);

    const auto path = dev_root / std::filesystem::path(name);
    // O_NONBLOCK also keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
    // becoming the program's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno_code(errno);
    const auto fail = [fd](int err) {
        ::close(fd);
        return errno_code(err);
    };
    // flock keeps out other programs that honour it, TIOCEXCL any other
    // opener except a privileged one.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(errno == EWOULDBLOCK ? EBUSY : errno);
    termios saved{};
    if (tcgetattr(fd, &saved) != 0 || ioctl(fd, TIOCEXCL) != 0)
        return fail(errno);
    const std::uint32_t saved_baud = line_baud(fd);

    const termios line = line_settings(saved, baud, parity);
    // The custom rate comes second because tcsetattr writes the speed too and would undo it.
    if (tcsetattr(fd, TCSANOW, &line) != 0 || (!standard_code(baud) && !set_custom_baud(fd, baud))) {
        // Saved before the clean-up calls, which may change errno.
        const int err = errno;
        tcsetattr(fd, TCSANOW, &saved);
        ioctl(fd, TIOCNXCL);
        return fail(err);
    }
    tcflush(fd, TCIOFLUSH);
    raise_rts_then_dtr(fd);

    saved_ = saved;
    saved_baud_ = saved_baud;
    lost_ = false;
    // Set last, as is_open() and fd() read it without the lock.
    fd_ = fd;
    return {};
}

void SerialPort::close()
{
    std::unique_lock lock(use_);
    close_port();
}

void SerialPort::close_port()
{
    // The exchange makes a second close, such as the destructor's, do nothing.
    const int fd = fd_.exchange(-1);
    if (fd < 0)
        return;
    tcflush(fd, TCIOFLUSH);
    tcsetattr(fd, TCSANOW, &saved_);
    // A previous rate without a B-constant does not come back through tcsetattr.
    if (saved_baud_ != 0 && line_baud(fd) != saved_baud_)
        set_custom_baud(fd, saved_baud_);
    // Exclusive mode belongs to the tty, not the descriptor, and would last while another process
    // keeps it open.
    ioctl(fd, TIOCNXCL);
    ::close(fd);
}

PortStatus SerialPort::mark_lost()
{
    lost_ = true;
    return PortStatus::lost;
}

PortStatus SerialPort::write_frame(const std::uint8_t* bytes, std::size_t n)
{
    std::shared_lock lock(use_);
    const int fd = fd_.load();
    if (fd < 0)
        return PortStatus::closed;
    if (lost_)
        return PortStatus::lost;
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole frame, however many partial writes it takes.
    const auto deadline = Clock::now() + std::chrono::milliseconds(write_bound_ms);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, bytes + done, n - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w == 0 || errno != EAGAIN)
            return mark_lost();
        // Rounded up, so 0.3 ms left still polls for 1 ms instead of counting as a time-out.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd out{fd, POLLOUT, 0};
        const int ready = left > 0 ? poll(&out, 1, static_cast<int>(left)) : 0;
        if (ready == 0)
            return PortStatus::timeout;
        if (ready > 0 && (out.revents & (POLLHUP | POLLERR | POLLNVAL)))
            return mark_lost();
    }
    return PortStatus::ok;
}

ReadResult SerialPort::read_available(std::uint8_t* into, std::size_t room)
{
    std::shared_lock lock(use_);
    const int fd = fd_.load();
    if (fd < 0)
        return {0, PortStatus::closed};
    if (lost_)
        return {0, PortStatus::lost};
    ssize_t r;
    do {
        r = ::read(fd, into, room);
    } while (r < 0 && errno == EINTR);
    if (r >= 0)
        return {static_cast<std::size_t>(r), PortStatus::ok};
    if (errno == EAGAIN)
        return {0, PortStatus::ok};
    return {0, mark_lost()};
}

std::size_t SerialPort::bytes_waiting() const
{
    int n = 0;
    const int fd = fd_.load();
    return fd >= 0 && ioctl(fd, FIONREAD, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : 0;
}

WaitResult SerialPort::wait_for_data(StopEvent& stop, int timeout_ms)
{
    return wait_for_data(stop, std::chrono::microseconds(std::int64_t{timeout_ms} * 1000));
}

WaitResult SerialPort::wait_for_data(StopEvent& stop, std::chrono::microseconds timeout)
{
    std::shared_lock lock(use_);
    const int fd = fd_.load();
    if (fd < 0 || lost_) {
        lock.unlock(); // a reopen must not wait for this wait
        return wait_readable(-1, stop, timeout) == WaitResult::stop ? WaitResult::stop : WaitResult::lost;
    }
    // The shared lock lasts through the wait, so a close or reopen from another thread blocks
    // until it ends.
    const WaitResult result = wait_readable(fd, stop, timeout);
    // Remembered, so that the next wait takes the branch above and does not poll the dead port.
    if (result == WaitResult::lost)
        lost_ = true;
    return result;
}

void SerialPort::purge()
{
    std::shared_lock lock(use_);
    const int fd = fd_.load();
    if (fd >= 0)
        tcflush(fd, TCIOFLUSH);
}
