#include "widgets/date_text.h"

#include <QDate>
#include <QLocale>

QString date_separator()
{
    // The first character of the short date format that is no field letter.
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    for (const QChar c : format)
        if (!c.isLetter() && c != u'\'')
            return QString(c);
    return QStringLiteral("/");
}

QString date_to_string(const QDate& date)
{
    const QString sep = date_separator();
    const auto two_digits = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
    return two_digits(date.day()) + sep + two_digits(date.month()) + sep + QString::number(date.year());
}
