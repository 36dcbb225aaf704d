/*
 * Builds the main window's title from the executable file: its base name upper-cased, its file
 * version, an extra text from the caller and its modification date in a pattern. Each public
 * function has an ...Of twin that takes the path and locale explicitly. The plain ones pass the
 * running executable's path and the system locale.
 */
#include "app/window_title.h"

#include "app/locale_texts.h"
#include "platform/exe_identity.h"
#include "platform/version_section.h"

#include <QDateTime>
#include <QFileInfo>

QString exeVersionText()
{
    return exeVersionTextOf(platform::executablePath());
}

QString exeVersionTextOf(const QString &exePath)
{
    return platform::versionText(platform::readFileVersion(exePath));
}

QString exeDateText(const QString &pattern)
{
    return exeDateTextOf(platform::executablePath(), pattern, QLocale::system());
}

QString exeDateTextOf(const QString &exePath, const QString &pattern, const QLocale &locale)
{
    const QFileInfo info(exePath); // follows a symbolic link to its target
    // An empty path, a missing file or a directory gives an empty date, and the title then carries
    // an empty field.
    if (exePath.isEmpty() || !info.exists() || info.isDir())
        return QString();
    // Converting to local time makes the date the local calendar day of the change.
    const QDateTime modified = info.lastModified().toLocalTime();
    if (!modified.isValid())
        return QString();
    return formatDatePattern(modified.date(), pattern, locale);
}

namespace {

// Only a to z are upper-cased: "é" stays as it is.
QString asciiUpper(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // Compares single UTF-16 units, so only the 26 ASCII letters change.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return out;
}

} // namespace

QString mainWindowTitle(const QString &extra, const QString &pattern)
{
    return mainWindowTitleOf(platform::executablePath(), extra, pattern, QLocale::system());
}

QString mainWindowTitleOf(const QString &exePath, const QString &extra, const QString &pattern,
                          const QLocale &locale)
{
    // The fields are: 1 the upper-cased base name, 2 the version text, 3 extra, 4 the date. The
    // separators are fixed.
    return QStringLiteral("%1 %2 | Kestrane ***{:- %3 | %4")
        .arg(asciiUpper(platform::exeBaseNameFromPath(exePath)), exeVersionTextOf(exePath), extra,
             exeDateTextOf(exePath, pattern, locale));
}
