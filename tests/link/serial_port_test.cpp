/*
 * Opens a SerialPort on one end of a pseudo-terminal pair while the tests hold the other end and
 * play the device, so no hardware is needed. Each test gets a new pair and a temporary folder with
 * a link to the slave, because the port is opened by a bare device name inside a given folder.
 * Bytes written by the port come out of master_read; bytes written to the master come in through
 * wait_for_data followed by read_available. The tests cover line settings and their restoration,
 * refused opens, and waits ended by a stop or a lost line.
 */
#include "platform/serial_baud.h"
#include "platform/serial_port.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A pseudo-terminal whose slave is reachable as <dir>/ttyV0, like a socat
// virtual port; the master plays the drive.
class PtyPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        char slave[128];
        ASSERT_EQ(ptsname_r(master_, slave, sizeof slave), 0);
        slave_ = slave;
        // mkdtemp replaces the six X characters in place, so it needs this writable string, which
        // afterwards holds the real folder name.
        std::string dir_template = (fs::temp_directory_path() / "lunaro-pty-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir_template.data()), nullptr);
        dir_ = dir_template;
        fs::create_symlink(slave_, dir_ / "ttyV0");
    }

    void TearDown() override
    {
        port_.close();
        // The loss test has already closed the master; the -1 left behind turns this call into a
        // no-op.
        close_master();
        fs::remove_all(dir_);
    }

    std::error_code open_port(std::uint32_t baud, Parity parity) { return port_.open("ttyV0", baud, parity, dir_); }

    void close_master()
    {
        if (master_ >= 0)
            close(master_);
        master_ = -1;
    }

    // What the drive receives: exactly n bytes, or fewer when 5 s pass.
    Bytes master_read(std::size_t n)
    {
        Bytes got;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
            pollfd in{master_, POLLIN, 0};
            // Polling in 100 ms slices lets the loop look at its deadline again even when nothing
            // arrives.
            if (poll(&in, 1, 100) <= 0)
                continue;
            std::uint8_t buf[512];
            // Asking for no more than the missing bytes leaves any surplus in the terminal for the
            // next read.
            const ssize_t r = read(master_, buf, std::min(sizeof buf, n - got.size()));
            if (r > 0)
                got.insert(got.end(), buf, buf + r);
        }
        return got;
    }

    // What the port receives after waiting for data each time.
    Bytes port_read(std::size_t n)
    {
        Bytes got;
        // The 5 s apply to each wait, not to the whole read, and a stop, loss or time-out ends the
        // loop with what has come so far. Unlike master_read this may return more than n bytes, so
        // a surplus shows up in the comparison.
        while (got.size() < n && port_.wait_for_data(stop_, 5000) == WaitResult::data) {
            std::uint8_t buf[512];
            const ReadResult r = port_.read_available(buf, sizeof buf);
            EXPECT_EQ(r.status, PortStatus::ok);
            got.insert(got.end(), buf, buf + r.count);
        }
        return got;
    }

    int master_ = -1;
    std::string slave_;
    fs::path dir_;
    SerialPort port_;
    StopEvent stop_;
};

