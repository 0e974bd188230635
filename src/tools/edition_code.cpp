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
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A code is seven characters: reading stops well before an endless input
// (a stream of zeros, a pasted file) could fill the memory.
constexpr std::size_t longest_line = 64;
constexpr const char* prompt = "Service access code: ";

// The terminal as the command found it, given back on every way out: the
// end of the line, the end of input, every signal that ends the command, and
// the stops of job control (Ctrl-Z, a read or a change of the terminal from
// the background), after which the input is hidden again when the command
// goes on in the foreground. A shell that keeps no terminal modes of its own
// (dash) would otherwise be left without echo, and one that sets its own
// (bash) would have the code shown as it is typed after `fg`.
termios found_terminal{};
termios quiet_terminal{};
volatile std::sig_atomic_t echo_turned_off = 0;
// A stop in the foreground discards what was typed of the code, which the
// shell would otherwise read as its own input; the prompt asks again.
volatile std::sig_atomic_t typed_part_dropped = 0;
constexpr int stopping_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// Whether the default action of `signal_number` ends the command: all but
// job control, the ones ignored by default, and SIGKILL, which no handler sees.
bool ends_by_default(int signal_number)
{
    switch (signal_number) {
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
        return false;
    default:
        return true;
    }
}

// What each signal did before the prompt caught it, put back once the input
// shows again: a signal the command was started with ignored (`nohup`, a
// job in the background of a shell) is left ignored, since it ends nothing.
struct sigaction found_actions[NSIG]{};
bool caught[NSIG]{};

// A change of the terminal from the background would stop the command with
// SIGTTOU: every handler runs with the other signals blocked, which lets the
// change through and keeps one handler from breaking into another.
void catch_signal(int signal_number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
}

void catch_while_hidden(int signal_number, void (*handler)(int))
{
    // Numbers the C library keeps for itself cannot be asked about.
    struct sigaction& found = found_actions[signal_number];
    if (::sigaction(signal_number, nullptr, &found) != 0 || found.sa_handler == SIG_IGN)
        return;
    caught[signal_number] = true;
    catch_signal(signal_number, handler);
}

void give_terminal_back(int when = TCSANOW)
{
    if (echo_turned_off)
        ::tcsetattr(STDIN_FILENO, when, &found_terminal);
}

bool in_foreground()
{
    return ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
}

// Drops what was typed and not read, while echo is still off. The flush of a
// change of modes (TCSAFLUSH) reaches only what the line discipline holds:
// bytes the terminal took just before and has not handed to it yet would
// come through after the change, shown and left to the shell. In the
// background the pending input is the foreground job's, not ours.
bool drop_typed_input()
{
    if (!echo_turned_off || !in_foreground())
        return false;
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    return true;
}

extern "C" void end_on_signal(int signal_number)
{
    // Unread input goes too, so that the rest of a long line never reaches the shell.
    drop_typed_input();
    give_terminal_back(TCSAFLUSH);
    static const char new_line = '\n';
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, &new_line, 1);
    // Ended by the signal as it would have been, so the caller sees why.
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

// Only in the foreground: in the background the next read stops the
// command again, and `fg` brings it back here.
void hide_input_again()
{
    if (echo_turned_off && in_foreground())
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet_terminal);
}

extern "C" void stop_on_signal(int signal_number)
{
    const int saved_errno = errno;
    const bool dropped = drop_typed_input();
    if (dropped)
        typed_part_dropped = 1;
    // What the line discipline took meanwhile goes with the change.
    give_terminal_back(dropped ? TCSAFLUSH : TCSANOW);
    // Stopped by the signal as it would have been: the signal, blocked in
    // here, stops the command once it is let through. (A process group
    // without a shell above it is not stopped and goes on at once.)
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    catch_signal(signal_number, stop_on_signal);
    hide_input_again();
    errno = saved_errno;
}

// Going on after a stop this command could not see coming (SIGSTOP), under a
// shell that set its own modes meanwhile.
extern "C" void go_on_after_stop(int)
{
    const int saved_errno = errno;
    hide_input_again();
    errno = saved_errno;
}

void turn_echo_off()
{
    if (::tcgetattr(STDIN_FILENO, &found_terminal) != 0)
        return;
    quiet_terminal = found_terminal;
    quiet_terminal.c_lflag &= ~tcflag_t(ECHO);
    for (int s = 1; s < NSIG; ++s) {
        if (ends_by_default(s))
            catch_while_hidden(s, end_on_signal);
    }
    for (const int s : stopping_signals)
        catch_while_hidden(s, stop_on_signal);
    catch_while_hidden(SIGCONT, go_on_after_stop);
    // Marked before the change: a stop in between gives the terminal back.
    echo_turned_off = 1;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet_terminal);
}

// Marked before the change: a stop in between finds nothing more to give
// back, and the command going on hides nothing any more.
void turn_echo_on()
{
    if (!echo_turned_off)
        return;
    // Unread input goes too, so that the rest of a long line never reaches the shell.
    drop_typed_input();
    echo_turned_off = 0;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &found_terminal);
    for (int s = 1; s < NSIG; ++s) {
        if (caught[s])
            ::sigaction(s, &found_actions[s], nullptr);
    }
}

enum class LineRead { line, end_of_input, too_long };

// After a stop dropped what was typed, once the command is back in the
// foreground: the code is typed again from its start.
void ask_again(std::string& line)
{
    if (!typed_part_dropped || !in_foreground())
        return;
    typed_part_dropped = 0;
    line.clear();
    std::cerr << prompt << std::flush;
}

// One line of at most `longest_line` characters, without its end. The stops
// wait while a byte is taken: one that came between looking whether a stop
// dropped the typed part and the read would leave the read waiting without
// the prompt asked again. They come through only while it waits.
LineRead read_line(std::string& line)
{
    sigset_t stops, open;
    sigemptyset(&stops);
    for (const int s : stopping_signals)
        sigaddset(&stops, s);
    ::sigprocmask(SIG_BLOCK, &stops, &open);
    LineRead read = LineRead::line;
    for (;;) {
        ask_again(line);
        // A waiting poll is a call the sanitizers know, so they run a
        // handler as its signal comes; a stop and `fg` interrupt it.
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::ppoll(&input, 1, nullptr, &open) < 0 && errno == EINTR)
            continue;
        // A byte at a time, straight from the descriptor: nothing of the
        // input is kept in a buffer after the line.
        char c = 0;
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            read = line.empty() ? LineRead::end_of_input : LineRead::line;
            break;
        }
        if (c == '\n')
            break;
        if (line.size() == longest_line) {
            read = LineRead::too_long;
            break;
        }
        line.push_back(c);
    }
    ::sigprocmask(SIG_SETMASK, &open, nullptr);
    return read;
}

// Reads one line; on a terminal the typed characters are not shown.
LineRead read_code(std::string& code)
{
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    if (terminal) {
        std::cerr << prompt << std::flush;
        turn_echo_off();
    }
    const LineRead read = read_line(code);
    if (terminal) {
        turn_echo_on();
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
    // A reader that has gone (`lunaro_edition_code | true`) is told like
    // a full disk, instead of the command ending by SIGPIPE without a word.
    ::signal(SIGPIPE, SIG_IGN);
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
