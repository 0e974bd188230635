#include "app/files/file_io.h"

#include "app/files/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::error_code last_error()
{
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

// Opens only a regular file. A named pipe would hold the caller until some
// writer appeared, and a device or a folder is no data file: all three are
// refused at once. The pipe is opened without waiting, then looked at.
std::error_code open_for_reading(const fs::path& path, std::FILE*& file)
{
    errno = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return last_error();
    struct stat st {};
    std::error_code error;
    if (::fstat(fd, &st) != 0)
        error = last_error();
    else if (S_ISDIR(st.st_mode))
        error = std::make_error_code(std::errc::is_a_directory);
    else if (!S_ISREG(st.st_mode))
        error = not_a_regular_file();
    else if ((file = ::fdopen(fd, "rb")) == nullptr)
        error = last_error();
    if (error)
        ::close(fd);
    return error;
}

} // namespace

std::error_code write_file_replacing(const fs::path& path, std::span<const std::uint8_t> bytes)
{
    return write_file_atomic(path, bytes.data(), bytes.size()).code;
}

std::error_code read_file_head(const fs::path& path, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    std::FILE* file = nullptr;
    if (const auto error = open_for_reading(path, file))
        return error;
    bytes.resize(limit);
    errno = 0;
    bytes.resize(std::fread(bytes.data(), 1, limit, file));
    const bool failed = std::ferror(file) != 0;
    const auto error = last_error();
    std::fclose(file);
    if (failed) {
        bytes.clear();
        return error;
    }
    return {};
}
