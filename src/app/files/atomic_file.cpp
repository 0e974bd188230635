#include "app/files/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::error_code last_error()
{
    return {errno, std::generic_category()};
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

// Writes and flushes the temporary file; on an error the caller removes it.
std::error_code write_temporary(const std::filesystem::path& temp, const void* bytes, std::size_t length)
{
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return last_error();
    auto error = write_all(fd, static_cast<const unsigned char*>(bytes), length);
    if (!error && ::fsync(fd) != 0)
        error = last_error();
    if (::close(fd) != 0 && !error)
        error = last_error();
    return error;
}

// Makes the rename itself durable; a folder that cannot be synced is no error.
void sync_folder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

file_error write_file_atomic(const std::filesystem::path& path, const void* bytes, std::size_t length)
{
    const auto folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return {folder, error};
    auto temp = path;
    temp += ".tmp";
    if ((error = write_temporary(temp, bytes, length))) {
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
