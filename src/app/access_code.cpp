#include "app/access_code.h"

#include "app/edition.h"

#include <QCryptographicHash>

QString access_code;

namespace {

// Every byte is compared whatever the first difference, so the time taken
// tells nothing about how much of the hash matched.
bool equal_constant_time(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

bool is_service_code(const QString& text)
{
    const Edition& ed = edition();
    if (ed.code_salt.isEmpty() || ed.code_sha256.size() != 64 || text.isEmpty())
        return false;
    const QByteArray hash =
        QCryptographicHash::hash(ed.code_salt + text.toUtf8(), QCryptographicHash::Sha256).toHex();
    return equal_constant_time(hash, ed.code_sha256);
}

bool service_access_open()
{
    return is_service_code(access_code);
}
