/*
 * Finds a private folder for the user, opens a lock file in it and tries for an exclusive flock
 * without waiting. The constructor does this once and leaves the outcome in state_ and error_. fd_
 * stays open only when the lock was won, and the destructor gives the lock up by closing it.
 */
#include "platform/single_instance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string errno_text(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

} // namespace

std::string user_runtime_dir(std::string& error)
{
    // An empty or relative value is passed over in favour of the folder under /tmp.
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && *xdg == '/')
        return xdg;
    const std::string dir = "/tmp/lunaro-" + std::to_string(getuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = errno_text(dir);
        return {};
    }
    // Another user may have made the folder first: never lock inside a folder we do not own.
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0) {
        error = errno_text(dir);
        return {};
    }
    // Mode 0750 fails here, as 0750 & 077 leaves 050.
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
        error = dir + ": not a private folder of this user";
        return {};
    }
    return dir;
}

SingleInstance::SingleInstance(const std::string& name)
{
    const std::string dir = user_runtime_dir(error_);
    if (dir.empty())
        return;
    const std::string path = dir + "/" + name;
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        error_ = errno_text(path);
        return;
    }
    // flock conflicts between separate opens even inside one process.
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = InstanceLock::acquired;
        return;
    }
    // errno is read before close(), which may change it.
    if (errno == EWOULDBLOCK) {
        state_ = InstanceLock::already_running;
    } else {
        error_ = errno_text(path);
    }
    close(fd_);
    fd_ = -1;
}

SingleInstance::~SingleInstance()
{
    if (fd_ >= 0)
        close(fd_);
}
