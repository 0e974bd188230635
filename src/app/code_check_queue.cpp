#include "app/code_check_queue.h"

#include "platform/code_hash.h"

#include <QPromise>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace {

struct WaitingCheck {
    std::uint64_t id;
    std::string hash;
    std::string code;
    // A check that goes without running takes its promise along, which
    // cancels the answer.
    std::shared_ptr<QPromise<bool>> promise;
};

std::atomic<CodeMatcher> matcher{service_code_matches};
std::uint64_t last_id = 0; // window thread

std::mutex queue_mutex;
std::optional<WaitingCheck> waiting; // guarded by queue_mutex
bool worker_running = false;         // guarded by queue_mutex

// The one worker: runs the waiting checks until none is left.
void run_checks()
{
    for (;;) {
        std::optional<WaitingCheck> check;
        {
            std::lock_guard lock(queue_mutex);
            if (!waiting) {
                worker_running = false;
                return;
            }
            check = std::exchange(waiting, std::nullopt);
        }
        // The hash's memory is given back as soon as it returns.
        check->promise->addResult(matcher.load()(check->hash, check->code));
        check->promise->finish();
    }
}

} // namespace

QueuedCodeCheck queue_code_check(std::string hash, std::string code)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    const QueuedCodeCheck queued{++last_id, promise->future()};
    std::optional<WaitingCheck> replaced; // canceled outside the lock
    bool start_worker = false;
    {
        std::lock_guard lock(queue_mutex);
        replaced = std::exchange(waiting, WaitingCheck{queued.id, std::move(hash), std::move(code), std::move(promise)});
        start_worker = !std::exchange(worker_running, true);
    }
    if (start_worker)
        QThreadPool::globalInstance()->start(run_checks);
    return queued;
}

void drop_code_check(std::uint64_t id)
{
    std::optional<WaitingCheck> dropped; // canceled outside the lock
    std::lock_guard lock(queue_mutex);
    if (waiting && waiting->id == id)
        dropped = std::exchange(waiting, std::nullopt);
}

CodeMatcher set_code_matcher(CodeMatcher replacement)
{
    return matcher.exchange(replacement);
}
