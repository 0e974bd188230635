#pragma once
// The service access level: open exactly when the code last accepted by the
// access code dialog is the edition's service access code.
#include <QByteArray>
#include <QFuture>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

// The text last accepted by the access code dialog; empty at start, never cleared.
extern QString access_code;

// True when `text` is the edition's service access code (exact, case-sensitive).
// Always false when the edition configures no code or holds a line that
// cannot be checked (the earlier form, too cheap, too costly, cut short).
// A new text takes as long as the code's password hash (a quarter of a
// second); the code last found right is remembered.
bool is_service_code(const QString& text);

// The answer for `text` when it needs no hash: the code last found right,
// or a text that cannot be a code, or a line that cannot be checked.
std::optional<bool> known_service_code_answer(const QString& text);

// A check of a typed text that runs off the window thread, which a hash
// would hold for a quarter of a second, several on a busy machine. The
// worker touches only its own copies of the text and the edition's line.
// Checks run one at a time: a new one waits for the one running.
struct ServiceCodeCheck {
    QString text;
    QByteArray hash; // the edition's line the text is checked against
    std::uint64_t id = 0;
    QFuture<bool> answer; // canceled when the check never ran
};
ServiceCodeCheck start_service_code_check(const QString& text);
// The check's answer is no longer wanted: a check that has not started
// never does; a running one ends on its own.
void drop_service_code_check(const ServiceCodeCheck& check);
// The answer of a finished check, kept for the readers of the access level
// so that they need no hash of their own. On the window thread.
bool take_service_code_answer(const ServiceCodeCheck& check);

// True when `access_code` holds the service access code.
bool service_access_open();

// The command that writes the code's line of edition.ini.
inline constexpr const char* edition_code_command = "lunaro_edition_code";

// Every refused code makes the next try wait, twice as long each time up to
// a limit, for the rest of the run: closing the dialog shortens nothing. A
// right code clears the count.
using AccessClock = std::chrono::steady_clock;
// Records a refusal at `now`; returns the wait it costs.
std::chrono::milliseconds refuse_access(AccessClock::time_point now = AccessClock::now());
// What is left at `now` of the wait of the last refusal.
std::chrono::milliseconds access_wait_left(AccessClock::time_point now = AccessClock::now());
void forget_access_refusals();
