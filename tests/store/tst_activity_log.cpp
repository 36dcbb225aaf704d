/*
 * Tests the two logs that logOpening writes in the folder it is given. The journal has one date
 * section per day and one line per opening. The folder log has one section per folder name and one
 * key per day. A ClockScope installs a FixedClock that hands out the listed times one per read and
 * then repeats the last one, so expected file contents can be written byte for byte, CRLF line
 * ends included. The tests cover locale date and time texts, openings in the same second, names
 * with line breaks, write failures, in-place appends checked by inode, torn last lines, and files
 * changed by other programs between openings.
 */
#include "errors/user_error.h"
#include "store/activity_log.h"
#include "store/clock.h"
#include "store/ini_document.h"
#include "store/ini_file.h"
#include "tests/support/file_helpers.h"
#include "tests/support/prerequisite.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/store/fixed_clock.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace store;

namespace {

// Builds a local time in February 2022 from the day and clock alone. For example, at(3, 9, 14, 27)
// is 3 February 2022 at 09:14:27, which the logs write as 03/02/2022 and 09:14:27 under the French
// default locale set in initTestCase.
QDateTime at(int day, int hour, int minute, int second)
{
    return QDateTime(QDate(2022, 2, day), QTime(hour, minute, second));
}

// Returns 0 when stat fails. Comparing inodes before and after an opening tells whether the path
// still names the same file (grown in place) or now names another file.
quint64 inodeOf(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// The file a whole rewrite of the journal gives: what every entry must give, in place or
// not. Each entry is a line of its own.
QByteArray rewritten(const QByteArray &bytes, const QString &section, const QString &key,
                     const QString &value)
{
    IniDocument document = IniDocument::fromBytes(bytes);
    // addValue is expected to add the key on a line of its own rather than replace an existing
    // key, so that two openings in the same second both stay in the journal.
    document.addValue(section, key, value);
    // The journal written by logOpening always ends in a line end, so the expected bytes must end
    // the same way.
    document.endLastLine();
    return document.toBytes();
}

// Appends the way another program would, without going through the log code. Append mode puts the
// bytes after whatever the file holds.
void appendBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Sets a clock for the life of the object.
class ClockScope
{
public:
    // Makes this object's clock the active one. The destructor passes nullptr, which
    // systemClockByDefault shows gives the system clock back.
    explicit ClockScope(QList<QDateTime> times) : m_clock(std::move(times)) { setClock(&m_clock); }
    ~ClockScope() { setClock(nullptr); }

private:
    // Owned by the scope, so the pointer given to setClock stays valid exactly as long as the
    // scope lives.
    FixedClock m_clock;
};

} // namespace

// Each test uses its own QTemporaryDir as the executable's folder, with a trailing slash.
// threeOpeningsGiveTheSampleLogs shows that the log paths are that folder followed by the file
// name.
class TstActivityLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void dateAndTimeTexts_data();
    void dateAndTimeTexts();
    void systemClockByDefault();
    void threeOpeningsGiveTheSampleLogs();
    void sameSecondKeepsBothEntries_data();
    void sameSecondKeepsBothEntries();
    void caseOnlyDifferencesShareASection();
    void namesWithLineBreaksStayOnOneLine();
    void writeErrors();
    void entriesAtTheEndAreAppendedInPlace();
    void tornAppendIsReadAndRepaired();
    void followsWhatOtherProgramsWrite();
};

void TstActivityLog::initTestCase()
{
    // The default locale is French while the tests run, so log dates come out day first with
    // slashes, as the expected bytes assume. cleanupTestCase puts the system locale back.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
}

void TstActivityLog::cleanupTestCase()
{
    QLocale::setDefault(QLocale::system());
}

void TstActivityLog::dateAndTimeTexts_data()
{
    // Each row gives the texts for 3 February 2022 at 09:14:27 in one locale. The German and
    // United States rows expect four-digit years, and the C locale expects the French forms.
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("timeFormat");
    QTest::newRow("France") << QLocale(QLocale::French, QLocale::France) << "03/02/2022"
                            << "09:14:27"
                            << "HH:mm:ss";
    QTest::newRow("Germany: four-digit year")
        << QLocale(QLocale::German, QLocale::Germany) << "03.02.2022"
        << "09:14:27"
        << "HH:mm:ss";
    QTest::newRow("United States: four-digit year")
        << QLocale(QLocale::English, QLocale::UnitedStates) << "2/3/2022"
        << "9:14:27 AM"
        << "h:mm:ss AP";
    QTest::newRow("C locale: as in France") << QLocale::c() << "03/02/2022"
                                            << "09:14:27"
                                            << "HH:mm:ss";
}

