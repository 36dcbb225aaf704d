/*
 * Builds the search text by putting a blank before each non-empty argument, then trimming both
 * ends.
 */
#include "app/command_line.h"

QString commandLineText(const QStringList &arguments)
{
    QString text;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        text += QLatin1Char(' ');
        text += argument;
    }
    // Trace: ("", "x", " y") gives " x  y", then "x  y".
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}
