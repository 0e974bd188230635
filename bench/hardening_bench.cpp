// What malformed input and a code search cost: a cam text file with 200 MB of
// blanks before a value and one with a line of 10 MB (the reader stops at
// the largest file it reads), and one try of the service access code's hash
// (meant to be about a quarter of a second).
//
//   hardening_bench
#include "cam/table/cam_text_file.h"
#include "platform/code_hash.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

void time_cam_file(const char* what, const fs::path& path, std::size_t blanks)
{
    {
        std::ofstream out(path, std::ios::binary);
        out << "1\r\n2\r\n";
        const std::string block(1 << 20, ' ');
        for (std::size_t left = blanks; left > 0; left -= std::min(left, block.size()))
            out.write(block.data(), std::streamsize(std::min(left, block.size())));
        out << "7\r\n";
    }
    const auto start = clock_type::now();
    const cam_file_read read = read_cam_file(path);
    const double taken = seconds_since(start);
    std::printf("%-34s %9.6f s  %s\n", what, taken,
                read.error ? read.error.message().c_str() : cam_file_message(read.content, 1).c_str());
    fs::remove(path);
}

} // namespace

int main()
{
    const fs::path path = fs::temp_directory_path() / "lunaro-hardening-bench.txt";
    time_cam_file("cam file, 200 MB of blanks", path, std::size_t{200} << 20);
    time_cam_file("cam file, a line of 10 MB", path, std::size_t{10} << 20);

    constexpr int tries = 4;
    const auto start = clock_type::now();
    for (int i = 0; i < tries; ++i)
        hash_service_code("ABC1234");
    std::printf("%-34s %9.3f s  (%llu passes, %zu MiB)\n", "service code hash, one try", seconds_since(start) / tries,
                service_code_cost.passes, service_code_cost.memory >> 20);
    return 0;
}
