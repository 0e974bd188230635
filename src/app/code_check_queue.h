#pragma once
// The hashes of typed codes, run one at a time off the window thread. An
// Argon2id hash cannot be stopped once it runs and may take up to 1 GiB, so
// a check whose answer is dropped still runs to its end: the next one waits
// behind it instead of running beside it. Of the checks waiting only the
// newest is kept; one dropped or replaced before it starts never starts.
#include <QFuture>

#include <cstdint>
#include <string>
#include <string_view>

struct QueuedCodeCheck {
    std::uint64_t id = 0;
    QFuture<bool> answer; // canceled when the check never ran
};

// Queues the check of `code` against the encoded hash line `hash`.
QueuedCodeCheck queue_code_check(std::string hash, std::string code);

// The check's answer is no longer wanted: a check still waiting never starts.
void drop_code_check(std::uint64_t id);

// The hash the checks run, service_code_matches unless a test puts another
// in its place; returns the one it replaces.
using CodeMatcher = bool (*)(std::string_view encoded, std::string_view code);
CodeMatcher set_code_matcher(CodeMatcher matcher);
