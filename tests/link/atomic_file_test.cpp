/*
 * Runs write_file_atomic on real files in a scratch folder and checks what is left on disk: bytes,
 * mode, owner, links and stray temporaries. The fixture makes a new folder before each test and
 * removes it after, so names() shows just what that test left. The tests lay out files and links
 * first, then save, then read the state back. The settings test also sets the globals set_dat_path
 * and set_dat, which stay changed after it.
 */
#include "app/files/atomic_file.h"
#include "app/files/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a comparison with "old" or "new" also
// fails when the file is gone.
std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Follows links, so a link gives its target's mode. A failed stat gives 0; the mask drops the file
// type bits.
mode_t mode_of(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class AtomicSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "lunaro-save-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in pattern, so dir can be set only
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir))
            found.push_back(entry.path().filename().string());
        // A directory iterator promises no order, and one test compares the whole list.
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path dir;
};

// What the user's file was before a save, and what the save must leave.
struct SaveCase {
    const char* name;
    std::string file_name;
    mode_t mode;            // of the existing file
    bool through_link;      // saved by the name of a symbolic link to it
    bool refused;           // the save fails and the old bytes stay
};

void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class AtomicSaveOverExisting : public AtomicSave, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(AtomicSaveOverExisting, KeepsWhatTheUserFileWas)
{
    const SaveCase& c = GetParam();
    const fs::path file = dir / c.file_name;
    put(file, "old");
    // This must follow put: a 0444 file could not be opened for writing by an ordinary user, and
    // the umask may trim the mode a new file gets.
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    fs::path saved_as = file;
    if (c.through_link) {
        saved_as = dir / "link.ivt";
        // The link holds a bare name, which counts from the link's own folder, not from the
        // working directory.
        fs::create_symlink(c.file_name, saved_as);
    }

    const file_error error = write_file_atomic(saved_as, "new", 3);

    if (c.refused) {
        EXPECT_EQ(error.code, std::errc::permission_denied);
        EXPECT_EQ(contents(file), "old");
    } else {
        EXPECT_FALSE(error) << error.code.message();
        EXPECT_EQ(contents(file), "new");
    }
    EXPECT_EQ(mode_of(file), c.mode);
    // A rename onto the link's own name would leave a plain file there and the target with its old
    // bytes.
    EXPECT_EQ(fs::is_symlink(saved_as), c.through_link);
    // no temporary file stays behind
    EXPECT_EQ(names().size(), c.through_link ? 2u : 1u);
}

