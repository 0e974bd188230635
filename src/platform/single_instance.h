#pragma once
// One running copy per user: an exclusive lock on a file in the user's runtime
// folder, held until the lock object ends. The lock goes with the process, so a
// crashed run never blocks the next start.
#include <string>

enum class InstanceLock { acquired, already_running, unavailable };

class SingleInstance {
public:
    explicit SingleInstance(const std::string& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    InstanceLock state() const { return state_; }
    // Why the lock is unavailable (empty otherwise).
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    InstanceLock state_ = InstanceLock::unavailable;
    std::string error_;
};

// $XDG_RUNTIME_DIR when set, else /tmp/lunaro-<uid> made private (0700) and
// checked to belong to this user. Empty with `error` set when no safe folder exists.
std::string user_runtime_dir(std::string& error);
