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
    loaded.code_salt = ini.value(QStringLiteral("service_code_salt")).toString().toUtf8();
    loaded.code_sha256 = ini.value(QStringLiteral("service_code_sha256")).toString().toLower().toUtf8();
    the_edition = loaded;
    return true;
}

QString edition_path()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("edition.ini"));
}
