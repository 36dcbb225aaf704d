/*
 * Checks the main window title built from an executable file: its name in upper case, a version
 * made from the build's major and minor numbers, and the file's modification date. Each title case
 * copies this very test binary into a temporary folder under a chosen name and stamps it with a
 * known date. The title is therefore built from real file data rather than from fixed values.
 * Paths that cannot be read must still give a title, and the date formatter is also checked on its
 * own in three locales.
 */
#include "app/locale_texts.h"
#include "app/window_title.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <utime.h>

// The title names the running build: executable name, file version, file date.
class TstWindowTitle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void title_data();
    void title();
    void unreadableDate_data();
    void unreadableDate();
    void dateTexts_data();
    void dateTexts();

private:
    QString makeExecutable(const QString &name, const QDate &date);
    QTemporaryDir m_dir;
};

void TstWindowTitle::initTestCase()
{
    // makeExecutable writes into m_dir, so every title case depends on this folder having been
    // created.
    QVERIFY(m_dir.isValid());
}

// A copy of this test program, which carries the program's version section, under name,
// dated at noon on date.
QString TstWindowTitle::makeExecutable(const QString &name, const QDate &date)
{
    const QString path = m_dir.filePath(name);
    // QFile::copy does not overwrite an existing file, so a copy left by an earlier row is removed
    // first; without this the second row using the same name would fail.
    QFile::remove(path);
    if (!QFile::copy(QCoreApplication::applicationFilePath(), path))
        return {};
    const QDateTime noon(date, QTime(12, 0));
    // utimbuf takes the access time first, then the modification time; both are set to the same
    // noon, in seconds since the epoch.
    struct utimbuf times = {time_t(noon.toSecsSinceEpoch()), time_t(noon.toSecsSinceEpoch())};
    if (utime(QFile::encodeName(path).constData(), &times) != 0)
        return {};
    return path;
}

void TstWindowTitle::title_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("title");
    const QString version =
        QStringLiteral("%1.%2").arg(PALVORIC_VERSION_MAJOR).arg(PALVORIC_VERSION_MINOR);
    // The expected date is 3 February 2022 written day first, as the dd/mm/yyyy pattern asks; the
    // locale only chooses the separator.
    QTest::newRow("French")
        << "Palvoric"
        << "fr_FR" << QStringLiteral("PALVORIC %1 | Kestrane ***{:-  | 03/02/2022").arg(version);
    // A lower-case name with an extension gives the same PALVORIC as the plain name, so the
    // extension does not reach the title and the letters are raised.
    QTest::newRow("lower-case name")
        << "palvoric.exe"
        << "fr_FR" << QStringLiteral("PALVORIC %1 | Kestrane ***{:-  | 03/02/2022").arg(version);
    QTest::newRow("German separator")
        << "PALVORIC"
        << "de_DE" << QStringLiteral("PALVORIC %1 | Kestrane ***{:-  | 03.02.2022").arg(version);
    // Only the ASCII letters are raised: é stays as it is while the rest becomes LAN.
    QTest::newRow("accent kept")
        << "élan"
        << "fr_FR" << QStringLiteral("éLAN %1 | Kestrane ***{:-  | 03/02/2022").arg(version);
}

void TstWindowTitle::title()
{
    QFETCH(QString, name);
    QFETCH(QString, locale);
    QFETCH(QString, title);
    const QString exe = makeExecutable(name, QDate(2022, 2, 3));
    QVERIFY(!exe.isEmpty());
    QCOMPARE(mainWindowTitleOf(exe, QString(), QStringLiteral("dd/mm/yyyy"), QLocale(locale)),
             title);
}

void TstWindowTitle::unreadableDate_data()
{
    QTest::addColumn<QString>("path");
    // A path under a folder that does not exist, and a folder given in place of a file: neither
    // can be read as an executable.
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("gone/Palvoric"));
    QTest::newRow("folder") << m_dir.path();
}

void TstWindowTitle::unreadableDate()
{
    QFETCH(QString, path);
    // Neither a version nor a date: the title still forms, ending with "| ".
    const QString title =
        mainWindowTitleOf(path, QString(), QStringLiteral("dd/mm/yyyy"), QLocale());
    QVERIFY2(title.endsWith(QStringLiteral(" 65535.65535 | Kestrane ***{:-  | ")),
             qPrintable(title));
}

void TstWindowTitle::dateTexts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("France") << "fr_FR"
                            << "03/02/2022";
    QTest::newRow("Germany") << "de_DE"
                             << "03.02.2022";
    QTest::newRow("Netherlands") << "nl_NL"
                                 << "03-02-2022";
}

void TstWindowTitle::dateTexts()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    const QDate date(2022, 2, 3);
    // The same dd/mm/yyyy pattern gives 03/02/2022, 03.02.2022 or 03-02-2022, so the slash in the
    // pattern stands for the locale's own date separator.
    QCOMPARE(formatDatePattern(date, QStringLiteral("dd/mm/yyyy"), QLocale(locale)), text);
}

QTEST_GUILESS_MAIN(TstWindowTitle)
#include "tst_window_title.moc"
