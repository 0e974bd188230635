// Loading a drive data file with the user: taken as it is, converted under a
// new name, or refused with its message and the image left as it was.
#include "app_fixture.h"

#include "app/data_file_load.h"
#include "app/file_dialog.h"
#include "app/files/data_files.h"
#include "link/records/image_defaults.h"
#include "widgets/ui_language.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The file with another data version, its check byte made good again.
Bytes with_version(Bytes file, std::uint8_t version)
{
    // XORing byte 0 with the old and the new version takes the one out and puts the other in, so
    // the XOR over the whole file does not change: going from 7 to 6 flips byte 0 by 7 ^ 6 = 1.
    // Byte 17 must still hold the old version here.
    file[0] ^= file[17] ^ version;
    file[17] = version;
    return file;
}

// Answers the message box and the save dialog through hooks, so load_drive_file runs without a
// user. A test sets answers_yes and save_as before it calls load, then reads from messages and
// titles what was asked.
class DriveFileLoad : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        set_ui_language(1);
        folder = fs::path(dir.path().toStdString());
        drive_file_name.clear();
        init_all_defaults(source);
        source.PID_speed_kp = 1234;
        // Source and target start with different values, so the field tells whether a load reached
        // the target.
        target.PID_speed_kp = 1;
        answers_yes = true;
        set_modal_message_hook([this](const MessageRequest& request) {
            messages << request.text;
            return int(answers_yes ? QMessageBox::Yes : QMessageBox::No);
        });
        // The hook found here is kept for TearDown to put back: the lambda holds this and must not
        // be called once the fixture is gone.
        previous = set_file_dialog_hook([this](const FileDialogRequest& request) {
            titles << request.title;
            return save_as;
        });
    }
    void TearDown() override
    {
        set_file_dialog_hook(previous);
        drive_file_name.clear();
        AppFixture::TearDown();
    }

    bool load(const char* name) { return load_drive_file(nullptr, path_text(folder / name), target, dialog); }

    fs::path folder;
    _Dati_Drive source{};
    _Dati_Drive target{};
    FileDialogRequest dialog{FileDialogRequest::save, {}, {}, {}, QStringLiteral("ivt")};
    // Left empty, it stands for a save dialog that the user cancelled.
    QString save_as;
    bool answers_yes = true;
    QStringList messages;
    QStringList titles;
    FileDialogHook previous;
};

TEST_F(DriveFileLoad, CurrentFileIsTakenAsItIs)
{
    ASSERT_FALSE(write_drive_file(folder / "a.ivt", source));
    EXPECT_TRUE(load("a.ivt"));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(target.PID_speed_kp, 1234);
    EXPECT_EQ(drive_file_name, folder / "a.ivt");
}

TEST_F(DriveFileLoad, OlderFileIsConvertedUnderTheNameChosen)
{
    write_bytes(folder / "old.ivt", with_version(drive_file_bytes(source), 6));
    save_as = path_text(folder / "new.ivt");
    EXPECT_TRUE(load("old.ivt"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Do you want to convert data from Ver. 6.04 to Ver. 7.04 ?")});
    EXPECT_EQ(titles, QStringList{QStringLiteral("Save as")});
    EXPECT_EQ(dialog.title, QStringLiteral("Save as"));
    // The conversion ends in two places, the new file and the image in memory, and both must hold
    // the same bytes.
    EXPECT_EQ(file_bytes(folder / "new.ivt"), drive_file_bytes(target));
    EXPECT_EQ(target.canbus_timeout, 100); // set by every conversion
    EXPECT_EQ(drive_file_name, folder / "new.ivt");
}

TEST_F(DriveFileLoad, RefusedFilesLeaveTheImage)
{
    Bytes corrupt = drive_file_bytes(source);
    // One bit changes while the check byte in front stays, so the two no longer agree.
    corrupt.back() ^= 1;
    write_bytes(folder / "corrupt.ivt", corrupt);
    write_bytes(folder / "newer.ivt", with_version(drive_file_bytes(source), 8));
    write_bytes(folder / "old.ivt", with_version(drive_file_bytes(source), 5));
    // A plain file, used below as if it were a folder: a path through it cannot be written,
    // whatever rights the test runs with.
    write_bytes(folder / "blocker", {0});

    const struct {
        const char* what;
        const char* file;
        bool yes;
        QString save_as;
        QStringList messages;
    } cases[] = {
        {"corrupt", "corrupt.ivt", true, {}, {QStringLiteral("Corrupted Data or Invalid File !")}},
        {"newer", "newer.ivt", true, {}, {QStringLiteral("Incompatible data file, you must update Lunaro!")}},
        {"missing", "missing.ivt", true, {}, {}},
        {"conversion declined", "old.ivt", false, {}, {QStringLiteral("Do you want to convert data from Ver. 5.04 to Ver. 7.04 ?")}},
        {"save dialog cancelled", "old.ivt", true, {}, {QStringLiteral("Do you want to convert data from Ver. 5.04 to Ver. 7.04 ?")}},
        {"converted file not written", "old.ivt", true, path_text(folder / "blocker" / "new.ivt"),
         {QStringLiteral("Do you want to convert data from Ver. 5.04 to Ver. 7.04 ?"),
          QStringLiteral("Write error, Data NOT Saved !\nA part of the path is not a folder")}},
    };
    // Taken once, before the first case, so a change made by one refused file also shows in the
    // cases after it.
    const _Dati_Drive before = target;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        answers_yes = c.yes;
        save_as = c.save_as;
        EXPECT_FALSE(load(c.file));
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(std::memcmp(&target, &before, sizeof before), 0);
        EXPECT_TRUE(drive_file_name.empty());
    }
}

} // namespace
