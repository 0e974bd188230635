// The command that writes the service code's edition line, run on a pseudo-
// terminal as a maker runs it: whatever ends or stops it, the terminal is
// left as it was found, the code never shows, and an endless input ends it
// with a message. Run from a script,
// a line it could not write ends it with a message and a failure.
#include "support/test_time.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// ThreadSanitizer holds a signal back until its own code runs again, so the
// signals a terminal sends do not reach the command as the system brings
// them. The cases that send one are shown in the plain and the
// address-sanitized builds of this one-thread command.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define LUNARO_SIGNALS_HELD_BACK 1
#endif
#endif
#ifdef LUNARO_SIGNALS_HELD_BACK
constexpr bool signals_held_back = true;
#else
constexpr bool signals_held_back = false;
#endif

using Clock = std::chrono::steady_clock;

std::string tool_path()
{
    return QCoreApplication::applicationDirPath().toStdString() + "/../src/lunaro_edition_code";
}

// The command in a session of its own whose controlling terminal is a fresh
// pseudo-terminal; its standard input is that terminal or the file named.
// Or, in its place, an interactive shell that the test types the command to.
// posix_spawn, as in run_tool.h, so that the thread sanitizer can follow.
class CommandOnTerminal {
public:
    // `kept_ignored`: a signal the test ignores for the command on purpose.
    explicit CommandOnTerminal(const char* input = nullptr, int kept_ignored = 0)
    {
        start({tool_path()}, input, environ, kept_ignored);
    }

    // `shell` with its arguments, prompting with `prompt`.
    CommandOnTerminal(const std::vector<std::string>& shell, const std::string& prompt)
    {
        std::vector<std::string> variables{"PS1=" + prompt};
        for (char** v = environ; *v; ++v) {
            if (std::strncmp(*v, "PS1=", 4) != 0 && std::strncmp(*v, "ENV=", 4) != 0)
                variables.emplace_back(*v);
        }
        std::vector<char*> env;
        for (auto& v : variables)
            env.push_back(v.data());
        env.push_back(nullptr);
        start(shell, nullptr, env.data());
    }

    ~CommandOnTerminal()
    {
        if (pid > 0 && !status) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (master >= 0)
            ::close(master);
    }

    bool started() const { return pid > 0; }

    // Sends `signal` to the terminal's foreground process group.
    void signal_foreground(int signal) const
    {
        const pid_t group = ::tcgetpgrp(master);
        ASSERT_GT(group, 0);
        ASSERT_EQ(::kill(-group, signal), 0);
    }

    // The terminal's modes now become the ones to find at the end.
    void take_modes_as_found() { ::tcgetattr(master, &found); }

    // Reads what the command wrote until `done` holds or the time is up.
    template <class Done>
    bool wait_until(Done done, int limit_ms = 10000)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(scaled_ms(limit_ms));
        while (!done()) {
            if (Clock::now() >= deadline)
                return false;
            pollfd fd{master, POLLIN, 0};
            if (::poll(&fd, 1, 10) > 0) {
                char buffer[4096];
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n > 0)
                    output.append(buffer, std::size_t(n));
                else // the terminal's last user has gone: nothing to wait on
                    ::poll(nullptr, 0, 10);
            }
            if (!status) {
                int s = 0;
                if (::waitpid(pid, &s, WNOHANG) == pid)
                    status = s;
            }
        }
        return true;
    }

    bool echo_is_off() const
    {
        termios now{};
        return ::tcgetattr(master, &now) == 0 && (now.c_lflag & ECHO) == 0;
    }

    void type(const std::string& keys) const { ASSERT_EQ(::write(master, keys.data(), keys.size()), ssize_t(keys.size())); }

    // The terminal's modes as the command found them.
    bool left_as_found() const
    {
        termios now{};
        return ::tcgetattr(master, &now) == 0 && now.c_lflag == found.c_lflag && now.c_iflag == found.c_iflag
               && now.c_oflag == found.c_oflag;
    }

    bool ended() { return wait_until([this] { return status.has_value(); }); }

    bool said(const std::string& text)
    {
        return wait_until([&] { return output.find(text) != std::string::npos; });
    }

    std::optional<int> status; // as waitpid gives it
    std::string output;

