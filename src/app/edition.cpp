#include "app/edition.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

Edition the_edition;

} // namespace

const Edition& edition()
{
    return the_edition;
}

bool load_edition(const QString& path)
{
    Edition loaded;
    if (!QFileInfo::exists(path)) {
        the_edition = loaded;
        return false;
    }
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("edition"));
    loaded.product_name = ini.value(QStringLiteral("product_name"), loaded.product_name).toString();
    // address_line1, address_line2, ... up to the first one missing
    for (int n = 1;; ++n) {
        const QVariant line = ini.value(QStringLiteral("address_line%1").arg(n));
        if (!line.isValid())
            break;
        loaded.address_lines << line.toString();
    }
    loaded.web_address = ini.value(QStringLiteral("web_address")).toString();
    // The hash's cost is written "m=65536,t=4,p=1": an unquoted value with
    // commas comes back from the ini reader as a list of its pieces.
    loaded.code_hash =
        ini.value(QStringLiteral("service_code_argon2id")).toStringList().join(QLatin1Char(',')).toUtf8();
    loaded.code_in_old_format =
        loaded.code_hash.isEmpty() && ini.contains(QStringLiteral("service_code_sha256"));
    the_edition = loaded;
    return true;
}

QString edition_path()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("edition.ini"));
}