void TstActivityLog::dateAndTimeTexts()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, timeFormat);
    // The format is the locale's long time format with the zone part dropped: HH:mm:ss for France
    // and h:mm:ss AP for the United States, giving 9:14:27 AM.
    QCOMPARE(longTimeFormatWithoutZone(locale), timeFormat);
    QCOMPARE(logDateText(QDate(2022, 2, 3), locale), date);
    QCOMPARE(logTimeText(QTime(9, 14, 27), locale), time);
}

void TstActivityLog::systemClockByDefault()
{
    // Without a ClockScope the active clock must read a time between two readings of the system
    // time taken around it.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = activeClock().now();
    QVERIFY(now >= before);
    QVERIFY(now <= QDateTime::currentDateTime());
    {
        // Two times are listed and three are read: once the list runs out, the last time is
        // repeated.
        ClockScope scope({at(3, 9, 14, 27), at(3, 9, 14, 28)});
        QCOMPARE(activeClock().now(), at(3, 9, 14, 27));
        QCOMPARE(activeClock().now(), at(3, 9, 14, 28));
        QCOMPARE(activeClock().now(), at(3, 9, 14, 28));
    }
    // After the scope ends, the active clock follows the system time again and no longer returns
    // the fixed February times.
    QVERIFY(activeClock().now() >= before);
}

void TstActivityLog::threeOpeningsGiveTheSampleLogs()
{
    QTemporaryDir dir;
    const QString exeFolder = dir.path() + u'/';
    {
        // Each opening reads the clock twice: once per log.
        ClockScope scope({at(3, 9, 14, 27), at(3, 9, 14, 27), at(3, 9, 20, 3), at(3, 9, 20, 3),
                          at(4, 8, 55, 40), at(4, 8, 55, 40)});
        // Each opening reads the clock once for the journal and then once for the folder log.
        // entriesAtTheEndAreAppendedInPlace shows this order with times a second apart. Here both
        // reads of each pair are equal, so both logs agree.
        logOpening(QStringLiteral("EXEMPLE Anne 1975"), exeFolder);
        logOpening(QStringLiteral("MODELE Claire"), exeFolder);
        logOpening(QStringLiteral("MODELE Claire"), exeFolder);
    }
    // The change of day from 03/02 to 04/02 starts a second date section in the journal. The
    // folder log gathers both MODELE Claire openings under a single section, one key per day.
    QCOMPARE(readFileBytes(journalLogPath(exeFolder)), QByteArray("[03/02/2022]\r\n"
                                                                  "09:14:27=EXEMPLE Anne 1975\r\n"
                                                                  "09:20:03=MODELE Claire\r\n"
                                                                  "[04/02/2022]\r\n"
                                                                  "08:55:40=MODELE Claire\r\n"));
    QCOMPARE(readFileBytes(folderLogPath(exeFolder)), QByteArray("[EXEMPLE Anne 1975]\r\n"
                                                                 "03/02/2022=09:14:27\r\n"
                                                                 "[MODELE Claire]\r\n"
                                                                 "03/02/2022=09:20:03\r\n"
                                                                 "04/02/2022=08:55:40\r\n"));
    // The two log files are named _JOURNAL.LOG and _DOSSIERS.LOG, directly inside the given
    // folder.
    QCOMPARE(journalLogPath(exeFolder), dir.path() + QStringLiteral("/_JOURNAL.LOG"));
    QCOMPARE(folderLogPath(exeFolder), dir.path() + QStringLiteral("/_DOSSIERS.LOG"));
}

