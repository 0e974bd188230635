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
    // The last answer is kept: the dialog's check and the many readers of the
    // access level that follow it pay one hash between them.
    static QString checked_text;
    static QByteArray checked_hash;
    static bool matched = false;
    const Edition& ed = edition();
    if (text == checked_text && ed.code_hash == checked_hash)
        return matched;
    const std::string code = text.toStdString();
    // The shape is no secret: a text that cannot be a code needs no hash.
    matched = !ed.code_hash.isEmpty() && is_service_code_shape(code)
              && service_code_matches(ed.code_hash.toStdString(), code);
    checked_text = text;
    checked_hash = ed.code_hash;
    return matched;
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
