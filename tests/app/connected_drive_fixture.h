/*
 * Brings up a simulated drive behind a link named like a serial port. SetUp makes the port folder
 * and calls link_init; a test then calls connect_drive, which connects, waits for the new-image
 * flag and takes the image over. TearDown closes the connection before it clears the flags and
 * removes the folder.
 */
#pragma once
// A simulated drive on a pseudo-terminal, connected through the link threads,
// its image read and taken over as the main window does at the new full image.
#include "app_fixture.h"

#include "link/link_control.h"
#include "link/records/drive_image.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/serial_link.h"
#include "sim/sim_drive.h"
#include "support/test_time.h"
#include "widgets/ui_language.h"

#include <QTest>
#include <filesystem>
#include <string>

#include <unistd.h>

class ConnectedDriveTest : public AppFixture {
protected:
    static inline const int link_wait_ms = patient_ms();

    void SetUp() override
    {
        AppFixture::SetUp();
        set_ui_language(1);
        set_dat.slave_address = 1;
        // The process id in the name keeps test programs running side by side out of each other's
        // folder. Clearing it first matters because create_symlink fails on a name that exists.
        port_dir = std::filesystem::temp_directory_path()
            / std::filesystem::path("lunaro-drive-" + std::to_string(::getpid()));
        std::filesystem::remove_all(port_dir);
        std::filesystem::create_directories(port_dir);
        std::filesystem::create_symlink(drive.slave_path(), port_dir / "ttyV0");
        link_init();
    }

    void TearDown() override
    {
        link_disconnect();
        ser_shutdown();
        link_flags.A.clear(0xFF);
        link_flags.B.clear(0xFF);
        std::filesystem::remove_all(port_dir);
        AppFixture::TearDown();
    }

    void connect_drive(std::uint8_t release = 4)
    {
        drive.set_version(7, release);
        // A failed ASSERT leaves this method, not the calling test.
        ASSERT_TRUE(link_connect("ttyV0", 57600, Parity::none, port_dir));
        ASSERT_TRUE(QTest::qWaitFor([] { return link_flags.B.test(flag_b::new_image); }, link_wait_ms));
        ASSERT_TRUE(take_new_image(drive_image[image_live]));
        end_new_image();
        link_flags.B.set(flag_b::image_taken);
        drive.clear_frames();
    }

    SimDrive drive;
    std::filesystem::path port_dir;
};