void TstActivityLog::sameSecondKeepsBothEntries_data()
{
    QTest::addColumn<QByteArray>("before"); // the journal before the openings
    QTest::addColumn<QStringList>("names"); // opened in this order, all at 09:14:27
    QTest::addColumn<bool>("tidy");         // the tidy pass runs after them
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<QByteArray>("folderLog");

    // The bytes each folder adds to the folder log when it is opened once on 03/02/2022 at
    // 09:14:27.
    const QByteArray dupont = "[DUPONT Marie]\r\n03/02/2022=09:14:27\r\n";
    const QByteArray martin = "[MARTIN Paul]\r\n03/02/2022=09:14:27\r\n";
    // Two openings in the same second land in the same date section. Both journal lines keep the
    // key 09:14:27, and the second does not replace the first.
    QTest::newRow("two workstations, two folders")
        << QByteArray() << QStringList{u"DUPONT Marie"_qs, u"MARTIN Paul"_qs} << false
        << QByteArray("[03/02/2022]\r\n09:14:27=DUPONT Marie\r\n09:14:27=MARTIN Paul\r\n")
        << dupont + martin;
    // The folder log keeps one key per day, holding the last time.
    QTest::newRow("two workstations, the same folder")
        << QByteArray() << QStringList{u"DUPONT Marie"_qs, u"DUPONT Marie"_qs} << false
        << QByteArray("[03/02/2022]\r\n09:14:27=DUPONT Marie\r\n09:14:27=DUPONT Marie\r\n")
        << dupont;
    // The day's section already exists, so the three new lines follow its earlier line. All three
    // share the same key.
    QTest::newRow("three in the same second")
        << QByteArray("[03/02/2022]\r\n09:00:00=ROY Léa\r\n")
        << QStringList{u"DUPONT Marie"_qs, u"MARTIN Paul"_qs, u"ROY Léa"_qs} << false
        << QByteArray("[03/02/2022]\r\n09:00:00=ROY Léa\r\n09:14:27=DUPONT Marie\r\n"
                      "09:14:27=MARTIN Paul\r\n09:14:27=ROY Léa\r\n")
        << dupont + martin + "[ROY Léa]\r\n03/02/2022=09:14:27\r\n";
    // A workstation whose clock is a day behind writes into a section before the last.
    QTest::newRow("same second in an earlier day")
        << QByteArray("[03/02/2022]\r\n09:14:27=DUPONT Marie\r\n\r\n[04/02/2022]\r\n"
                      "08:00:00=ROY Léa\r\n")
        << QStringList{u"MARTIN Paul"_qs} << false
        << QByteArray("[03/02/2022]\r\n09:14:27=DUPONT Marie\r\n09:14:27=MARTIN Paul\r\n\r\n"
                      "[04/02/2022]\r\n08:00:00=ROY Léa\r\n")
        << martin;
    // Until tidyActivityLogs runs, sections follow each other with no gap. After it runs, a blank
    // line separates the two journal date sections and the two folder-log sections, while the
    // entries stay as they were.
    QTest::newRow("then tidied") << QByteArray("[02/02/2022]\r\n18:00:00=ROY Léa\r\n")
                                 << QStringList{u"DUPONT Marie"_qs, u"MARTIN Paul"_qs} << true
                                 << QByteArray(
                                        "[02/02/2022]\r\n18:00:00=ROY Léa\r\n\r\n[03/02/2022]\r\n"
                                        "09:14:27=DUPONT Marie\r\n09:14:27=MARTIN Paul\r\n")
                                 << dupont + "\r\n" + martin;
}

void TstActivityLog::sameSecondKeepsBothEntries()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, names);
    QFETCH(bool, tidy);
    QFETCH(QByteArray, journal);
    QFETCH(QByteArray, folderLog);
    QTemporaryDir dir;
    const QString exeFolder = dir.path() + u'/';
    // An empty before means no journal file exists at all, so the first opening must create it.
    if (!before.isEmpty())
        QVERIFY(writeFileBytes(journalLogPath(exeFolder), before));
    // A single time, repeated by the fixed clock, so every opening writes 09:14:27 to both logs.
    ClockScope scope({at(3, 9, 14, 27)});
    for (const QString &name : names)
        logOpening(name, exeFolder);
    if (tidy)
        tidyActivityLogs(exeFolder);
    QCOMPARE(readFileBytes(journalLogPath(exeFolder)), journal);
    QCOMPARE(readFileBytes(folderLogPath(exeFolder)), folderLog);
}

