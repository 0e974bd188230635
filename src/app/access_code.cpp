#include "app/access_code.h"

#include "app/code_check_queue.h"
#include "app/edition.h"
#include "platform/code_hash.h"

#include <algorithm>

QString access_code;

namespace {

using std::chrono::milliseconds;

constexpr milliseconds first_wait{1000};
constexpr milliseconds longest_wait{60000};

int refusals = 0;
AccessClock::time_point next_try{};

// The code last found right is kept with the line it matched: the dialog's
// check and the many readers of the access level that follow it pay one
// hash between them, and a wrong code tried later costs the readers none.
// Window thread only.
struct AcceptedCode {
    QString text;
    QByteArray hash;
};
AcceptedCode accepted;

bool remember_answer(const QString& text, const QByteArray& hash, bool matched)
{
    if (matched)
        accepted = {text, hash};
    return matched;
}

} // namespace

std::optional<bool> known_service_code_answer(const QString& text)
{
    const QByteArray& hash = edition().code_hash;
    if (!hash.isEmpty() && text == accepted.text && hash == accepted.hash)
        return true;
    // The shape is no secret: a text that cannot be a code needs no hash, nor
    // does any text against a line that cannot be checked.
    if (edition().code_unreadable || hash.isEmpty() || !is_service_code_shape(text.toStdString())
        || code_hash_fault(hash.toStdString()) != CodeHashFault::none)
        return false;
    return std::nullopt;
}

bool is_service_code(const QString& text)
{
    if (const auto known = known_service_code_answer(text))
        return *known;
    const QByteArray& hash = edition().code_hash;
    return remember_answer(text, hash, service_code_matches(hash.toStdString(), text.toStdString()));
}

ServiceCodeCheck start_service_code_check(const QString& text)
{
    const QByteArray& hash = edition().code_hash;
    const QueuedCodeCheck queued = queue_code_check(hash.toStdString(), text.toStdString());
    return {text, hash, queued.id, queued.answer};
}

void drop_service_code_check(const ServiceCodeCheck& check)
{
    drop_code_check(check.id);
}

bool take_service_code_answer(const ServiceCodeCheck& check)
{
    return remember_answer(check.text, check.hash, check.answer.result());
}

bool service_access_open()
{
    return is_service_code(access_code);
}

milliseconds refuse_access(AccessClock::time_point now)
{
    const milliseconds wait = std::min<milliseconds>(first_wait * (1LL << std::min(refusals, 16)), longest_wait);
    ++refusals;
    next_try = now + wait;
    return wait;
}

milliseconds access_wait_left(AccessClock::time_point now)
{
    return now >= next_try ? milliseconds{0} : std::chrono::ceil<milliseconds>(next_try - now);
}

void forget_access_refusals()
{
    refusals = 0;
    next_try = {};
}
