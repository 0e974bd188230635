#include "app/files/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::error_code last_error()
{
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

// The file a chain of symbolic links ends at, so that saving replaces the
// target and leaves the links where the user put them.
std::error_code follow_links(fs::path& path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return {}; // a missing file is made where the chain ends
        std::error_code error;
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            return error;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

// Refuses what opening the file for writing would refuse, for the reason
// the system gives (no right to it, a read-only file system): the system's
// own check of mode bits, groups and access lists. The superuser passes that
// check for every file; a file marked read-only for everyone stays so for it too.
std::error_code write_refusal(const fs::path& path, const struct stat& st)
{
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return last_error();
    if (::geteuid() == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return std::make_error_code(std::errc::permission_denied);
    return {};
}

// A fresh file in `folder` with a short name of its own, so that a target
// name of the file system's full length can still be saved; a name left over
// from an earlier crash is skipped, never overwritten.
int create_temporary(const fs::path& folder, fs::path& temp)
{
    std::random_device seed;
    std::uniform_int_distribution<unsigned> pick(0, 0xFFFFFF);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder / (".lunaro-" + std::to_string(pick(seed)) + ".tmp");
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

std::error_code write_all(int fd, const unsigned char* bytes, std::size_t length)
{
    while (length > 0) {
        const auto n = ::write(fd, bytes, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return last_error();
        }
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return {};
}

// The replaced file's mode, owner and group go to the new one. A user who
// may not give the file away keeps at least its group when a member of it.
std::error_code take_over(int fd, const struct stat& old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0
        && errno != EPERM)
        return last_error();
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        return last_error();
    return {};
}

std::error_code write_temporary(int fd, const void* bytes, std::size_t length, const struct stat* old)
{
    auto error = write_all(fd, static_cast<const unsigned char*>(bytes), length);
    if (!error && old)
        error = take_over(fd, *old);
    if (!error && ::fsync(fd) != 0)
        error = last_error();
    if (::close(fd) != 0 && !error)
        error = last_error();
    return error;
}

// Makes the rename itself durable; a folder that cannot be synced is no error.
void sync_folder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

class FileKindCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "file kind"; }
    std::string message(int) const override { return "not a regular file"; }
};

} // namespace

std::error_code not_a_regular_file()
{
    static const FileKindCategory category;
    return {1, category};
}

namespace {

fs::path folder_of(const fs::path& path)
{
    return path.parent_path().empty() ? fs::path(".") : path.parent_path();
}

// Why `folder` is no folder to save in: missing, or a file.
std::error_code not_a_folder(const fs::path& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return last_error();
    return S_ISDIR(st.st_mode) ? std::error_code{} : std::make_error_code(std::errc::not_a_directory);
}

// What the file at `path` (links followed) is refused for before any byte
// is written; `old` is what is there, if `replacing`.
std::error_code target_refusal(const fs::path& path, struct stat& old, bool& replacing)
{
    replacing = ::stat(path.c_str(), &old) == 0;
    if (!replacing)
        return {};
    if (S_ISDIR(old.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(old.st_mode))
        return not_a_regular_file();
    return write_refusal(path, old);
}

} // namespace

file_error save_refusal(const fs::path& link)
{
    fs::path path = link;
    if (auto error = follow_links(path))
        return {link, error};
    struct stat old {};
    bool replacing = false;
    if (auto refused = target_refusal(path, old, replacing))
        return {path, refused};
    // The new content is made beside it, under a name of its own.
    const auto folder = folder_of(path);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return {folder, last_error()};
    return {};
}

file_error write_file_atomic(const fs::path& link, const void* bytes, std::size_t length)
{
    fs::path path = link;
    if (auto error = follow_links(path))
        return {link, error};
    const auto folder = folder_of(path);
    std::error_code error;
    // A link leads where its maker put it: a folder missing there (a disk
    // not mounted) is not made on whatever disk holds the path now.
    if (path != link) {
        if ((error = not_a_folder(folder)))
            return {path, error};
    } else if (fs::create_directories(folder, error); error) {
        return {folder, error};
    }

    struct stat old {};
    bool replacing = false;
    if (auto refused = target_refusal(path, old, replacing))
        return {path, refused};

    fs::path temp;
    const int fd = create_temporary(folder, temp);
    if (fd < 0)
        return {path, last_error()};
    if ((error = write_temporary(fd, bytes, length, replacing ? &old : nullptr))) {
        ::unlink(temp.c_str());
        return {path, error};
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = last_error();
        ::unlink(temp.c_str());
        return {path, error};
    }
    sync_folder(folder);
    return {};
}
