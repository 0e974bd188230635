#pragma once
// The main window against the simulated drive on a virtual port ttyV0 in a
// device folder of the test's own: the window's tests connect through its
// own commands and watch what reaches the drive.
#include "app_fixture.h"

#include "app/files/settings_file.h"
#include "app/form_main.h"
#include "app/main_commands.h"
#include "app/main_hooks.h"
#include "app/page_tree.h"
#include "link/crc16.h"
#include "link/frame_n.h"
#include "link/dialogs/line_combos.h"
#include "link/records/image_defaults.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/tx_thread.h"
#include "pages/page_registry.h"
#include "sim/sim_drive.h"
#include "support/test_time.h"
#include "widgets/stbarx.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace main_window_drive {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = SimDrive::Bytes;

// Processes events until the condition holds; false after the time-out,
// stretched in the sanitizer builds.
inline bool wait_until(const std::function<bool()>& done, int timeout_ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > scaled_ms(timeout_ms))
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Waits without processing events, as a window's thread held up by a busy
// machine: no window's tick runs meanwhile. False after the time-out.
inline bool hold_thread_until(const std::function<bool()>& done, int timeout_ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > scaled_ms(timeout_ms))
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

inline Bytes with_crc(Bytes frame)
{
    const std::uint16_t crc = crc16_modbus(frame.data(), frame.size());
    frame.push_back(std::uint8_t(crc & 0xFF));
    frame.push_back(std::uint8_t(crc >> 8));
    return frame;
}

inline SimDrive::Image image_bytes(const _Dati_Drive& image)
{
    SimDrive::Image bytes;
    std::memcpy(bytes.data(), &image, bytes.size());
    return bytes;
}

// A drive image that makes sense to the panels: the defaults, remote control
// through Modbus, and a few distinct words the tests look for.
inline _Dati_Drive sane_image()
{
    _Dati_Drive image{};
    init_all_defaults(image, image);
    image.bus_control_type = 1;
    image.modbus_address = 11;
    image.modbus_parity = 2;
    image.modbus_baud = 3;
    image.profibus_address = 44;
    image.canbus_bits = 1;
    image.rif_main_vel = 1234;
    return image;
}

class MainWindowDriveTest : public AppFixture {
protected:
    // The link has finished with the loss: the views' image flag goes last.
    static bool loss_taken()
    {
        return !link_flags.A.test(flag_a::drive_answers) && !link_flags.B.test(flag_b::image_taken);
    }

    void SetUp() override
    {
        AppFixture::SetUp();
        // A virtual port ttyV0 in a device folder of our own, leading to the drive.
        root = fs::path(dir.path().toStdString()) / "ports";
        fs::create_directories(root / "sys");
        fs::create_directories(root / "dev");
        fs::create_directory_symlink("/dev/pts", root / "dev" / "pts");
        fs::create_symlink(drive.slave_path(), root / "dev" / "ttyV0");
        set_port_scan_roots(root / "sys", root / "dev");
        set_connect_dev_root(root / "dev");
        drive.set_image(image_bytes(sane_image()));
        // The user chose the virtual port at an earlier start.
        ASSERT_FALSE(load_set_dat());
        std::strcpy(set_dat.port_name, "ttyV0");
        ASSERT_FALSE(save_set_dat());
        form = std::make_unique<TForm_main>();
        // The first tick draws the offline layout.
        ASSERT_TRUE(wait_until([] { return !link_flags.A.test(flag_a::offline_to_draw); }));
    }

    void TearDown() override
    {
        form.reset();
        set_port_scan_roots("/sys/class/tty", "/dev");
        set_connect_dev_root("/dev");
        main_hooks = {};
        // The link records as a fresh start has them, for the tests that follow.
        virtual_inputs = 0;
        AppFixture::TearDown();
    }

    QString link_panel() const { return form->stbar_main->panel_text(0); }

    void connect_drive()
    {
        form->BitBtn_connect->click();
        ASSERT_TRUE(messages.empty()) << messages.front().text.toStdString();
    }

    // Connected, the whole image read and taken over by the views.
    void connect_and_wait_live()
    {
        connect_drive();
        ASSERT_TRUE(wait_until([] { return link_flags.B.test(flag_b::image_taken); }))
            << link_panel().toStdString();
        ASSERT_TRUE(wait_until([this] { return form->BitBtn_carica_default->isEnabled(); }));
    }

    std::vector<Bytes> frames_with(std::uint8_t function) const
    {
        std::vector<Bytes> found;
        for (const SimDrive::Frame& frame : drive.frames())
            if (frame.bytes.size() > 1 && frame.bytes[1] == function)
                found.push_back(frame.bytes);
        return found;
    }

    // The 'n' frames of sub-command `sub` the drive received.
    // The drive fell silent at the frame of `sub` after `answered` of them:
    // the link tried that one send_tries times before it gave the drive up.
    // Once every try has reached the drive, nothing sent before the loss is
    // still on its way there, to be seen as sent after it.
    bool every_try_arrived(std::uint8_t sub, std::size_t answered) const
    {
        return drive.wait_for([&](const std::vector<SimDrive::Frame>& frames) {
            return std::size_t(std::count_if(frames.begin(), frames.end(),
                                             [sub](const SimDrive::Frame& f) { return f.is_n(sub); }))
                >= answered + send_tries;
        }, std::chrono::milliseconds(patient_ms()));
    }

    std::size_t count_of(std::uint8_t sub) const
    {
        std::size_t n = 0;
        for (const SimDrive::Frame& frame : drive.frames())
            n += frame.is_n(sub) ? 1 : 0;
        return n;
    }

    // Status-bearing answers keep coming: whatever would follow has had its chance.
    void let_the_link_run()
    {
        const auto polls = [this] { return count_of(sub::status) + count_of(sub::cmd_value); };
        const std::size_t before = polls();
        ASSERT_TRUE(wait_until([&] { return polls() >= before + 6; }));
    }

    // A message is told by the tick that finds its cause, which may come
    // after the flag or the frame a test waited on: wait for it to be told,
    // then let the link run on, so that one told out of turn would show too.
    bool wait_until_told(std::size_t count, int timeout_ms = 30000)
    {
        if (!wait_until([&] { return messages.size() >= count; }, timeout_ms))
            return false;
        let_the_link_run();
        return true;
    }

    // Page `record` of the tree shown in the page area, as a click on its node shows it.
    void show_page(int record)
    {
        for (QTreeWidgetItemIterator it(form->TreeView_menu); *it; ++it)
            if (node_record(*it) == &page_records[record])
                form->TreeView_menu->setCurrentItem(*it);
        ASSERT_EQ(current_record(image_live), &page_records[record]);
    }

    QLineEdit* page_memo(const char* name) const
    {
        return form->ScrollBox_Menu->findChild<QLineEdit*>(QLatin1String(name));
    }

    SimDrive drive;
    fs::path root;
    std::unique_ptr<TForm_main> form;
};

} // namespace main_window_drive