void TstActivityLog::caseOnlyDifferencesShareASection()
{
    QTemporaryDir dir;
    const QString exeFolder = dir.path() + u'/';
    ClockScope scope({at(3, 9, 0, 0), at(3, 9, 0, 0), at(4, 10, 0, 0), at(4, 10, 0, 0)});
    logOpening(QStringLiteral("Dupont Éric"), exeFolder);
    // The second name differs only in letter case, including É. The folder log finds the existing
    // section, keeps its first spelling, and adds the 04/02 key under it.
    logOpening(QStringLiteral("DUPONT ÉRIC"), exeFolder);
    QCOMPARE(
        readFileBytes(folderLogPath(exeFolder)),
        QStringLiteral("[Dupont Éric]\r\n03/02/2022=09:00:00\r\n04/02/2022=10:00:00\r\n").toUtf8());
}

void TstActivityLog::namesWithLineBreaksStayOnOneLine()
{
    QTemporaryDir dir;
    const QString exeFolder = dir.path() + u'/';
    ClockScope scope({at(3, 9, 0, 0)});
    // A name built to look like a date section and a key. If it were written raw, it would add a
    // false entry to the journal.
    const QString name = QStringLiteral("DUPONT\n[04/02/2022]\r\n10:00:00=faux");
    logOpening(name, exeFolder);
    // Each break shows as its picture: one line, readable, never a new section or key.
    QCOMPARE(
        readFileBytes(journalLogPath(exeFolder)),
        QStringLiteral("[03/02/2022]\r\n09:00:00=DUPONT␊[04/02/2022]␍␊10:00:00=faux\r\n").toUtf8());
    QCOMPARE(
        readFileBytes(folderLogPath(exeFolder)),
        QStringLiteral("[DUPONT␊[04/02/2022]␍␊10:00:00=faux]\r\n03/02/2022=09:00:00\r\n").toUtf8());
    // The journal value reads back with the line-break pictures. The folder log is looked up by
    // the name with its real breaks, so reading applies the same substitution to the section name
    // that writing did.
    QCOMPARE(iniReadString(QStringLiteral("03/02/2022"), QStringLiteral("09:00:00"), QString(),
                           journalLogPath(exeFolder)),
             QStringLiteral("DUPONT␊[04/02/2022]␍␊10:00:00=faux"));
    QCOMPARE(iniReadString(name, QStringLiteral("03/02/2022"), QString(), folderLogPath(exeFolder)),
             QStringLiteral("09:00:00"));
}

void TstActivityLog::writeErrors()
{
    QTemporaryDir dir;
    const QString exeFolder = dir.path() + u'/';
    ClockScope scope({at(3, 9, 0, 0)});
    // The folder log cannot be written (a folder holds its name): the journal entry stays.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("_DOSSIERS.LOG")));
    // The opening fails on the folder log, after the journal has already been written, so the
    // error names the folder log's path.
    QCOMPARE(userErrorOf([&] { logOpening(QStringLiteral("DUPONT Marie"), exeFolder); }),
             QStringLiteral("Impossible d'écrire dans %1").arg(folderLogPath(exeFolder)));
    QCOMPARE(readFileBytes(journalLogPath(exeFolder)),
             QByteArray("[03/02/2022]\r\n09:00:00=DUPONT Marie\r\n"));

    // A full disk stops at the journal; both logs keep their content. The journal ends
    // 10 bytes short of a page: the new entry's first bytes fit there, the rest finds no
    // room, and the file is cut back to what it held.
    SmallTmpfs disk;
    // The disk-full part of the test needs the small tmpfs to be mounted.
    if (!disk.isMounted())
        SKIP_OR_FAIL_WITHOUT(disk);
    const QString full = disk.path() + u'/';
    const QByteArray header = "[01/02/2022]\r\n";
    // Worked size: the 14-byte header, then 200*1024 - 10 - 14 - 4 bytes of 'j', then the 4 bytes
    // of "=x\r\n". The whole file is 200*1024 - 10 = 204790 bytes.
    const QByteArray journal =
        header + QByteArray(200 * 1024 - 10 - header.size() - 4, 'j') + "=x\r\n";
    QVERIFY(writeFileBytes(journalLogPath(full), journal));
    // The disk is filled before the opening, so the journal append cannot complete.
    QVERIFY(disk.fillUpTo(0));
    QCOMPARE(userErrorOf([&] { logOpening(QStringLiteral("DUPONT Marie"), full); }),
             QStringLiteral("Impossible d'écrire dans %1").arg(journalLogPath(full)));
    // The journal is byte for byte as it was before the partial append. The folder log is never
    // created, because the journal is written first and its failure stops the opening.
    QCOMPARE(readFileBytes(journalLogPath(full)), journal);
    QVERIFY(!entryExists(folderLogPath(full)));
}