TEST_F(PtyPort, LineSettingsAndExchangeAtEveryBaudRate)
{
    struct Case { std::uint32_t baud; Parity parity; };
    const Case cases[] = {
        {9600, Parity::none},  {14400, Parity::odd},  {19200, Parity::even},
        {38400, Parity::none}, {56000, Parity::even}, {57600, Parity::odd},
        {115200, Parity::none}, {128000, Parity::odd}, {256000, Parity::even},
    };
    // Both frames contain 0x0A and the answer also 0x04, which a terminal in its usual line mode
    // would translate or take as end of input, so an unchanged exchange needs raw mode.
    const Bytes request = {0x01, 0x6E, 0x02, 0x0A, 0xE1, 0x62};
    const Bytes answer = {0x01, 0x6E, 0x04, 0x0A, 0x07, 0x04, 0x00, 0x00, 0x00};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baud);
        ASSERT_FALSE(open_port(c.baud, c.parity));

        termios line{};
        ASSERT_EQ(tcgetattr(port_.fd(), &line), 0);
        EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        // A pseudo-terminal keeps every line bit but PARENB, which it always clears.
        EXPECT_EQ((line.c_cflag & PARODD) != 0, c.parity == Parity::odd);
        // With PARENB unavailable, PARODD tells odd from the rest and CSTOPB tells none from the
        // rest; even parity is the case with neither bit set.
        EXPECT_EQ((line.c_cflag & CSTOPB) != 0, c.parity == Parity::none); // two stop bits without parity
        EXPECT_EQ(line.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(line.c_iflag & (IXON | IXOFF | ICRNL), 0u);
        EXPECT_EQ(line.c_lflag & (ICANON | ECHO), 0u);
        // The rate is compared as a number because 14400, 56000, 128000 and 256000 have no Bxxx
        // constant in Linux termios.
        EXPECT_EQ(line_baud(port_.fd()), c.baud);

        EXPECT_EQ(port_.write_frame(request.data(), request.size()), PortStatus::ok);
        EXPECT_EQ(master_read(request.size()), request);
        ASSERT_EQ(write(master_, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
        EXPECT_EQ(port_read(answer.size()), answer);
        port_.close();
    }
}

TEST_F(PtyPort, CloseRestoresThePreviousLineSettings)
{
    // Line settings belong to the terminal, not to a descriptor, so this second descriptor sees
    // what the port changes and what it puts back.
    const int other = open(slave_.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(other, &before), 0);
    const auto baud_before = line_baud(other);

    ASSERT_FALSE(open_port(128000, Parity::even));
    // Without a visible change here the comparison after close would pass even if nothing were
    // restored.
    ASSERT_EQ(line_baud(other), 128000u);
    port_.close();

    termios after{};
    ASSERT_EQ(tcgetattr(other, &after), 0);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(line_baud(other), baud_before);
    close(other);
}

TEST_F(PtyPort, SecondOpenIsRefusedUntilTheFirstCloses)
{
    ASSERT_FALSE(open_port(19200, Parity::none));
    SerialPort second;
    EXPECT_EQ(second.open("ttyV0", 19200, Parity::none, dir_), std::errc::device_or_resource_busy);
    EXPECT_FALSE(second.is_open());
    EXPECT_EQ(port_.open("ttyV0", 19200, Parity::none, dir_), std::errc::device_or_resource_busy);
    port_.close();
    EXPECT_FALSE(second.open("ttyV0", 19200, Parity::none, dir_));
}

TEST_F(PtyPort, RefusedOpensLeaveThePortClosed)
{
    std::ofstream(dir_ / "plain") << "not a tty";
    struct Case { const char* name; std::uint32_t baud; std::uint8_t parity; };
    const Case cases[] = {
        {"../ttyV0", 9600, 0},  // never reaches open()
        {"ttyV0", 0, 0},        // no baud rate
        {"ttyV0", 9600, 3},     // no such parity
        {"ttyV9", 9600, 0},     // no such device
        {"plain", 9600, 0},     // not a tty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(port_.open(c.name, c.baud, static_cast<Parity>(c.parity), dir_));
        EXPECT_FALSE(port_.is_open());
    }
    EXPECT_EQ(port_.write_frame(reinterpret_cast<const std::uint8_t*>("x"), 1), PortStatus::closed);
}

TEST_F(PtyPort, StopEventWakesAWaitAtOnce)
{
    ASSERT_FALSE(open_port(57600, Parity::none));
    // With -1 the wait has no time-out, so the signal is what ends it; it may come before or after
    // the thread starts to wait, and both orders must give stop.
    auto waiting = std::async(std::launch::async, [this] { return port_.wait_for_data(stop_, -1); });
    stop_.signal();
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), WaitResult::stop);

    // The event resets itself: the next wait sees only the (absent) data.
    EXPECT_EQ(port_.wait_for_data(stop_, 10), WaitResult::timeout);
    // A stop signalled before the wait is not lost, and wins over data.
    const std::uint8_t byte = 0x55;
    ASSERT_EQ(write(master_, &byte, 1), 1);
    stop_.signal();
    EXPECT_EQ(port_.wait_for_data(stop_, 5000), WaitResult::stop);
    // The stop consumed the event but not the byte, which is still waiting to be reported.
    EXPECT_EQ(port_.wait_for_data(stop_, 5000), WaitResult::data);
}

TEST_F(PtyPort, OtherSideClosingIsALossWithoutSpinning)
{
    ASSERT_FALSE(open_port(9600, Parity::none));
    close_master();
    EXPECT_EQ(port_.wait_for_data(stop_, 10000), WaitResult::lost);
    EXPECT_TRUE(port_.lost());
    const std::uint8_t byte = 0x01;
    EXPECT_EQ(port_.write_frame(&byte, 1), PortStatus::lost);
    std::uint8_t buf[4];
    EXPECT_EQ(port_.read_available(buf, sizeof buf).status, PortStatus::lost);

    // Further waits last their whole time (or until stopped) instead of
    // returning at once, so a receive loop that keeps calling cannot spin.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(port_.wait_for_data(stop_, 10), WaitResult::lost);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    stop_.signal();
    // A stop still ends an endless wait on a lost line, so a receive thread can be shut down.
    EXPECT_EQ(port_.wait_for_data(stop_, -1), WaitResult::stop);
    port_.close();
    EXPECT_FALSE(port_.is_open());
}

} // namespace
