// lunaro_edition_code: prints the edition.ini line that sets the service
// access code. The code is read from standard input (prompted for, without
// echo, on a terminal), never taken from the command line, where every user
// of the machine could read it in the process list.
#include "platform/code_hash.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A code is seven characters: reading stops well before an endless input
// (a stream of zeros, a pasted file) could fill the memory.
constexpr std::size_t longest_line = 64;

// The terminal as the command found it, given back on every way out: the
// end of the line, the end of input, and the signals that end the command.
termios found_terminal{};
volatile std::sig_atomic_t echo_turned_off = 0;
constexpr int ending_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

void give_terminal_back()
{
    // Unread input goes too, so that the rest of a long line never reaches the shell.
    if (echo_turned_off)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &found_terminal);
}

extern "C" void end_on_signal(int signal_number)
{
    give_terminal_back();
    static const char new_line = '\n';
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, &new_line, 1);
    // Ended by the signal as it would have been, so the caller sees why.
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void turn_echo_off()
{
    if (::tcgetattr(STDIN_FILENO, &found_terminal) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = end_on_signal;
    sigemptyset(&action.sa_mask);
    for (const int s : ending_signals)
        sigaddset(&action.sa_mask, s);
    for (const int s : ending_signals)
        ::sigaction(s, &action, nullptr);
    echo_turned_off = 1;
    termios quiet = found_terminal;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
}

enum class LineRead { line, end_of_input, too_long };

// One line of at most `longest_line` characters, without its end.
LineRead read_line(std::string& line)
{
    for (;;) {
        const int c = std::getchar();
        if (c == EOF)
            return line.empty() ? LineRead::end_of_input : LineRead::line;
        if (c == '\n')
            return LineRead::line;
        if (line.size() == longest_line)
            return LineRead::too_long;
        line.push_back(static_cast<char>(c));
    }
}

// Reads one line; on a terminal the typed characters are not shown.
LineRead read_code(std::string& code)
{
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    if (terminal) {
        std::cerr << "Service access code: " << std::flush;
        turn_echo_off();
    }
    const LineRead read = read_line(code);
    if (terminal) {
        give_terminal_back();
        echo_turned_off = 0;
        std::cerr << '\n';
    }
    if (!code.empty() && code.back() == '\r')
        code.pop_back();
    return read;
}

// Writes the line and makes sure it left the program: a full disk must not
// end the command as if the file now held the line.
bool write_line(const std::string& line)
{
    errno = 0;
    const bool put = std::fputs(line.c_str(), stdout) >= 0;
    // fclose flushes what is still buffered and reports the write that failed.
    if (std::fclose(stdout) == 0 && put)
        return true;
    std::cerr << "lunaro_edition_code: the line could not be written: "
              << (errno != 0 ? std::strerror(errno) : "output error") << '\n';
    return false;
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
    // Before anything is opened: a descriptor the command was started without
    // would be taken by the next file it opens, and the line would go there.
    if (::fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        std::cerr << "lunaro_edition_code: the line could not be written: standard output is closed\n";
        return 1;
    }
    std::string code;
    const LineRead read = read_code(code);
    if (read == LineRead::too_long) {
        std::cerr << "lunaro_edition_code: the code is too long; it is three capital letters and four digits, "
                     "e.g. ABC1234\n";
        return 1;
    }
    if (read == LineRead::end_of_input || !is_service_code_shape(code)) {
        std::cerr << "lunaro_edition_code: the code must be three capital letters and four digits, e.g. ABC1234\n";
        return 1;
    }
    const std::string encoded = hash_service_code(code);
    if (encoded.empty()) {
        std::cerr << "lunaro_edition_code: the hash could not be made (out of memory?)\n";
        return 1;
    }
    return write_line("service_code_argon2id=" + encoded + '\n') ? 0 : 1;
}