// A rename needs write permission on the folder, not on the file, so the read-only cases hold only
// if the save checks the file itself. The longest name has 250 + 4 = 254 characters, one below the
// usual limit of 255, so a temporary name that adds a longer suffix to it would not fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtomicSaveOverExisting,
    ::testing::Values(SaveCase{"PrivateModeKept", "drive.ivt", 0600, false, false},
                      SaveCase{"SharedModeKept", "drive.ivt", 0664, false, false},
                      SaveCase{"LinkKeptTargetReplaced", "target.ivt", 0640, true, false},
                      SaveCase{"ReadOnlyRefused", "drive.ivt", 0444, false, true},
                      SaveCase{"ReadOnlyThroughLinkRefused", "target.ivt", 0400, true, true},
                      SaveCase{"LongestNameSaved", std::string(250, 'n') + ".ivt", 0644, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AtomicSave, NewFileTakesTheUsersDefaultModeAndAChainOfLinksIsFollowed)
{
    // The umask belongs to the whole process. It is set so that a new file gets 0666 without 022,
    // which is 0644, whatever the caller's setting, and is then put back.
    const mode_t mask = ::umask(022);
    ASSERT_FALSE(write_file_atomic(dir / "new.mot", "x", 1));
    ::umask(mask);
    EXPECT_EQ(mode_of(dir / "new.mot"), 0644u);

    // a link to a link to a file in another folder, the last one relative
    fs::create_directory(dir / "real");
    put(dir / "real" / "m.mot", "old");
    fs::create_symlink("m.mot", dir / "real" / "inner");
    fs::create_symlink(dir / "real" / "inner", dir / "outer");
    ASSERT_FALSE(write_file_atomic(dir / "outer", "new", 3));
    EXPECT_EQ(contents(dir / "real" / "m.mot"), "new");
    EXPECT_TRUE(fs::is_symlink(dir / "outer"));
    EXPECT_TRUE(fs::is_symlink(dir / "real" / "inner"));

    // a link that points at itself is an error, not a hang
    fs::create_symlink("loop", dir / "loop");
    EXPECT_EQ(write_file_atomic(dir / "loop", "x", 1).code, std::errc::too_many_symbolic_link_levels);
}

// A link whose target is not there yet: the file is made where the link
// leads when that folder is there, and nothing is made when it is not (a
// disk not mounted), the target named as what could not be written.
TEST_F(AtomicSave, ALinkToAMissingFileMakesNoFolder)
{
    fs::create_directory(dir / "there");
    const struct {
        const char* what;
        fs::path target;
        std::error_code error;
    } cases[] = {
        {"folder there", dir / "there" / "new.ivt", {}},
        {"folder missing", dir / "gone" / "deeper" / "new.ivt",
         std::make_error_code(std::errc::no_such_file_or_directory)},
        {"a file where the folder goes", dir / "plain" / "new.ivt", std::make_error_code(std::errc::not_a_directory)},
    };
    // Needed before the third case, which would otherwise fail with a missing folder instead of
    // "not a directory".
    put(dir / "plain", "x");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path link = dir / (std::string("link, ") + c.what);
        fs::create_symlink(c.target, link);
        const file_error error = write_file_atomic(link, "new", 3);
        EXPECT_EQ(error.code, c.error) << error.code.message();
        if (c.error) {
            // The error names the link's target, not the link that was passed in.
            EXPECT_EQ(error.path, c.target);
        } else {
            EXPECT_EQ(contents(c.target), "new");
        }
        EXPECT_TRUE(fs::is_symlink(link));
    }
    EXPECT_FALSE(fs::exists(dir / "gone"));
    // names() does not look inside folders, so the new.ivt made in "there" is not listed, while a
    // temporary left beside the links would be.
    EXPECT_EQ(names(), (std::vector<std::string>{"link, a file where the folder goes", "link, folder missing",
                                                 "link, folder there", "plain", "there"}));
}

TEST_F(AtomicSave, OwnerAndGroupKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to another user";
    const fs::path file = dir / "theirs.ivt";
    put(file, "old");
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    // A file put in place by rename belongs to whoever saves, here the superuser, so owner and
    // group stay 65534 only if the save hands them over.
    ASSERT_FALSE(write_file_atomic(file, "new", 3));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
}

TEST_F(AtomicSave, SettingsSaveKeepsAPrivateFile)
{
    // save_set_dat takes no arguments: the path and the record are globals and must be set first.
    set_dat_path = dir / "set_dat.dat";
    put(set_dat_path, "old");
    ASSERT_EQ(::chmod(set_dat_path.c_str(), 0600), 0);
    set_dat_fill_defaults(set_dat, 1);
    ASSERT_FALSE(save_set_dat());
    EXPECT_EQ(fs::file_size(set_dat_path), set_dat_file_size);
    EXPECT_EQ(mode_of(set_dat_path), 0600u);
}

} // namespace

TEST_F(AtomicSave, APipeAFolderOrADeviceIsNeverReplaced)
{
    // Opening a pipe for writing waits while it has no reader, so a save that opened it before
    // looking at its kind could hang here.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0666), 0);
    fs::create_directory(dir / "folder");
    // A device of our own when we may make one; its kind is what counts.
    const bool own_device = ::mknod((dir / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const char byte = 'x';
    struct Case {
        const char* name;
        std::error_code error;
        mode_t kind;
    };
    const Case cases[] = {
        {"pipe", not_a_regular_file(), S_IFIFO},
        {"folder", std::make_error_code(std::errc::is_a_directory), S_IFDIR},
        {"device", not_a_regular_file(), S_IFCHR},
    };
    for (const Case& c : cases) {
        if (c.kind == S_IFCHR && !own_device)
            continue;
        SCOPED_TRACE(c.name);
        fs::create_symlink(c.name, dir / (std::string("link to ") + c.name));
        for (const fs::path& path : {dir / c.name, dir / (std::string("link to ") + c.name)}) {
            const file_error error = write_file_atomic(path, &byte, 1);
            EXPECT_EQ(error.code, c.error);
            struct stat st {};
            // lstat looks at the entry itself, so a regular file or a link put in its place would
            // show as another kind.
            ASSERT_EQ(::lstat((dir / c.name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
        }
    }
    EXPECT_EQ(names().size(), own_device ? 6u : 5u); // no temporary left behind
}
