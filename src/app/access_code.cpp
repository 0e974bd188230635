#include "app/access_code.h"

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

} // namespace

bool is_service_code(const QString& text)
{
    const Edition& ed = edition();
    const QByteArray code = text.toUtf8();
    // The shape is no secret: a text that cannot be a code needs no hash.
    if (ed.code_hash.isEmpty() || !is_service_code_shape(code.toStdString()))
        return false;
    return service_code_matches(ed.code_hash.toStdString(), code.toStdString());
}

bool service_access_open()
{
    static QString checked_code;
    static QByteArray checked_hash;
    static bool open = false;
    if (access_code != checked_code || edition().code_hash != checked_hash) {
        checked_code = access_code;
        checked_hash = edition().code_hash;
        open = is_service_code(access_code);
    }
    return open;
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