void TstActivityLog::entriesAtTheEndAreAppendedInPlace()
{
    QTemporaryDir dir;
    const QString exeFolder = dir.path() + u'/';
    const QString journal = journalLogPath(exeFolder);
    const QString folderLog = folderLogPath(exeFolder);
    // Two reads per opening, journal first. The fourth opening's journal time repeats 08:00:00 on
    // 04/02, so it lands in the same second as the third.
    ClockScope scope({at(3, 9, 0, 0), at(3, 9, 0, 1), at(3, 9, 5, 0), at(3, 9, 5, 1),
                      at(4, 8, 0, 0), at(4, 8, 0, 1), at(4, 8, 0, 0), at(4, 8, 0, 2)});
    logOpening(QStringLiteral("DUPONT Marie"), exeFolder);
    // The inodes are taken after the first opening has created both files.
    const quint64 journalInode = inodeOf(journal);
    const quint64 folderLogInode = inodeOf(folderLog);

    // Today's section is the journal's last one; a folder opened for the first time gets
    // a new section at the end of the folder log: both grow in place.
    logOpening(QStringLiteral("MARTIN Luc"), exeFolder);
    QCOMPARE(readFileBytes(journal),
             QByteArray("[03/02/2022]\r\n09:00:00=DUPONT Marie\r\n09:05:00=MARTIN Luc\r\n"));
    QCOMPARE(readFileBytes(folderLog), QByteArray("[DUPONT Marie]\r\n03/02/2022=09:00:01\r\n"
                                                  "[MARTIN Luc]\r\n03/02/2022=09:05:01\r\n"));
    // The same inodes mean both files were appended to rather than written anew.
    QCOMPARE(inodeOf(journal), journalInode);
    QCOMPARE(inodeOf(folderLog), folderLogInode);

    // A folder logged before gets its line in its own section: the folder log is
    // replaced, the journal still grows in place.
    logOpening(QStringLiteral("DUPONT Marie"), exeFolder);
    QCOMPARE(readFileBytes(journal),
             QByteArray("[03/02/2022]\r\n09:00:00=DUPONT Marie\r\n09:05:00=MARTIN Luc\r\n"
                        "[04/02/2022]\r\n08:00:00=DUPONT Marie\r\n"));
    QCOMPARE(readFileBytes(folderLog),
             QByteArray("[DUPONT Marie]\r\n03/02/2022=09:00:01\r\n04/02/2022=08:00:01\r\n"
                        "[MARTIN Luc]\r\n03/02/2022=09:05:01\r\n"));
    QCOMPARE(inodeOf(journal), journalInode);
    // A new inode: the folder log path now names a new file that took the old one's place.
    QVERIFY(inodeOf(folderLog) != folderLogInode);

    // Another workstation's opening in the same second: a line of its own, still added
    // in place.
    logOpening(QStringLiteral("MARTIN Luc"), exeFolder);
    QCOMPARE(readFileBytes(journal),
             QByteArray("[03/02/2022]\r\n09:00:00=DUPONT Marie\r\n09:05:00=MARTIN Luc\r\n"
                        "[04/02/2022]\r\n08:00:00=DUPONT Marie\r\n08:00:00=MARTIN Luc\r\n"));
    // Even with the key repeated within the same second, the journal keeps its inode.
    QCOMPARE(inodeOf(journal), journalInode);
}

