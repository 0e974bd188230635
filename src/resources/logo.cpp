#include "resources/logo.h"

#include <QFile>

// The resources live in a static library: nothing would pull them into the
// program unless they are registered by name.
static void register_resources()
{
    Q_INIT_RESOURCE(resources);
}

QByteArray logo_jpeg()
{
    static const bool registered = (register_resources(), true);
    (void)registered;
    QFile file(QStringLiteral(":/logo.jpg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
