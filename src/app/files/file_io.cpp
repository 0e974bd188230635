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

// Why `st` is no file to read, if it is not.
std::error_code kind_error(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(st.st_mode))
        return not_a_regular_file();
    return {};
}

// Opens only a regular file. A named pipe would hold the caller until some
// writer appeared, and opening a device may act on it (a serial port's
// control lines): all but a regular file are refused before they are
// opened. The open itself never waits, and the file opened is looked at
// again, in case the name changed hands in between.
std::error_code open_for_reading(const fs::path& path, std::FILE*& file)
{
    errno = 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return last_error();
    if (const auto error = kind_error(st))
        return error;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return last_error();
    std::error_code error = ::fstat(fd, &st) != 0 ? last_error() : kind_error(st);
    if (!error && (file = ::fdopen(fd, "rb")) == nullptr)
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
