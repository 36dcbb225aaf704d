/*
 * Tests for tidyIniFile and for tidyActivityLogs. tidyIniFile rewrites an INI-style log so that
 * each section header follows an empty line, and tidyActivityLogs runs it on the journal and on
 * the folder log. Each test writes raw bytes to a file in a temporary folder or a small tmpfs,
 * runs the pass, then compares the bytes read back, so line ends, byte-order marks and untouched
 * encodings are all checked exactly. Together the rows fix the pass's rules: line ends become
 * CRLF, leading empty lines go, one to three empty lines before a header are kept and longer runs
 * shrink to three. A failure surfaces as a user error, and the file keeps its content.
 */
#include "errors/user_error.h"
#include "store/activity_log.h"
#include "store/tidy_ini_file.h"
#include "tests/support/file_helpers.h"
#include "tests/support/prerequisite.h"
#include "tests/support/small_tmpfs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace store;

namespace {

// Copies the string's UTF-16 code units as raw bytes, two per unit because size() counts units,
// with no byte-order mark; the rows prepend their own.
QByteArray utf16le(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// A journal whose second section header follows the last key directly, with no empty line between
// them, which is the case the pass must change.
const QByteArray kJournal("[03/02/2022]\r\n"
                          "09:14:27=EXEMPLE Anne 1975\r\n"
                          "09:20:03=MODELE Claire\r\n"
                          "[04/02/2022]\r\n"
                          "08:55:40=MODELE Claire\r\n");
// kJournal after one pass: a single CRLF-only line is inserted before the second header, and
// nothing else is altered.
const QByteArray kTidyJournal("[03/02/2022]\r\n"
                              "09:14:27=EXEMPLE Anne 1975\r\n"
                              "09:20:03=MODELE Claire\r\n"
                              "\r\n"
                              "[04/02/2022]\r\n"
                              "08:55:40=MODELE Claire\r\n");

} // namespace

// Data-driven test class: each slot ending in _data fills the rows that QTest feeds to the slot of
// the same name without that suffix.
class TstTidyIniFile : public QObject
{
    Q_OBJECT

private slots:
    void tidies_data();
    void tidies();
    void secondPassChangesNothing_data();
    void secondPassChangesNothing();
    void missingFileOrFolderIsLeftAlone();
    void unreadableFileRaises();
    void unwritableFileRaisesAndKeepsContent_data();
    void unwritableFileRaisesAndKeepsContent();
    void logsTidiedJournalFirst();
    void newSectionsAfterAPass();
};

// Each row pairs the bytes written with the bytes expected after one pass. Beyond the empty-line
// rule, the rows show what counts as a header: a line that starts with '[' and ends with ']' with
// something between. So brackets inside a value, an unclosed '[' and a bare "[]" never get an
// empty line before them.
void TstTidyIniFile::tidies_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("journal sample") << kJournal << kTidyJournal;
    QTest::newRow("folder log sample")
        << QByteArray("[EXEMPLE Anne 1975]\r\n03/02/2022=09:14:27\r\n[MODELE Claire]\r\n"
                      "03/02/2022=09:20:03\r\n04/02/2022=08:55:40\r\n")
        << QByteArray("[EXEMPLE Anne 1975]\r\n03/02/2022=09:14:27\r\n\r\n[MODELE Claire]\r\n"
                      "03/02/2022=09:20:03\r\n04/02/2022=08:55:40\r\n");
    QTest::newRow("empty file") << QByteArray() << QByteArray();
    // A file of nothing but line ends, in all three styles, ends up empty rather than as one empty
    // line.
    QTest::newRow("only empty lines") << QByteArray("\r\n\n\r\r\n") << QByteArray();
    QTest::newRow("LF line ends") << QByteArray("[A]\nk=1\n[B]\nk=2\n")
                                  << QByteArray("[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n");
    QTest::newRow("no line break at the end")
        << QByteArray("[A]\r\nk=1\r\n[B]\r\nk=2") << QByteArray("[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n");
    // A lone CR ends a line just as CRLF or LF does, and the last line gains a CRLF even with no
    // break after it.
    QTest::newRow("lone CR line ends")
        << QByteArray("[A]\rk=1\r[B]") << QByteArray("[A]\r\nk=1\r\n\r\n[B]\r\n");
    QTest::newRow("one empty line before keeps one")
        << QByteArray("[A]\r\nk=1\r\n\r\n[B]\r\n") << QByteArray("[A]\r\nk=1\r\n\r\n[B]\r\n");
    QTest::newRow("two keep two") << QByteArray("[A]\r\nk=1\r\n\r\n\r\n[B]\r\n")
                                  << QByteArray("[A]\r\nk=1\r\n\r\n\r\n[B]\r\n");
    QTest::newRow("three keep three") << QByteArray("[A]\r\nk=1\r\n\r\n\r\n\r\n[B]\r\n")
                                      << QByteArray("[A]\r\nk=1\r\n\r\n\r\n\r\n[B]\r\n");
    // Four empty lines before a header shrink to three; up to three are kept as found.
    QTest::newRow("four keep three") << QByteArray("[A]\r\nk=1\r\n\r\n\r\n\r\n\r\n[B]\r\n")
                                     << QByteArray("[A]\r\nk=1\r\n\r\n\r\n\r\n[B]\r\n");
    QTest::newRow("empty lines at the start go")
        << QByteArray("\r\n\r\n[A]\r\nk=1\r\n") << QByteArray("[A]\r\nk=1\r\n");
    QTest::newRow("brackets in a value stay on their line")
        << QByteArray("[03/02/2022]\r\n09:14:27=NOM Pr\xc3\xa9nom [2]\r\n[04/02/2022]\r\n")
        << QByteArray("[03/02/2022]\r\n09:14:27=NOM Pr\xc3\xa9nom [2]\r\n\r\n[04/02/2022]\r\n");
    QTest::newRow("header text repeated in a value")
        << QByteArray("[A]\r\nk=[B]\r\n[B]\r\nk=[B] [A]\r\n")
        << QByteArray("[A]\r\nk=[B]\r\n\r\n[B]\r\nk=[B] [A]\r\n");
    QTest::newRow("section named with brackets")
        << QByteArray("[X]\r\nd=1\r\n[NOM Pr\xc3\xa9nom [2]]\r\nd=2\r\n")
        << QByteArray("[X]\r\nd=1\r\n\r\n[NOM Pr\xc3\xa9nom [2]]\r\nd=2\r\n");
    QTest::newRow("too short to be a header")
        << QByteArray("k=1\r\n[]\r\n[A]\r\n") << QByteArray("k=1\r\n[]\r\n\r\n[A]\r\n");
    QTest::newRow("bracket without end")
        << QByteArray("k=1\r\n[A\r\n") << QByteArray("k=1\r\n[A\r\n");
    // Lines are split only on CR and LF, but header matching stops at U+2028 or U+2029. So "[A"
    // before the separator is no header, while "[B]" before U+2029 is one despite the text after
    // it.
    QTest::newRow("unicode line separator ends the match")
        << QStringLiteral("k=1\r\n[A\u2028]\r\n[B]\u2029x\r\n").toUtf8()
        << QStringLiteral("k=1\r\n[A\u2028]\r\n\r\n[B]\u2029x\r\n").toUtf8();
    // A single 10 MiB line of '[' with no closing bracket, followed by a bare "]" line, must come
    // back unchanged.
    QTest::newRow("10 MB line of brackets")
        << QByteArray("k=1\r\n") + QByteArray(10 * 1024 * 1024, '[') + "\r\n]\r\n"
        << QByteArray("k=1\r\n") + QByteArray(10 * 1024 * 1024, '[') + "\r\n]\r\n";

