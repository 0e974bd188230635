// drive_sim [N [ADDRESS]]: runs a simulated drive and links /dev/ttyV<N> to it
// (N 0..99, default 0; slave address 1..247, default 1), so that lunapp lists
// it as port ttyV<N>. Ends on Ctrl+C or SIGTERM and removes the link.
// Creating the link in /dev usually needs root.
#include "sim/sim_drive.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool parse_number(const char* text, long min, long max, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return *text != '\0' && *end == '\0' && value >= min && value <= max;
}

// Replaces only a stale link of ours; a real device node is never touched.
bool make_link(const std::string& target, const std::string& link)
{
    struct stat st{};
    if (lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        std::fprintf(stderr, "drive_sim: %s exists and is not a link\n", link.c_str());
        return false;
    }
    const std::string temporary = link + ".new";
    unlink(temporary.c_str());
    if (symlink(target.c_str(), temporary.c_str()) != 0 || rename(temporary.c_str(), link.c_str()) != 0) {
        std::fprintf(stderr, "drive_sim: cannot create %s: %s\n", link.c_str(), std::strerror(errno));
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    long port = 0, address = 1;
    if (argc > 3 || (argc > 1 && !parse_number(argv[1], 0, 99, port))
        || (argc > 2 && !parse_number(argv[2], 1, 247, address))) {
        std::fprintf(stderr, "usage: drive_sim [N (0..99) [slave address (1..247)]]\n");
        return 2;
    }
    // Blocked before the drive's thread starts, so only sigwait below sees them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    SimDrive drive(static_cast<std::uint8_t>(address));
    drive.set_recording(false);
    drive.stream_scope(1, UINT32_MAX); // a scope capture gets samples for as long as it runs
    const std::string link = "/dev/ttyV" + std::to_string(port);
    if (!make_link(drive.slave_path(), link))
        return 1;
    std::printf("drive_sim: drive at address %ld on %s -> %s (Ctrl+C ends)\n", address, link.c_str(),
                drive.slave_path().c_str());
    std::fflush(stdout);

    int signal_number = 0;
    sigwait(&stop, &signal_number);

    char target[256] = {};
    const auto n = readlink(link.c_str(), target, sizeof target - 1);
    if (n > 0 && drive.slave_path() == std::string(target, static_cast<std::size_t>(n)))
        unlink(link.c_str());
    return 0;
}