void TstActivityLog::tornAppendIsReadAndRepaired()
{
    QTemporaryDir dir;
    const QString exeFolder = dir.path() + u'/';
    const QString journal = journalLogPath(exeFolder);
    // A crash cut the last entry in the middle of its "É".
    QVERIFY(writeFileBytes(journal, "[03/02/2022]\r\n09:00:00=HÉLÈNE Marie\r\n09:01:00=H\xc3"));
    // The complete line before the cut still reads normally, despite the broken UTF-8 byte at the
    // end of the file.
    QCOMPARE(iniReadString(u"03/02/2022"_qs, u"09:00:00"_qs, QString(), journal),
             u"HÉLÈNE Marie"_qs);

    // In the folder log, a new section was cut short; the next entry goes elsewhere.
    const QString folderLog = folderLogPath(exeFolder);
    // The folder log's last line, "02/02/20", has no line end.
    QVERIFY(writeFileBytes(folderLog,
                           "[ÉLODIE Roy]\r\n02/02/2022=08:00:00\r\n[MARTIN Luc]\r\n02/02/20"));

    ClockScope scope({at(3, 9, 2, 0), at(3, 9, 2, 1)});
    // ÉLODIE Roy's section is not the last one, so the new key goes inside it and the folder log
    // is written anew. The cut last line gets its line end along the way.
    logOpening(QStringLiteral("ÉLODIE Roy"), exeFolder);
    QCOMPARE(readFileBytes(folderLog),
             QByteArray("[ÉLODIE Roy]\r\n02/02/2022=08:00:00\r\n03/02/2022=09:02:01\r\n"
                        "[MARTIN Luc]\r\n02/02/20\r\n"));
    // The cut line gets its line end (its cut byte read as the character it stands for in
    // Windows-1252), the new entry follows, and the whole file is UTF-8.
    QCOMPARE(readFileBytes(journal),
             u"[03/02/2022]\r\n09:00:00=HÉLÈNE Marie\r\n09:01:00=HÃ\r\n09:02:00=ÉLODIE Roy\r\n"_qs
                 .toUtf8());
}

void TstActivityLog::followsWhatOtherProgramsWrite()
{
    QTemporaryDir dir;
    const QString exeFolder = dir.path() + u'/';
    const QString journal = journalLogPath(exeFolder);
    ClockScope scope({at(3, 9, 0, 0), at(3, 9, 0, 1), at(3, 9, 40, 0), at(3, 9, 40, 1),
                      at(4, 8, 10, 0), at(4, 8, 10, 1), at(4, 8, 20, 0), at(4, 8, 20, 1),
                      at(4, 8, 30, 0), at(4, 8, 30, 1)});
    // Each checked opening must leave the journal equal to a whole rewrite of what it held just
    // before. An in-place append therefore has to give exactly the bytes that reading and
    // rewriting the file would.
    const auto opening = [&](const QString &name, const QDateTime &when) {
        const QByteArray before = readFileBytes(journal);
        logOpening(name, exeFolder);
        QCOMPARE(readFileBytes(journal),
                 rewritten(before, logDateText(when.date()), logTimeText(when.time()), name));
    };
    // This opening creates the journal. The first appendBytes then adds after its last line.
    logOpening(QStringLiteral("DUPONT Marie"), exeFolder);

    // Another instance appends an entry, then starts the next day.
    appendBytes(journal, "09:30:00=MARTIN Luc\r\n");
    opening(u"PETIT Jean"_qs, at(3, 9, 40, 0));
    // The next opening must notice the day that another instance started. Its entry goes under
    // that [04/02/2022] instead of opening the same date a second time.
    appendBytes(journal, "[04/02/2022]\r\n08:00:00=MARTIN Luc\r\n");
    opening(u"PETIT Jean"_qs, at(4, 8, 10, 0));
    QCOMPARE(readFileBytes(journal).count("[04/02/2022]"), 1);

    // An editor changes the last day in place, the size unchanged.
    QByteArray edited = readFileBytes(journal);
    edited.replace("[04/02/2022]", "[05/02/2022]");
    {
        QFile file(journal);
        // ReadWrite without Truncate overwrites from the start. The edited bytes have the same
        // length, so the file's size does not change and only its content shows the edit.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(edited), edited.size());
    }
    // The expected bytes come from the edited file. Only the content, not the size, can tell the
    // log code that the last section is no longer 04/02.
    opening(u"ROY Léa"_qs, at(4, 8, 20, 0));

    // Another program replaces the file.
    QVERIFY(writeFileBytes(journal + u".new"_qs, "[04/02/2022]\r\n"));
    QVERIFY(QFile::remove(journal));
    // The journal path now names another file, holding only a 04/02 header.
    QVERIFY(QFile::rename(journal + u".new"_qs, journal));
    opening(u"ROY Léa"_qs, at(4, 8, 30, 0));
    // The new entry goes under the replacement file's header, with nothing kept from the earlier
    // journal.
    QCOMPARE(readFileBytes(journal), QByteArray("[04/02/2022]\r\n08:30:00=ROY Léa\r\n"));
}

// The logs need no GUI, so the test runs under a core application.
QTEST_GUILESS_MAIN(TstActivityLog)

#include "tst_activity_log.moc"