private:
    void start(const std::vector<std::string>& args, const char* input, char* const* env, int kept_ignored = 0)
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return;
        const std::string terminal = ::ptsname(master);
        ::tcgetattr(master, &found);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        // Under `nohup` or as a script's background job this program ignores
        // SIGHUP or SIGINT, and a child keeps what is ignored: the signals the
        // tests send reach the command as from a plain terminal.
        sigset_t defaults;
        sigfillset(&defaults);
        if (kept_ignored != 0)
            sigdelset(&defaults, kept_ignored);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The first terminal a session leader opens becomes its controlling one.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, terminal.c_str(), O_RDWR, 0);
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
        if (input)
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input, O_RDONLY, 0);
        else
            posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDIN_FILENO);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (::posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), env) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }

    int master = -1;
    pid_t pid = -1;
    termios found{};
};

TEST(EditionCodeCommand, LeavesTheTerminalAsFoundOnEveryWayOut)
{
    const struct {
        const char* what;
        std::string keys;
        int exit_code;        // -1: ended by Ctrl-C's signal
        const char* said;     // in what it wrote
        const char* not_shown; // of what was typed
    } cases[] = {
        {"a code", "ABC1234\r", 0, "service_code_argon2id=$argon2id$v=19$m=65536,t=4,p=1$", "ABC1234"},
        {"Ctrl-C", "XY\x03", -1, "Service access code: ", "XY"},
        {"Ctrl-D", "\x04", 1, "the code must be three capital letters and four digits", "^D"},
        {"Ctrl-D after a part", "XY\x04\x04", 1, "the code must be three capital letters and four digits", "XY"},
        {"a long line", std::string(100, 'A') + "\r", 1, "the code is too long", "AAAA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (signals_held_back && c.exit_code == -1)
            continue;
        CommandOnTerminal command;
        ASSERT_TRUE(command.started());
        ASSERT_TRUE(command.wait_until([&] {
            return command.output.find("Service access code: ") != std::string::npos && command.echo_is_off();
        })) << command.output;
        command.type(c.keys);
        ASSERT_TRUE(command.ended()) << command.output;
        if (c.exit_code < 0) {
            EXPECT_TRUE(WIFSIGNALED(*command.status) && WTERMSIG(*command.status) == SIGINT);
        } else {
            ASSERT_TRUE(WIFEXITED(*command.status));
            EXPECT_EQ(WEXITSTATUS(*command.status), c.exit_code);
        }
        EXPECT_TRUE(command.said(c.said)) << command.output;
        EXPECT_EQ(command.output.find(c.not_shown), std::string::npos) << command.output;
        EXPECT_TRUE(command.left_as_found());
    }
}

// A signal the command does not live through, sent at the prompt: it gives
// the terminal back first, and then ends by that signal as it would have, so
// a shell that keeps no modes of its own (dash) is not left without echo.
// One it was started with ignored stays ignored.
TEST(EditionCodeCommand, EverySignalThatEndsItAtThePromptGivesTheTerminalBack)
{
    if (signals_held_back)
        GTEST_SKIP() << "a signal under ThreadSanitizer does not reach the command as the system sends it";
    const struct {
        const char* name;
        int signal;
    } cases[] = {
        {"SIGUSR1", SIGUSR1},     {"SIGALRM", SIGALRM}, {"SIGUSR2", SIGUSR2},   {"SIGTERM", SIGTERM},
        {"SIGHUP", SIGHUP},       {"SIGPROF", SIGPROF}, {"SIGVTALRM", SIGVTALRM}, {"SIGIO", SIGIO},
        {"SIGPWR", SIGPWR},       {"SIGRTMIN", SIGRTMIN}, {"SIGRTMAX", SIGRTMAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandOnTerminal command;
        ASSERT_TRUE(command.started());
        ASSERT_TRUE(command.wait_until([&] {
            return command.output.find("Service access code: ") != std::string::npos && command.echo_is_off();
        })) << command.output;
        command.type("XY");
        command.signal_foreground(c.signal);
        ASSERT_TRUE(command.ended()) << command.output;
        EXPECT_TRUE(WIFSIGNALED(*command.status) && WTERMSIG(*command.status) == c.signal) << *command.status;
        EXPECT_TRUE(command.left_as_found()) << "echo left off";
        EXPECT_EQ(command.output.find("XY"), std::string::npos) << command.output;
    }

    // One it was started with ignored (`nohup`) ends nothing: the code is read on.
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
    CommandOnTerminal command(nullptr, SIGHUP);
    ::sigaction(SIGHUP, &before, nullptr);
    ASSERT_TRUE(command.started());
    ASSERT_TRUE(command.wait_until([&] {
        return command.output.find("Service access code: ") != std::string::npos && command.echo_is_off();
    })) << command.output;
    command.signal_foreground(SIGHUP);
    command.type("ABC1234\r");
    ASSERT_TRUE(command.ended()) << command.output;
    EXPECT_TRUE(WIFEXITED(*command.status) && WEXITSTATUS(*command.status) == 0) << *command.status;
    EXPECT_TRUE(command.said("service_code_argon2id=")) << command.output;
    EXPECT_TRUE(command.left_as_found());
}

// Stopped at the prompt, then `fg`, under the two shells a maker may have:
// bash sets its own terminal modes while it has the terminal (echo on), dash
// keeps whatever it finds. After Ctrl-Z the shell gets its terminal back as
// it was; after any stop, even one the command cannot see coming (SIGSTOP),
// the code is not shown once it goes on.
TEST(EditionCodeCommand, StoppedAndTakenBackByTheShellItNeverShowsTheCode)
{
    if (signals_held_back)
        GTEST_SKIP() << "job control under ThreadSanitizer is not the system's";
    const std::string prompt = "shell-ready> ";
    const std::vector<std::string> bash{"/bin/bash", "--norc", "--noprofile", "--noediting", "-i"};
    const std::vector<std::string> dash{"/bin/dash", "-i"};
    const struct {
        const std::vector<std::string>& shell;
        bool ctrl_z; // else SIGSTOP, after which no terminal is given back
    } cases[] = {{bash, true}, {dash, true}, {bash, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shell[0] + (c.ctrl_z ? ", Ctrl-Z" : ", SIGSTOP"));
        if (!std::filesystem::exists(c.shell[0])) {
            ADD_FAILURE() << "no " << c.shell[0] << " to run the command under";
            continue;
        }
        CommandOnTerminal session(c.shell, prompt);
        ASSERT_TRUE(session.started());
        const auto prompts = [&](std::size_t count) {
            return session.wait_until([&] {
                std::size_t seen = 0;
                for (auto at = session.output.find(prompt); at != std::string::npos;
                     at = session.output.find(prompt, at + 1))
                    ++seen;
                return seen >= count;
            });
        };
        ASSERT_TRUE(prompts(1)) << session.output;
        session.take_modes_as_found();
        session.type(tool_path() + "\r");
        ASSERT_TRUE(session.wait_until([&] {
            return session.output.find("Service access code: ") != std::string::npos && session.echo_is_off();
        })) << session.output;

        if (c.ctrl_z)
            session.type("\x1a");
        else
            session.signal_foreground(SIGSTOP);
        ASSERT_TRUE(prompts(2)) << session.output;
        if (c.ctrl_z)
            EXPECT_TRUE(session.left_as_found()) << "the shell got its terminal without echo";
        session.type("fg\r");
        EXPECT_TRUE(session.wait_until([&] { return session.echo_is_off(); })) << "the input shows after fg";
        session.type("ABC1234\r");
        ASSERT_TRUE(prompts(3)) << session.output;

        EXPECT_NE(session.output.find("service_code_argon2id=$argon2id$"), std::string::npos) << session.output;
        EXPECT_EQ(session.output.find("ABC1234"), std::string::npos) << session.output;
        EXPECT_TRUE(session.left_as_found());
    }
}

// Stopped from another terminal (kill -TSTP, kill -TTIN) with half a code
// typed: what was typed is dropped with the stop, so the shell that takes the
// terminal never reads it as a command; after `fg` the prompt asks again and
// the whole code typed then is the one taken.
TEST(EditionCodeCommand, AStopAtThePromptDropsWhatWasTypedAndAsksAgain)
{
    if (signals_held_back)
        GTEST_SKIP() << "job control under ThreadSanitizer is not the system's";
    const std::string prompt = "shell-ready> ";
    const std::string code_prompt = "Service access code: ";
    const std::vector<std::string> bash{"/bin/bash", "--norc", "--noprofile", "--noediting", "-i"};
    const std::vector<std::string> dash{"/bin/dash", "-i"};
    const struct {
        const std::vector<std::string>& shell;
        const char* signal_name;
        int signal;
    } cases[] = {{bash, "SIGTSTP", SIGTSTP}, {bash, "SIGTTIN", SIGTTIN}, {dash, "SIGTSTP", SIGTSTP},
                 {dash, "SIGTTIN", SIGTTIN}};
    const auto count = [](const std::string& text, const std::string& part) {
        std::size_t seen = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++seen;
        return seen;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shell[0] + ", " + c.signal_name);
        if (!std::filesystem::exists(c.shell[0])) {
            ADD_FAILURE() << "no " << c.shell[0] << " to run the command under";
            continue;
        }
        CommandOnTerminal session(c.shell, prompt);
        ASSERT_TRUE(session.started());
        const auto prompts = [&](std::size_t n) {
            return session.wait_until([&] { return count(session.output, prompt) >= n; });
        };
        ASSERT_TRUE(prompts(1)) << session.output;
        session.take_modes_as_found();
        session.type(tool_path() + "\r");
        ASSERT_TRUE(session.wait_until([&] {
            return session.output.find(code_prompt) != std::string::npos && session.echo_is_off();
        })) << session.output;

        session.type("XYZ98");
        session.signal_foreground(c.signal);
        ASSERT_TRUE(prompts(2)) << session.output;
        EXPECT_TRUE(session.left_as_found()) << "the shell got its terminal without echo";
        // An empty line: a shell that read the typed half runs it now and says so.
        session.type("\r");
        ASSERT_TRUE(prompts(3)) << session.output;
        EXPECT_EQ(session.output.find("XYZ98"), std::string::npos) << session.output;

        session.type("fg\r");
        ASSERT_TRUE(session.wait_until([&] { return count(session.output, code_prompt) >= 2 && session.echo_is_off(); }))
            << session.output;
        session.type("ABC1234\r");
        ASSERT_TRUE(prompts(4)) << session.output;
        EXPECT_NE(session.output.find("service_code_argon2id=$argon2id$"), std::string::npos) << session.output;
        EXPECT_EQ(session.output.find("XYZ98"), std::string::npos) << session.output;
        EXPECT_EQ(session.output.find("ABC1234"), std::string::npos) << session.output;
        EXPECT_TRUE(session.left_as_found());
    }
}

TEST(EditionCodeCommand, AnEndlessInputEndsWithAMessage)
{
    CommandOnTerminal command("/dev/zero");
    ASSERT_TRUE(command.started());
    ASSERT_TRUE(command.ended()) << command.output;
    ASSERT_TRUE(WIFEXITED(*command.status));
    EXPECT_EQ(WEXITSTATUS(*command.status), 1);
    EXPECT_TRUE(command.said("the code is too long")) << command.output;
    EXPECT_EQ(command.output.find("Service access code"), std::string::npos) << command.output;
    EXPECT_TRUE(command.left_as_found());
}

// The command as a script runs it: the code from a file, its output to
// `output` (closed when null) or to the pipe `output_pipe`, what it says on
// standard error read back. SIGPIPE ends it as it would from a shell.
struct ScriptedRun {
    std::optional<int> status;
    std::string said;
};

ScriptedRun run_with_output(const char* output, int output_pipe = -1)
{
    ScriptedRun run;
    char code_file[] = "/tmp/edition_code_XXXXXX";
    const int code = ::mkstemp(code_file);
    if (code < 0)
        return run;
    [[maybe_unused]] const auto written = ::write(code, "ABC1234\n", 8);
    ::close(code);
    int said[2];
    if (::pipe2(said, O_CLOEXEC) != 0) {
        ::unlink(code_file);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, code_file, O_RDONLY, 0);
    if (output_pipe >= 0)
        posix_spawn_file_actions_adddup2(&actions, output_pipe, STDOUT_FILENO);
    else if (output)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY, 0);
    else
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, said[1], STDERR_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &pipe_signal);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    const std::string tool = tool_path();
    char* argv[] = {const_cast<char*>(tool.c_str()), nullptr};
    pid_t pid = -1;
    const bool spawned = ::posix_spawn(&pid, tool.c_str(), &actions, &attr, argv, environ) == 0;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(said[1]);
    if (spawned) {
        // Standard error ends when the command does; the hash takes a quarter of a second.
        const auto deadline = Clock::now() + std::chrono::milliseconds(scaled_ms(30000));
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd fd{said[0], POLLIN, 0};
            if (left.count() <= 0 || ::poll(&fd, 1, int(left.count())) <= 0) {
                ::kill(pid, SIGKILL);
                break;
            }
            char buffer[4096];
            const ssize_t n = ::read(said[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            run.said.append(buffer, std::size_t(n));
        }
        int s = 0;
        if (::waitpid(pid, &s, 0) == pid)
            run.status = s;
    }
    ::close(said[0]);
    ::unlink(code_file);
    return run;
}

