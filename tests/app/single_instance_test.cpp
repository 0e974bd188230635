/*
 * Checks that one lock name is held once at a time, refused to a second object in the same process
 * and to a forked child, and free again when its holder goes out of scope. The fixture gives each
 * locking test a temporary runtime folder and restores the environment afterwards. The last tests
 * cover the folder used when that variable is unset and the message wording by locale.
 */
#include "app/files/settings_file.h"
#include "app/main_texts.h"
#include "platform/single_instance.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const lock_name = "lunaro_test_instance";

// Each test locks inside a runtime folder of its own.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // An unset variable and an empty one differ: TearDown removes the first and puts the
        // second back as empty.
        had_old = old != nullptr;
        // Copied before the setenv below, which may invalidate the pointer getenv returned.
        if (had_old)
            old_value = old;
        setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        if (had_old)
            setenv("XDG_RUNTIME_DIR", old_value.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    QTemporaryDir runtime;
    bool had_old = false;
    std::string old_value;
};

} // namespace

TEST_F(SingleInstanceTest, SecondLockInTheSameProcessIsRefusedUntilTheFirstEnds)
{
    {
        SingleInstance first(lock_name);
        ASSERT_EQ(first.state(), InstanceLock::acquired) << first.error();
        SingleInstance second(lock_name);
        EXPECT_EQ(second.state(), InstanceLock::already_running);
    }
    SingleInstance again(lock_name);
    EXPECT_EQ(again.state(), InstanceLock::acquired);
}

TEST_F(SingleInstanceTest, ChildProcessIsRefusedWhileTheParentHoldsTheLock)
{
    SingleInstance held(lock_name);
    ASSERT_EQ(held.state(), InstanceLock::acquired) << held.error();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstance second(lock_name);
        // _exit skips destructors, so the child does not remove the temporary folder the parent
        // still uses; the state travels back as the exit status.
        _exit(static_cast<int>(second.state()));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(InstanceLock::already_running));
}

TEST_F(SingleInstanceTest, WithoutXdgRuntimeDirThePrivateTmpFolderIsUsed)
{
    unsetenv("XDG_RUNTIME_DIR");
    std::string error;
    const std::string dir = user_runtime_dir(error);
    ASSERT_EQ(dir, "/tmp/lunaro-" + std::to_string(getuid())) << error;
    struct stat st {};
    // lstat examines the entry itself, so a symbolic link to a private folder would not pass for
    // one.
    ASSERT_EQ(lstat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());
}

TEST(AlreadyRunningText, FollowsTheSystemLanguage)
{
    EXPECT_EQ(already_running_text(language_from_locale("it_IT.UTF-8")),
              QStringLiteral("Programma già in esecuzione !"));
    EXPECT_EQ(already_running_text(language_from_locale("en_US.UTF-8")), QStringLiteral("Program already running !"));
    EXPECT_EQ(already_running_text(language_from_locale("fr_FR.UTF-8")), QStringLiteral("Program already running !"));
}
