/*
 * Exercises serial port discovery and change watching against a throwaway folder tree, so no real
 * hardware or system folder is read. The fixture builds a class folder of tty entries and a device
 * folder with a pts subfolder, and removes them after each test. Tests populate the tree first,
 * then either scan it into a list of names and an error code, or put a watch on its folders and
 * alter them. Name validation is checked separately, without the tree.
 */
#include "platform/port_list.h"
#include "platform/port_name.h"
#include "platform/port_watch.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Length and characters are tested apart: ttyUSB012 passes with 9 characters and ttyUSB0123 fails
// with 10, while "- - - - -" has an acceptable 9 and fails on its characters alone.
TEST(PortName, OnlyShortAlphanumericNames)
{
    struct Case { const char* name; bool ok; };
    const Case cases[] = {
        {"ttyUSB0", true},   {"ttyS0", true},      {"ttyACM12", true}, {"COM3", true},
        {"ttyUSB012", true}, // 9 characters
        {"ttyUSB0123", false}, {"", false},        {"../x", false},    {"tty USB", false},
        {"pts/3", false},    {"ttyS0\n", false},   {"- - - - -", false}, {"tty\xc3\xa9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(port_name_valid(c.name), c.ok) << '"' << c.name << '"';
}

// A fake /sys/class/tty and /dev in a temporary folder.
class FakeTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and
        // root_ can be set only after it succeeds.
        std::string dir_template = (fs::temp_directory_path() / "lunaro-ports-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir_template.data()), nullptr);
        root_ = dir_template;
        sys_ = root_ / "sys";
        dev_ = root_ / "dev";
        fs::create_directories(sys_ / "class");
        fs::create_directories(dev_ / "pts");
    }
    void TearDown() override { fs::remove_all(root_); }

    // A tty entry; with a device behind it when device is true; type written when not empty.
    void tty(const std::string& name, bool device, const std::string& type = "")
    {
        fs::create_directories(sys_ / "class" / name);
        if (device) {
            fs::create_directories(sys_ / "devices" / name);
            fs::create_directory_symlink(sys_ / "devices" / name, sys_ / "class" / name / "device");
        }
        if (!type.empty())
            std::ofstream(sys_ / "class" / name / "type") << type << '\n';
    }
    // Opening the stream is what creates the file; it stays empty. A regular file stands in for a
    // device node here.
    void file(const fs::path& path) { std::ofstream(path) << ""; }

    std::vector<std::string> scan()
    {
        _Port_List list;
        enum_serial_ports(list, sys_ / "class", dev_);
        EXPECT_EQ(list.error, 0);
        return list.names;
    }

    fs::path root_;
    fs::path sys_;
    fs::path dev_;
};

TEST_F(FakeTree, HardwareAndVirtualPortsInNaturalOrder)
{
    // Created out of order on purpose: ttyS2 must come before ttyS10, which a plain character
    // comparison would reverse.
    tty("ttyS10", true, "4");
    tty("ttyS2", true, "4");
    tty("ttyS0", true, "4");
    tty("ttyS1", true, "0");      // legacy entry without a UART
    tty("ttyS3", true);           // no type: no UART either
    tty("ttyUSB0", true);
    tty("ttyACM0", true);
    tty("ttyUSB12345", true);     // longer than the settings field
    tty("tty0", false);           // consoles have no device
    tty("console", false);
    tty("ptmx", false);

    file(dev_ / "pts" / "3");
    file(dev_ / "ttyUSB0");
    // A relative target resolves from the folder holding the link, so this and the absolute link
    // below both reach dev_/pts/3.
    fs::create_symlink("pts/3", dev_ / "ttyV0");
    fs::create_symlink(dev_ / "pts" / "3", dev_ / "ttyV12");
    fs::create_symlink("pts/9", dev_ / "ttyV2");    // the virtual port's program has ended
    fs::create_symlink("ttyUSB0", dev_ / "ttyV3");  // not a pseudo-terminal
    fs::create_symlink("pts/3", dev_ / "ttyVx");
    file(dev_ / "ttyV4");                           // not a link

    const std::vector<std::string> expected = {"ttyACM0", "ttyS0", "ttyS2", "ttyS10", "ttyUSB0", "ttyV0", "ttyV12"};
    EXPECT_EQ(scan(), expected);
}

TEST_F(FakeTree, NoPortsIsAnEmptyListNotAnError)
{
    tty("tty0", false);
    EXPECT_TRUE(scan().empty());
}

TEST_F(FakeTree, FailingScanReturnsAnError)
{
    _Port_List list;
    // A leftover name shows that a failed scan empties the list instead of leaving old ports in
    // it.
    list.names = {"stale"};
    enum_serial_ports(list, root_ / "missing", dev_);
    EXPECT_NE(list.error, 0);
    EXPECT_TRUE(list.names.empty());
}

TEST_F(FakeTree, ScansCompareEqualUntilAPortAppears)
{
    tty("ttyUSB0", true);
    _Port_List first, second;
    enum_serial_ports(first, sys_ / "class", dev_);
    enum_serial_ports(second, sys_ / "class", dev_);
    EXPECT_EQ(first, second);
    tty("ttyUSB1", true);
    enum_serial_ports(second, sys_ / "class", dev_);
    EXPECT_NE(first, second);
}

TEST_F(FakeTree, WatchSeesEveryChangeThatCanMoveTheList)
{
    tty("ttyUSB0", true);
    file(dev_ / "pts" / "3");
    fs::create_symlink("pts/3", dev_ / "ttyV0");
    struct Case { const char* change; std::function<void()> make; };
    // The order matters, as the cases share one tree: the second removes the ttyUSB1 made by the
    // first, and the last renames the ttyACM0 made by the third.
    const Case cases[] = {
        {"a tty comes", [&] { tty("ttyUSB1", true); }},
        {"a tty goes", [&] { fs::remove_all(sys_ / "class" / "ttyUSB1"); }},
        {"a node comes in /dev", [&] { file(dev_ / "ttyACM0"); }},
        {"a virtual port is made", [&] { fs::create_symlink("pts/3", dev_ / "ttyV1"); }},
        {"its pseudo-terminal ends", [&] { fs::remove(dev_ / "pts" / "3"); }},
        {"a node is renamed", [&] { fs::rename(dev_ / "ttyACM0", dev_ / "ttyACM1"); }},
    };
    for (const Case& c : cases) {
        // A new watch per case starts after the earlier changes, so only this case's change can
        // trigger it.
        Port_Watch watch({sys_ / "class", dev_, dev_ / "pts"});
        EXPECT_FALSE(watch.changed()) << c.change;
        c.make();
        EXPECT_TRUE(watch.changed()) << c.change;
        EXPECT_FALSE(watch.changed()) << c.change << ": told once";
    }
}

TEST_F(FakeTree, WatchOfAFolderThatGoesOrIsMissingAlwaysSaysChanged)
{
    Port_Watch moved({sys_ / "class", dev_});
    fs::rename(sys_ / "class", sys_ / "gone");
    EXPECT_TRUE(moved.changed());

    Port_Watch missing({sys_ / "class", dev_});
    EXPECT_TRUE(missing.changed());
    // Unlike a change in a folder that exists, which is told once, a missing folder keeps
    // reporting a change on repeated calls.
    EXPECT_TRUE(missing.changed());
}

} // namespace