    // The file keeps the encoding it was found in.
    const QString text = QStringLiteral("[A]\r\nk=Hélène\r\n[B]\r\n");
    const QString tidy = QStringLiteral("[A]\r\nk=Hélène\r\n\r\n[B]\r\n");
    // The mark stays in front, and in the UTF-16 row the inserted empty line is written in UTF-16
    // too, as the expected bytes show.
    QTest::newRow("utf-8 mark") << QByteArray("\xef\xbb\xbf") + text.toUtf8()
                                << QByteArray("\xef\xbb\xbf") + tidy.toUtf8();
    QTest::newRow("utf-16le mark")
        << QByteArray("\xff\xfe") + utf16le(text) << QByteArray("\xff\xfe") + utf16le(tidy);
    QTest::newRow("ansi (utf-8), no mark") << text.toUtf8() << tidy.toUtf8();
    // Bytes that are not valid UTF-8 are written back byte for byte; the pass does not transcode
    // them.
    QTest::newRow("windows-1252 from a Windows machine")
        << QByteArray("[A]\r\nk=H\xe9l\xe8ne \x80\r\n[B]\r\n")
        << QByteArray("[A]\r\nk=H\xe9l\xe8ne \x80\r\n\r\n[B]\r\n");
}

// Runs one pass on the row's bytes and compares the whole file, so any byte added or lost fails
// the row.
void TstTidyIniFile::tidies()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("_JOURNAL.LOG"));
    QVERIFY(writeFileBytes(path, before));
    tidyIniFile(path);
    QCOMPARE(readFileBytes(path), after);
}

// Logs whose tidied form must be stable: a pass over the pass's own output must change nothing.
void TstTidyIniFile::secondPassChangesNothing_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::newRow("journal") << kJournal;
    QTest::newRow("single section") << QByteArray("[A]\r\nk=1\r\n");
    QTest::newRow("many sections") << QByteArray("[A]\r\n[B]\r\n[C]\r\nk=1\r\n[D]\r\n");
    QTest::newRow("key before first section") << QByteArray("k=1\r\n[A]\r\nj=2\r\n");
}

