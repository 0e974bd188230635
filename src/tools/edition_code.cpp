// lunaro_edition_code: prints the edition.ini line that sets the service
// access code. The code is read from standard input (prompted for, without
// echo, on a terminal), never taken from the command line, where every user
// of the machine could read it in the process list.
#include "platform/code_hash.h"

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

// Reads one line; on a terminal the typed characters are not shown.
bool read_code(std::string& code)
{
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    termios saved{};
    if (terminal) {
        std::cerr << "Service access code: " << std::flush;
        ::tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool read = static_cast<bool>(std::getline(std::cin, code));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << '\n';
    }
    if (!code.empty() && code.back() == '\r')
        code.pop_back();
    return read;
}

} // namespace

int main(int argc, char**)
{
    if (argc != 1) {
        std::cerr << "usage: lunaro_edition_code < code\n"
                     "Reads the service access code (three capital letters and four digits)\n"
                     "from standard input and prints the line to put under [edition] in edition.ini.\n";
        return 2;
    }
    std::string code;
    if (!read_code(code) || !is_service_code_shape(code)) {
        std::cerr << "lunaro_edition_code: the code must be three capital letters and four digits, e.g. ABC1234\n";
        return 1;
    }
    const std::string encoded = hash_service_code(code);
    if (encoded.empty()) {
        std::cerr << "lunaro_edition_code: the hash could not be made (out of memory?)\n";
        return 1;
    }
    std::cout << "service_code_argon2id=" << encoded << '\n';
    return 0;
}
