/*
 * Checks how serial ports are found and offered in combo boxes, using a made-up sys and dev tree
 * in a temporary folder instead of the machine's own. The fixture redirects the global port_roots,
 * saves the configured port name and catches messages, and undoes all this in TearDown. Scans are
 * driven by passing a growing time to refresh_port_list, so the tests wait for nothing.
 */
#include "widgets/port_combo.h"

#include "link/records/settings_record.h"
#include "widgets/message_box.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

namespace fs = std::filesystem;

class PortComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = fs::path(dir.path().toStdString());
        fs::create_directories(root / "sys");
        fs::create_directories(root / "dev");
        fs::create_directory_symlink("/dev/pts", root / "dev" / "pts");
        // The real roots and the saved port name are kept before they are replaced; both are
        // globals that other tests may use.
        saved_roots = port_roots;
        port_roots = {root / "sys", root / "dev"};
        std::memcpy(saved_name, set_dat.port_name, sizeof saved_name);
        // The hook captures `this`, so TearDown has to remove it before the fixture is destroyed.
        set_message_hook([this](QWidget*, const QString&, const QString& text) { warnings.push_back(text); });
    }

    void TearDown() override
    {
        set_message_hook({});
        port_roots = saved_roots;
        std::memcpy(set_dat.port_name, saved_name, sizeof saved_name);
        // Drops the ports found in the temporary tree, so they do not show up in a later test.
        port_list = {};
    }

    // A virtual port: a ttyV link to a pseudo-terminal.
    void add_virtual_port(const char* name)
    {
        fs::create_symlink("/dev/pts/ptmx", root / "dev" / name);
    }

    QTemporaryDir dir;
    fs::path root;
    Port_Roots saved_roots;
    // Must stay as large as set_dat.port_name: both memcpy calls take their length from this
    // array.
    char saved_name[10] = {};
    std::vector<QString> warnings;
    // A clock in milliseconds that the tests move on by hand. A step of port_scan_period_ms + 1
    // makes the next scan due.
    std::uint32_t now = 100000;
};

} // namespace

TEST_F(PortComboTest, ComboShowsThePortsWithTheSavedOneSelected)
{
    struct Case {
        std::vector<std::string> names;
        // A saved name that is not in the list, such as COM1, selects the first port; an empty
        // list shows a placeholder entry.
        const char* saved;
        QStringList items;
        int selected;
    };
    const Case cases[] = {
        {{}, "ttyV0", {QStringLiteral("- - - - -")}, 0},
        {{"ttyS0", "ttyUSB0"}, "ttyUSB0", {QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")}, 1},
        {{"ttyS0", "ttyUSB0"}, "COM1", {QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")}, 0},
    };
    // One combo serves all cases, so a fill that kept earlier entries would fail the comparison.
    QComboBox combo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // Clearing first and copying at most one byte less than the size keeps the name terminated
        // and free of remains of the last case.
        std::memset(set_dat.port_name, 0, sizeof set_dat.port_name);
        std::strncpy(set_dat.port_name, c.saved, sizeof set_dat.port_name - 1);
        _Port_List list;
        list.names = c.names;
        fill_port_combo(combo, list);
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(combo.currentIndex(), c.selected);
    }
}

TEST_F(PortComboTest, ANewPortAppearsInEveryRegisteredComboWithinAScanPeriod)
{
    auto main_combo = std::make_unique<QComboBox>();
    auto dialog_combo = std::make_unique<QComboBox>();
    // Scans while the tree has no ports, so the combo starts from the placeholder.
    scan_serial_ports(nullptr);
    fill_port_combo(*main_combo, port_list);
    register_port_combo(main_combo.get());
    register_port_combo(dialog_combo.get());
    ASSERT_EQ(main_combo->itemText(0), QStringLiteral("- - - - -"));

    add_virtual_port("ttyV3");
    refresh_port_list(now);
    // The second call lies more than a scan period after the first, so a scan that sees ttyV3 has
    // run by then, whatever the first call did.
    refresh_port_list(now += port_scan_period_ms + 1);
    EXPECT_EQ(main_combo->itemText(0), QStringLiteral("ttyV3"));
    EXPECT_EQ(dialog_combo->itemText(0), QStringLiteral("ttyV3"));

    dialog_combo.reset(); // a closed dialog's combo is left alone
    fs::remove(root / "dev" / "ttyV3");
    refresh_port_list(now += port_scan_period_ms + 1);
    EXPECT_EQ(main_combo->itemText(0), QStringLiteral("- - - - -"));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(PortComboTest, AFailingScanIsReportedOnceUntilAScanWorksAgain)
{
    // A sys folder that does not exist makes the scan fail.
    port_roots.sys_tty = root / "missing";
    scan_serial_ports(nullptr);
    for (int i = 0; i < 3; ++i)
        refresh_port_list(now += port_scan_period_ms + 1);
    // Three refreshes, each a full period apart, give one message. The size is asserted because
    // the next check reads the first element.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Enum Serial Ports - Code Error: ")));
    EXPECT_TRUE(port_list.names.empty());

    port_roots.sys_tty = root / "sys";
    // A scan that works ends the silence, so the next failure is reported again and the count goes
    // to two.
    refresh_port_list(now += port_scan_period_ms + 1);
    port_roots.sys_tty = root / "missing";
    refresh_port_list(now += port_scan_period_ms + 1);
    EXPECT_EQ(warnings.size(), 2u);
}
