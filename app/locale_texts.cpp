/*
 * Formats dates with a fixed pattern whose "/" stands for the separator of the locale's short date
 * format: dateSeparator finds that separator and formatDatePattern replaces tokens and slashes
 * with it.
 */
#include "app/locale_texts.h"

QString dateSeparator(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    bool quoted = false;
    // Text between single quotes is literal in Qt formats, so a quoted character is never taken as
    // the separator.
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace())
            return QString(c);
    }
    return QStringLiteral("/");
}

QString formatDatePattern(const QDate &date, const QString &pattern, const QLocale &locale)
{
    const QString separator = dateSeparator(locale);
    auto twoDigits = [](int n) {
        return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    };
    QString out;
    // Tokens are matched at each position in turn; a lone "y", "d" or "m" falls through and is
    // copied as is.
    for (qsizetype i = 0; i < pattern.size();) {
        const QStringView rest = QStringView(pattern).mid(i);
        if (rest.startsWith(u"yyyy")) {
            // Padded to four digits: year 800 gives "0800".
            out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (rest.startsWith(u"dd")) {
            out += twoDigits(date.day());
            i += 2;
        } else if (rest.startsWith(u"mm")) {
            out += twoDigits(date.month());
            i += 2;
        } else if (rest.front() == QLatin1Char('/')) {
            out += separator;
            ++i;
        } else {
            out += rest.front();
            ++i;
        }
    }
    return out;
}
