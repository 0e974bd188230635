#include "app/edition.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

Edition the_edition;

// What the ini reader can be given: a regular file (a pipe would hold it for
// ever) that can be read, without NUL bytes, which plain text never holds.
bool readable_text_file(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    return file.error() == QFileDevice::NoError && !bytes.contains('\0');
}

// The ini reader gives plain text as a string, or as a list when it holds
// commas; a value written as "@ByteArray(...)" or "@Variant(...)" is neither.
bool is_text(const QVariant& value)
{
    const int type = value.typeId();
    return type == QMetaType::QString || type == QMetaType::QStringList;
}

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
    if (!readable_text_file(path)) {
        loaded.code_unreadable = true;
        the_edition = loaded;
        return true;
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
    const QString code_key = QStringLiteral("service_code_argon2id");
    const QVariant code = ini.value(code_key);
    loaded.code_unreadable = ini.contains(code_key) && !is_text(code);
    if (!loaded.code_unreadable)
        loaded.code_hash = code.toStringList().join(QLatin1Char(',')).toUtf8();
    loaded.code_in_old_format =
        loaded.code_hash.isEmpty() && ini.contains(QStringLiteral("service_code_sha256"));
    the_edition = loaded;
    return true;
}

QString edition_path()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("edition.ini"));
}
