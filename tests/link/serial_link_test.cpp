/*
 * Runs the serial link's two threads against a pseudo-terminal on which the test plays the drive.
 * The send pass writes a probe and waits on answer_sem, which the receive pass releases when bytes
 * come back. A stop goes from the test to the send pass through tx_state, then on to the receive
 * pass, which closes the port and parks. The tests connect, stop, reconnect, meet a busy port and
 * shut down, and a separate one checks the answer timeouts.
 */
#include "link_test_support.h"

#include "link/records/link_records.h"
#include "link/serial_link.h"
#include "platform/tick.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

TEST(SerialLink, AnswerTimeoutByBaudRate)
{
    // 4800 and 0 stand for rates without a timeout of their own, which get 1000 ms.
    struct Case { std::uint32_t baud, ms; };
    const Case cases[] = {
        {9600, 1200}, {14400, 1000}, {19200, 500}, {38400, 450}, {56000, 320},
        {57600, 200}, {115200, 200}, {128000, 100}, {256000, 100}, {4800, 1000}, {0, 1000},
    };
    for (const auto& c : cases) {
        set_answer_timeout(c.baud);
        EXPECT_EQ(answer_timeout.load(), c.ms) << c.baud;
    }
}

bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        sleep_ms(1);
    }
    return true;
}

const std::array<std::uint8_t, 6> probe = {0x01, 0x6E, 0x02, 0x0A, 0xE1, 0x62};
std::atomic<int> answers{0};

// Passes that stop, park and close the port the way the link threads do.
void tx_pass()
{
    switch (tx_state.load()) {
    case thread_stop:
        // The state has to change before the event is signalled. A receive pass woken earlier
        // could still find thread_run and go back to waiting.
        rx_state = thread_stop;
        rx_stop_event.signal();
        tx_thread.park();
        break;
    case thread_run:
        com_handle.write_frame(probe.data(), probe.size());
        if (answer_sem.acquire(static_cast<int>(answer_timeout.load())))
            ++answers;
        break;
    default:
        sleep_ms(5);
    }
}

void rx_pass()
{
    switch (rx_state.load()) {
    case thread_stop:
        // By now the send pass has finished with the port. Closing comes before parking, so
        // whoever sees rx_thread parked also finds the port closed.
        ser_close_port();
        rx_thread.park();
        break;
    case thread_run: {
        if (com_handle.wait_for_data(rx_stop_event, -1) != WaitResult::data)
            break;
        std::uint8_t buf[64];
        if (com_handle.read_available(buf, sizeof buf).count > 0)
            answer_sem.release();
        break;
    }
    default:
        sleep_ms(5);
    }
}

// The drive on the master side of a pseudo-terminal, reachable as <dir>/ttyV0.
class LinkOverPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        std::string dir_template = (fs::temp_directory_path() / "lunaro-link-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir_template.data()), nullptr);
        dir_ = dir_template;
        fs::create_symlink(ptsname(master_), dir_ / "ttyV0");
        set_answer_timeout(57600);
        answers = 0;
        ser_init(tx_pass, rx_pass);
    }

    void TearDown() override
    {
        // The threads have to end first, since they may still be using the slave side when its
        // master is closed.
        ser_shutdown();
        close(master_);
        fs::remove_all(dir_);
    }

    bool open_link() { return ser_open_port("ttyV0", 57600, Parity::none, dir_) == Link_Error::none; }

    // Reads one probe on the drive's side and answers it.
    bool answer_one_probe()
    {
        const link_test::Bytes got = link_test::read_exact(master_, probe.size());
        const std::uint8_t answer = 0x01;
        // With four iterators std::equal also compares the lengths, so a short read fails and no
        // answer is sent.
        return std::equal(got.begin(), got.end(), probe.begin(), probe.end()) && write(master_, &answer, 1) == 1;
    }

    // What Disconnect does, then its bounded wait.
    bool stop_link()
    {
        // Setting the state before the release means that a send pass woken from its wait for an
        // answer finds thread_stop next time round. rx_thread is waited for second because its
        // stop comes from the send pass.
        tx_state = thread_stop;
        answer_sem.release();
        return tx_thread.wait_parked(10000) && rx_thread.wait_parked(10000);
    }

    int master_ = -1;
    fs::path dir_;
};

TEST_F(LinkOverPty, ConnectStopAndConnectAgain)
{
    ASSERT_TRUE(open_link());
    EXPECT_TRUE(port_open);
    ASSERT_TRUE(answer_one_probe());
    EXPECT_TRUE(eventually([] { return answers >= 1; }));

    ASSERT_TRUE(stop_link());
    EXPECT_FALSE(com_handle.is_open());
    EXPECT_FALSE(port_open);

    ASSERT_TRUE(open_link());
    ASSERT_TRUE(answer_one_probe());
    EXPECT_TRUE(eventually([] { return answers >= 2; }));
    ASSERT_TRUE(stop_link());
}

TEST_F(LinkOverPty, PortHeldElsewhereLeavesTheLinkStoppedAndALaterConnectWorks)
{
    SerialPort other;
    ASSERT_FALSE(other.open("ttyV0", 9600, Parity::even, dir_));
    EXPECT_FALSE(open_link());
    EXPECT_FALSE(com_handle.is_open());
    // A wait of 0 ms allows no extra time: both threads must already be parked when the failed
    // open returns.
    EXPECT_TRUE(tx_thread.wait_parked(0));
    EXPECT_TRUE(rx_thread.wait_parked(0));
    other.close();

    ASSERT_TRUE(open_link());
    ASSERT_TRUE(answer_one_probe());
    EXPECT_TRUE(eventually([] { return answers >= 1; }));
}

TEST_F(LinkOverPty, ShutdownEndsARunningLink)
{
    ASSERT_TRUE(open_link());
    ASSERT_TRUE(answer_one_probe());
    // Called while both threads are still in thread_run, without stop_link. TearDown calls it
    // again, so a second call must be harmless.
    ser_shutdown();
    EXPECT_FALSE(tx_thread.started());
    EXPECT_FALSE(rx_thread.started());
    EXPECT_FALSE(com_handle.is_open());
    EXPECT_FALSE(port_open);
}

} // namespace