void TstTidyIniFile::secondPassChangesNothing()
{
    QFETCH(QByteArray, log);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("_DOSSIERS.LOG"));
    QVERIFY(writeFileBytes(path, log));
    tidyIniFile(path);
    const QByteArray once = readFileBytes(path);
    // Guards the row itself: a log with a header after a line end ("\r\n[") must change on the
    // first pass, or the second comparison would prove nothing. The "single section" row has no
    // such header and may pass through unchanged.
    QVERIFY(once != log || !log.contains("\r\n["));
    tidyIniFile(path);
    QCOMPARE(readFileBytes(path), once);
}

// A missing path gets no file created, and a folder at the path is neither replaced nor reported:
// both calls return without a user error.
void TstTidyIniFile::missingFileOrFolderIsLeftAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("_JOURNAL.LOG"));
    tidyIniFile(path);
    QVERIFY(!entryExists(path));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("_JOURNAL.LOG")));
    tidyIniFile(path);
    QVERIFY(QFileInfo(path).isDir());
}

void TstTidyIniFile::unreadableFileRaises()
{
    QTemporaryDir dir;
    // A pipe cannot be read as a file (and must not make the pass wait for a writer).
    const QString path = dir.filePath(QStringLiteral("_JOURNAL.LOG"));
    // mkfifo returns 0 on success. The expected message embeds the path and the system text for
    // EINVAL, which is the error the pass must report for this FIFO.
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    QCOMPARE(userErrorOf([&] { tidyIniFile(path); }),
             QStringLiteral("Impossible d'ouvrir le fichier \"%1\". %2")
                 .arg(path, qt_error_string(EINVAL)));
}

void TstTidyIniFile::unwritableFileRaisesAndKeepsContent_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("full disk") << QStringLiteral("full");
    QTest::newRow("read-only file system") << QStringLiteral("read-only");
}

// Both faults must leave the file exactly as written and no temporary file behind. The error must
// start with the create-failure prefix naming the path and must carry a reason after it.
void TstTidyIniFile::unwritableFileRaisesAndKeepsContent()
{
    QFETCH(QString, fault);
    // Needs a mounted small tmpfs that can be filled or remounted read-only; without one, the test
    // hands over to SKIP_OR_FAIL_WITHOUT.
    SmallTmpfs disk;
    if (!disk.isMounted())
        SKIP_OR_FAIL_WITHOUT(disk);
    const QString path = disk.path() + QStringLiteral("/_JOURNAL.LOG");
    QByteArray log;
    // Adds one section per day number until the log reaches at least 307200 bytes (300 KiB). Each
    // header directly follows the previous key, so every header but the first needs an empty line
    // and the pass must rewrite the file.
    for (int day = 1; log.size() < 300 * 1024; ++day)
        log += "[" + QByteArray::number(day) + "/02/2022]\r\n09:14:27=EXEMPLE Anne 1975\r\n";
    QVERIFY(writeFileBytes(path, log));
    if (fault == QLatin1String("full"))
        QVERIFY(disk.fillUpTo(0));
    else
        QVERIFY(disk.remountReadOnly());
    const QString error = userErrorOf([&] { tidyIniFile(path); });
    QVERIFY2(error.startsWith(QStringLiteral("Impossible de créer le fichier \"%1\". ").arg(path)),
             qPrintable(error));
    // The text after the prefix must not be empty: a reason for the failure is appended.
    QVERIFY(error.size() >
            QStringLiteral("Impossible de créer le fichier \"%1\". ").arg(path).size());
    QCOMPARE(readFileBytes(path), log);
    // No entry whose name holds the temporary-file marker may remain after the failure.
    QVERIFY(entriesOf(disk.path()).filter(QStringLiteral(".palvoric-tmp")).isEmpty());
}

// tidyActivityLogs must tidy the journal before it touches the folder log, so a failure on the
// folder log cannot stop the journal from being tidied.
void TstTidyIniFile::logsTidiedJournalFirst()
{
    QTemporaryDir dir;
    const QString exeFolder = dir.path() + u'/';
    QVERIFY(writeFileBytes(journalLogPath(exeFolder), kJournal));
    // The folder log cannot be read: the journal is tidied all the same, before it.
    QCOMPARE(mkfifo(QFile::encodeName(folderLogPath(exeFolder)).constData(), 0644), 0);
    // The unreadable folder log does surface as a user error.
    QVERIFY(!userErrorOf([&] { tidyActivityLogs(exeFolder); }).isEmpty());
    QCOMPARE(readFileBytes(journalLogPath(exeFolder)), kTidyJournal);
}

// A section appended after an earlier pass gets its own empty line, while the empty line already
// present is kept as it is, not doubled.
void TstTidyIniFile::newSectionsAfterAPass()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("_JOURNAL.LOG"));
    QVERIFY(writeFileBytes(path, kTidyJournal + "[05/02/2022]\r\n10:00:00=DUPONT\r\n"));
    tidyIniFile(path);
    QCOMPARE(readFileBytes(path), kTidyJournal + "\r\n[05/02/2022]\r\n10:00:00=DUPONT\r\n");
}

QTEST_GUILESS_MAIN(TstTidyIniFile)

#include "tst_tidy_ini_file.moc"
