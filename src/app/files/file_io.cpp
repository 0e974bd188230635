#include "app/files/file_io.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

std::error_code last_error()
{
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

std::FILE* open_file(const fs::path& path, bool create_new)
{
    errno = 0;
#ifdef _WIN32
    return _wfopen(path.c_str(), create_new ? L"wbx" : L"rb");
#else
    return std::fopen(path.c_str(), create_new ? "wbx" : "rb");
#endif
}

int sync_file(std::FILE* file)
{
#ifdef _WIN32
    return _commit(_fileno(file));
#else
    return fsync(fileno(file));
#endif
}

// Makes the rename itself durable; best effort, as not every file system
// lets a folder be synced.
void sync_folder([[maybe_unused]] const fs::path& folder)
{
#ifndef _WIN32
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
#endif
}

// A new file beside `path` that no one else uses; a name left over from an
// earlier crash is skipped, never overwritten.
std::FILE* create_temporary(const fs::path& path, fs::path& temp, std::error_code& error)
{
    std::random_device seed;
    std::uniform_int_distribution<unsigned> pick(0, 0xFFFFFF);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = path;
        temp += ".tmp" + std::to_string(pick(seed));
        if (std::FILE* file = open_file(temp, true))
            return file;
        error = last_error();
        if (error != std::errc::file_exists)
            return nullptr;
    }
    return nullptr;
}

std::error_code write_and_sync(std::FILE* file, std::span<const std::uint8_t> bytes)
{
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0
        || sync_file(file) != 0) {
        const auto error = last_error();
        std::fclose(file);
        return error;
    }
    errno = 0;
    if (std::fclose(file) != 0)
        return last_error();
    return {};
}

} // namespace

std::error_code write_file_replacing(const fs::path& path, std::span<const std::uint8_t> bytes)
{
    std::error_code error;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, error)) {
        error.clear();
        fs::create_directories(folder, error);
        if (error)
            return error;
    }

    fs::path temp;
    std::FILE* file = create_temporary(path, temp, error);
    if (file == nullptr)
        return error ? error : std::make_error_code(std::errc::file_exists);

    std::error_code ignored;
    error = write_and_sync(file, bytes);
    if (!error)
        fs::rename(temp, path, error);
    if (error) {
        fs::remove(temp, ignored);
        return error;
    }
    sync_folder(folder);
    return {};
}

std::error_code read_file_head(const fs::path& path, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    std::FILE* file = open_file(path, false);
    if (file == nullptr)
        return last_error();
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