TEST(EditionCodeCommand, ALineItCouldNotWriteFailsWithTheReason)
{
    // A pipe whose reader has gone, as in `lunaro_edition_code | true`.
    int reader_gone[2];
    ASSERT_EQ(::pipe2(reader_gone, O_CLOEXEC), 0);
    ::close(reader_gone[0]);
    const struct {
        const char* what;
        const char* output; // null: closed
        int output_pipe;
        const char* reason;
    } cases[] = {
        {"a full disk", "/dev/full", -1, "No space left on device"},
        {"a closed output", nullptr, -1, "standard output is closed"},
        {"a reader that has gone", nullptr, reader_gone[1], "Broken pipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScriptedRun run = run_with_output(c.output, c.output_pipe);
        ASSERT_TRUE(run.status.has_value());
        ASSERT_TRUE(WIFEXITED(*run.status));
        EXPECT_EQ(WEXITSTATUS(*run.status), 1);
        EXPECT_NE(run.said.find("lunaro_edition_code: the line could not be written: "), std::string::npos)
            << run.said;
        EXPECT_NE(run.said.find(c.reason), std::string::npos) << run.said;
    }
    ::close(reader_gone[1]);
    // The same run with somewhere to write succeeds: the failure above is the output's.
    const ScriptedRun written = run_with_output("/dev/null");
    ASSERT_TRUE(written.status.has_value());
    EXPECT_TRUE(WIFEXITED(*written.status) && WEXITSTATUS(*written.status) == 0) << written.said;
    EXPECT_TRUE(written.said.empty()) << written.said;
}

} // namespace
