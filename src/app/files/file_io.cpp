#include "app/files/file_io.h"

#include "app/files/atomic_file.h"

#include <cerrno>
#include <cstdio>

namespace {

namespace fs = std::filesystem;

std::error_code last_error()
{
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

std::FILE* open_for_reading(const fs::path& path)
{
    errno = 0;
#ifdef _WIN32
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

} // namespace

std::error_code write_file_replacing(const fs::path& path, std::span<const std::uint8_t> bytes)
{
    return write_file_atomic(path, bytes.data(), bytes.size()).code;
}

std::error_code read_file_head(const fs::path& path, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    std::FILE* file = open_for_reading(path);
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
