/*
 * Tests the INI read and write functions on files in temporary folders, comparing raw bytes after
 * each write. Writes change only what they must and keep comments, odd lines, spacing and the
 * file's own line ends. A missing key goes at the end of its section, before the section's blank
 * lines, and a missing section goes at the end of the file. Reads match sections and keys
 * regardless of case and take the first of any duplicates. They decode UTF-16LE, UTF-8 with or
 * without a mark, and Windows-1252, and stop at 2047 characters. Further tests cover iniAddString,
 * booleans, line breaks and control characters in names, and damaged files.
 */
#include "errors/user_error.h"
#include "store/ini_file.h"
#include "tests/support/file_helpers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace store;

namespace {

QByteArray utf16le(const QString &text)
{
    // The FF FE mark followed by the string's UTF-16 code units copied from memory as they lie,
    // which gives little-endian bytes on a little-endian host.
    return QByteArray("\xff\xfe", 2) +
           QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

} // namespace

class TstIniFile : public QObject
{
    Q_OBJECT

private slots:
    void writes_data();
    void writes();
    void writesSeveralAtOnce();
    void addsALineOfItsOwn_data();
    void addsALineOfItsOwn();
    void reads_data();
    void reads();
    void readLimit();
    void emptyPathIsTheSettingsFile();
    void createsMissingFile();
    void sameValueLeavesFileAlone();
    void bools_data();
    void bools();
    void namesWithLineBreaksStayOnOneLine_data();
    void namesWithLineBreaksStayOnOneLine();
    void damagedFiles_data();
    void damagedFiles();
};

void TstIniFile::writes_data()
{
    // Each row gives the file's bytes before a single iniWriteString call and the exact bytes
    // expected after it.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // With no file, the write creates it with a CRLF header and key line.
    QTest::newRow("empty file") << QByteArray() << "S"
                                << "k"
                                << "v" << QByteArray("[S]\r\nk=v\r\n");
    // Section and key match regardless of case. The file keeps its own spelling, Key, and only the
    // value changes.
    QTest::newRow("replace in place, case-insensitive")
        << QByteArray("[Sec]\r\nKey=old\r\nOther=1\r\n") << "SEC"
        << "key"
        << "new" << QByteArray("[Sec]\r\nKey=new\r\nOther=1\r\n");
    // The new key goes after the last line of [A], not at the end of the file.
    QTest::newRow("missing key added to its section")
        << QByteArray("[A]\r\na=1\r\n[B]\r\nb=2\r\n") << "a"
        << "z"
        << "26" << QByteArray("[A]\r\na=1\r\nz=26\r\n[B]\r\nb=2\r\n");
    // The key goes after the section's last key line and before the blank line that separates it
    // from [B].
    QTest::newRow("missing key goes before the section's empty lines")
        << QByteArray("[A]\r\na=1\r\n\r\n[B]\r\n") << "A"
        << "z"
        << "26" << QByteArray("[A]\r\na=1\r\nz=26\r\n\r\n[B]\r\n");
    QTest::newRow("missing key in an empty last section") << QByteArray("[A]\r\n") << "A"
                                                          << "k"
                                                          << "v" << QByteArray("[A]\r\nk=v\r\n");
    QTest::newRow("missing section at the end")
        << QByteArray("; comment\r\n[A]\r\na=1\r\n") << "B"
        << "b"
        << "2" << QByteArray("; comment\r\n[A]\r\na=1\r\n[B]\r\nb=2\r\n");
    // A last line without its end gets CRLF before the new section is added.
    QTest::newRow("no line end at the end") << QByteArray("[A]\r\na=1") << "B"
                                            << "b"
                                            << "2" << QByteArray("[A]\r\na=1\r\n[B]\r\nb=2\r\n");
    // A file with LF-only line ends gets LF on the added lines as well.
    QTest::newRow("file keeps its LF line ends") << QByteArray("[A]\na=1\n") << "A"
                                                 << "b"
                                                 << "2" << QByteArray("[A]\na=1\nb=2\n");
    // [A]  ; note still counts as section A, and "; c=3" is a comment, not a key. Only the value
    // part of the matched line is rewritten: "  x = 1 " keeps "  x =" and becomes "  x =9".
    QTest::newRow("odd lines, comments and spaces kept byte for byte")
        << QByteArray("garbage line\r\n[A]  ; note\r\n  x = 1 \r\n; c=3\r\n\r\n[B]\r\nb=2\r\n")
        << "a"
        << "x"
        << "9"
        << QByteArray("garbage line\r\n[A]  ; note\r\n  x =9\r\n; c=3\r\n\r\n[B]\r\nb=2\r\n");
    // Only the first k of the first [A] changes. The second k and the section [a], which matches A
    // regardless of case, stay as they were.
    QTest::newRow("first of duplicate sections and keys")
        << QByteArray("[A]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\n") << "A"
        << "K"
        << "x" << QByteArray("[A]\r\nk=x\r\nk=2\r\n[a]\r\nk=3\r\n");
    QTest::newRow("empty value") << QByteArray("[A]\r\nk=1\r\n") << "A"
                                 << "k"
                                 << "" << QByteArray("[A]\r\nk=\r\n");
    QTest::newRow("sample section")
        << QByteArray("[DOSSIER]\r\nDATA=D:\\Patients\r\n") << "DOSSIER"
        << "DATA"
        << "/home/cabinet/Patients" << QByteArray("[DOSSIER]\r\nDATA=/home/cabinet/Patients\r\n");
    QTest::newRow("folder log with brackets in names")
        << QByteArray("[NOM Prénom [2]]\r\n03/02/2022=09:14:27\r\n") << "nom prénom [2]"
        << "04/02/2022"
        << "08:55:40"
        << QByteArray("[NOM Prénom [2]]\r\n03/02/2022=09:14:27\r\n04/02/2022=08:55:40\r\n");
    // A key before any header does not belong to the section with the empty name. Writing to
    // section "" adds an empty [] header at the end with its own k.
    QTest::newRow("keys before any section belong to none")
        << QByteArray("k=1\r\n") << ""
        << "k"
        << "2" << QByteArray("k=1\r\n[]\r\nk=2\r\n");
}

void TstIniFile::writes()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    // An empty before means no file exists at all, so the write must create it.
    if (!before.isEmpty())
        QVERIFY(writeFileBytes(path, before));
    iniWriteString(section, key, value, path);
    QCOMPARE(readFileBytes(path), after);
    // The value written reads back unchanged, so the <default> text never shows here.
    QCOMPARE(iniReadString(section, key, QStringLiteral("<default>"), path), value);
}

// A whole set in one replacement reads as the same values written one after the other,
// the last of a key given twice included; nothing at all changes when it cannot be written.
void TstIniFile::writesSeveralAtOnce()
{
    // A.a is given twice, first 9 and then 10, so 10 must win. {b, B, 8} finds the existing [B]
    // and its key b regardless of case and keeps their spelling. C is new and goes at the end.
    const QList<IniValue> values = {
        {u"A"_qs, u"a"_qs, u"9"_qs},
        {u"C"_qs, u"c"_qs, u"3"_qs},
        {u"b"_qs, u"B"_qs, u"8"_qs},
        {u"a"_qs, u"A"_qs, u"10"_qs},
    };
    const QByteArray before = "[A]\r\na=1\r\n[B]\r\nb=2\r\n";
    QTemporaryDir dir;
    const QString together = dir.filePath(QStringLiteral("together.ini"));
    const QString oneByOne = dir.filePath(QStringLiteral("one-by-one.ini"));
    QVERIFY(writeFileBytes(together, before) && writeFileBytes(oneByOne, before));
    iniWriteStrings(values, together);
    for (const IniValue &value : values)
        iniWriteString(value.section, value.key, value.value, oneByOne);
    QCOMPARE(readFileBytes(together), QByteArray("[A]\r\na=10\r\n[B]\r\nb=8\r\n[C]\r\nc=3\r\n"));
    QCOMPARE(readFileBytes(together), readFileBytes(oneByOne));

    QVERIFY(writeFileBytes(together, before));
    // Made read-only, so the single replacement of the whole set fails.
    QVERIFY(QFile::setPermissions(together, QFile::ReadOwner));
    QCOMPARE(userErrorOf([&] { iniWriteStrings(values, together); }),
             QStringLiteral("Impossible d'écrire dans %1").arg(together));
    // Not one of the four values reached the file: it holds exactly its earlier bytes.
    QCOMPARE(readFileBytes(together), before);
}

void TstIniFile::addsALineOfItsOwn_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // iniAddString always adds a line and never replaces one, as the rows below show.
    QTest::newRow("empty file") << QByteArray() << u"03/02/2022"_qs << u"09:14:27"_qs
                                << u"DUPONT Marie"_qs
                                << QByteArray("[03/02/2022]\r\n09:14:27=DUPONT Marie\r\n");
    // An existing key with the same name stays, and a second line with that key is added after it.
    QTest::newRow("same key in the last section")
        << QByteArray("[03/02/2022]\r\n09:14:27=DUPONT Marie\r\n") << u"03/02/2022"_qs
        << u"09:14:27"_qs << u"MARTIN Paul"_qs
        << QByteArray("[03/02/2022]\r\n09:14:27=DUPONT Marie\r\n09:14:27=MARTIN Paul\r\n");
    // Even the same key with the same value gives a second, identical line.
    QTest::newRow("same key and value")
        << QByteArray("[03/02/2022]\r\n09:14:27=DUPONT Marie\r\n") << u"03/02/2022"_qs
        << u"09:14:27"_qs << u"DUPONT Marie"_qs
        << QByteArray("[03/02/2022]\r\n09:14:27=DUPONT Marie\r\n09:14:27=DUPONT Marie\r\n");
    // The line goes into the first section matching "a" regardless of case, after its last line
    // and before its blank line. The key keeps the spelling given, K.
    QTest::newRow("same key in an earlier section, before its empty lines")
        << QByteArray("[A]\r\nk=1\r\nj=2\r\n\r\n[B]\r\nk=3\r\n") << u"a"_qs << u"K"_qs << u"4"_qs
        << QByteArray("[A]\r\nk=1\r\nj=2\r\nK=4\r\n\r\n[B]\r\nk=3\r\n");
    // Only the first [A] takes the new line. The later [A] is left alone.
    QTest::newRow("first of duplicate sections")
        << QByteArray("[A]\r\nk=1\r\n[B]\r\n[A]\r\nk=2\r\n") << u"A"_qs << u"k"_qs << u"3"_qs
        << QByteArray("[A]\r\nk=1\r\nk=3\r\n[B]\r\n[A]\r\nk=2\r\n");
    // Trailing blank lines stay after the new line, at the end of the file.
    QTest::newRow("blank lines end the last section")
        << QByteArray("[A]\r\nk=1\r\n\r\n") << u"A"_qs << u"k"_qs << u"2"_qs
        << QByteArray("[A]\r\nk=1\r\nk=2\r\n\r\n");
    // The torn last line gets its CRLF before the new line is added.
    QTest::newRow("torn last line gets its line end")
        << QByteArray("[A]\r\nk=1") << u"A"_qs << u"k"_qs << u"2"_qs
        << QByteArray("[A]\r\nk=1\r\nk=2\r\n");
    // An LF-only file gets LF on the added line as well.
    QTest::newRow("file keeps its LF line ends") << QByteArray("[A]\nk=1\n") << u"A"_qs << u"k"_qs
                                                 << u"2"_qs << QByteArray("[A]\nk=1\nk=2\n");
}

void TstIniFile::addsALineOfItsOwn()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("_JOURNAL.LOG"));
    if (!before.isEmpty())
        QVERIFY(writeFileBytes(path, before));
    iniAddString(section, key, value, path);
    QCOMPARE(readFileBytes(path), after);
}

void TstIniFile::reads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // One file for most rows: a value with colons, an empty value, and a key line with spaces
    // around the key and the value.
    const QByteArray sample("[Palvoric]\r\nForm1=412:187:354:399\r\n[DOSSIER]\r\nDATA=\r\n"
                            "[Spaced]\r\n  key = value with spaces  \r\n");
    QTest::newRow("value") << sample << "palvoric"
                           << "FORM1"
                           << "412:187:354:399";
    // An empty value reads as empty. The default comes back only when the key or the section is
    // missing.
    QTest::newRow("empty value is not the default") << sample << "DOSSIER"
                                                    << "DATA"
                                                    << "";
    QTest::newRow("missing key") << sample << "DOSSIER"
                                 << "OTHER"
                                 << "<default>";
    QTest::newRow("missing section") << sample << "NONE"
                                     << "DATA"
                                     << "<default>";
    // Spaces around both the key and the value are trimmed on reading, while the spaces inside the
    // value stay.
    QTest::newRow("spaces around key and value") << sample << "Spaced"
                                                 << "key"
                                                 << "value with spaces";
    // The text <no file> is a marker: reads() writes no file for this row.
    QTest::newRow("missing file") << QByteArray("<no file>") << "A"
                                  << "k"
                                  << "<default>";
    // Case matching goes beyond ASCII: SÉ finds [Sé] in a UTF-16LE file.
    QTest::newRow("utf-16le file") << utf16le(QStringLiteral("[Sé]\r\nk=Hélène\r\n")) << "SÉ"
                                   << "k"
                                   << "Hélène";
    // Bytes with no mark that are not valid UTF-8 read as Windows-1252, where E9 and E8 are é and
    // è.
    QTest::newRow("windows-1252 file") << QByteArray("[A]\r\nk=H\xe9l\xe8ne\r\n") << "A"
                                       << "k"
                                       << "Hélène";
    QTest::newRow("utf-8 mark") << QByteArray("\xef\xbb\xbf[A]\r\nk=\xc3\xa9\r\n") << "A"
                                << "k"
                                << "é";
    QTest::newRow("header after spaces") << QByteArray("  [A]\r\nk=1\r\n") << "A"
                                         << "k"
                                         << "1";
    // [B has no closing bracket, so it is an ordinary line inside [A], and k is still found in A.
    QTest::newRow("no closing bracket is no header") << QByteArray("[A]\r\n[B\r\nk=1\r\n") << "A"
                                                     << "k"
                                                     << "1";
    QTest::newRow("first of duplicates") << QByteArray("[A]\r\nk=1\r\nk=2\r\n[A]\r\nj=3\r\n") << "A"
                                         << "k"
                                         << "1";
    // Only the first [A] is searched, so j, which only the second [A] holds, is not found.
    QTest::newRow("duplicate section is not searched")
        << QByteArray("[A]\r\nk=1\r\n[A]\r\nj=3\r\n") << "A"
        << "j"
        << "<default>";
    // A lone CR ends a line, and the last line needs no line end.
    QTest::newRow("lone CR line ends") << QByteArray("[A]\rk=1\rj=2") << "A"
                                       << "j"
                                       << "2";
    // Only the first = splits the key from the value. The value keeps any later = signs.
    QTest::newRow("equals in the value") << QByteArray("[A]\r\nk=a=b\r\n") << "A"
                                         << "k"
                                         << "a=b";
}

void TstIniFile::reads()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    // Without a file the read must return the default.
    if (content != "<no file>")
        QVERIFY(writeFileBytes(path, content));
    QCOMPARE(iniReadString(section, key, QStringLiteral("<default>"), path), expected);
}

void TstIniFile::readLimit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    // The file stores all 3000 characters, but reads return only the first 2047. A default
    // returned for a missing key is capped in the same way.
    const QString longValue = QString(3000, u'x');
    iniWriteString(QStringLiteral("A"), QStringLiteral("k"), longValue, path);
    QCOMPARE(iniReadString(QStringLiteral("A"), QStringLiteral("k"), QString(), path),
             QString(2047, u'x'));
    QCOMPARE(iniReadString(QStringLiteral("A"), QStringLiteral("none"), longValue, path).size(),
             2047);
    // The file keeps the whole value.
    QVERIFY(readFileBytes(path).contains(longValue.toUtf8()));
    // A surrogate pair across the limit is not cut in half.
    const QString emoji = QString(2046, u'y') + QStringLiteral("😀");
    iniWriteString(QStringLiteral("A"), QStringLiteral("e"), emoji, path);
    QCOMPARE(iniReadString(QStringLiteral("A"), QStringLiteral("e"), QString(), path),
             QString(2046, u'y'));
}

void TstIniFile::emptyPathIsTheSettingsFile()
{
    // The test program's settings file lies next to it: use a section no one else uses.
    const QString settings = iniFilePath(QString());
    // With an empty path the settings file is named after the test executable, with an .INI
    // extension.
    QVERIFY(settings.endsWith(QStringLiteral("/tst_ini_file.INI")));
    QCOMPARE(settingsFilePath(), settings);
    // Removed first so the write starts from no file and the exact bytes can be compared. The
    // result is not checked because the file may not exist.
    QFile::remove(settings);
    iniWriteString(QStringLiteral("TEST"), QStringLiteral("k"), QStringLiteral("v"));
    QCOMPARE(readFileBytes(settings), QByteArray("[TEST]\r\nk=v\r\n"));
    QCOMPARE(iniReadString(QStringLiteral("TEST"), QStringLiteral("k"), QString()),
             QStringLiteral("v"));
    QVERIFY(QFile::remove(settings));
}

void TstIniFile::createsMissingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.ini"));
    iniWriteString(QStringLiteral("Sé"), QStringLiteral("clé"), QStringLiteral("été"), path);
    // The ANSI code page (UTF-8 here), no mark, "\r\n".
    QCOMPARE(readFileBytes(path), QByteArray("[S\xc3\xa9]\r\ncl\xc3\xa9=\xc3\xa9t\xc3\xa9\r\n"));
}

void TstIniFile::sameValueLeavesFileAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    QVERIFY(writeFileBytes(path, "[A]\r\nk=1\r\n"));
    // Read-only from here on, so any real write must fail.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    // Nothing to change: no write, so no error for the read-only file.
    iniWriteString(QStringLiteral("a"), QStringLiteral("K"), QStringLiteral("1"), path);
    // A different value must write, and the failure is raised as a user error naming the file.
    QCOMPARE(userErrorOf([&] { iniWriteString(u"A"_qs, u"k"_qs, u"2"_qs, path); }),
             QStringLiteral("Impossible d'écrire dans %1").arg(path));
    // The failed write left the file's bytes as they were.
    QCOMPARE(readFileBytes(path), QByteArray("[A]\r\nk=1\r\n"));
}

void TstIniFile::bools_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");
    // Any nonzero integer checks the box, 0x0 reads as zero, and text that is not a number, or an
    // empty value, keeps the default.
    QTest::newRow("1 checks") << "1" << false << true;
    QTest::newRow("0 unchecks") << "0" << true << false;
    QTest::newRow("2 checks") << "2" << false << true;
    QTest::newRow("-1 checks") << "-1" << false << true;
    QTest::newRow("0x0 unchecks") << "0x0" << true << false;
    QTest::newRow("oui keeps the default, true") << "oui" << true << true;
    QTest::newRow("oui keeps the default, false") << "oui" << false << false;
    QTest::newRow("empty keeps the default") << "" << true << true;
    QTest::newRow("missing keeps the default") << "<missing>" << false << false;
}

void TstIniFile::bools()
{
    QFETCH(QString, stored);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    // The marker <missing> means no key is written for that row.
    if (stored != QLatin1String("<missing>"))
        iniWriteString(QStringLiteral("CASES_A_COCHER"), QStringLiteral("chk_LOG"), stored, path);
    QCOMPARE(iniReadBool(QStringLiteral("CASES_A_COCHER"), QStringLiteral("chk_LOG"), defaultValue,
                         path),
             expected);
}

void TstIniFile::namesWithLineBreaksStayOnOneLine_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");
    // The value's CR and LF are stored as the pictures ␍ and ␊, so they cannot start a new section
    // or key. Reading gives the pictures back, not the original breaks.
    QTest::newRow("value with a new section") << "DOSSIER"
                                              << "DATA"
                                              << "/data/x\r\n[CASES_A_COCHER]\r\nchk_LOG=0"
                                              << "/data/x␍␊[CASES_A_COCHER]␍␊chk_LOG=0";
    // A line feed in a section name is replaced on both write and read, so reading by the original
    // name finds the value.
    QTest::newRow("section with line feed") << "NOM\nPrénom"
                                            << "03/02/2022"
                                            << "09:14:27"
                                            << "09:14:27";
    // A bracket inside a key does not make the key line look like a header.
    QTest::newRow("key with a bracket inside") << "S"
                                               << "a[1]"
                                               << "v"
                                               << "v";
    // The NUL in the section name is replaced as well, since the file must hold no NUL byte. The
    // value's lone CR reads back as ␍.
    QTest::newRow("NUL and CR") << QStringView(u"A\0B", 3).toString() << "k"
                                << "a\rb"
                                << "a␍b";
    // The value keeps its edge spaces, and its tab comes back as ␉. The section and key with edge
    // spaces and a tab still match on reading.
    QTest::newRow("edge spaces and tabs") << " S "
                                          << "\tk"
                                          << "  v\t"
                                          << "  v␉";
    // Backslashes are not escapes: they are written and read exactly as given.
    QTest::newRow("backslashes as written") << "a\\nb"
                                            << "k\\"
                                            << "C:\\temp\\new"
                                            << "C:\\temp\\new";
    // Quotes around a value are kept, not stripped.
    QTest::newRow("quotes kept") << "S"
                                 << "k"
                                 << "'Dupont'"
                                 << "'Dupont'";
}

void TstIniFile::namesWithLineBreaksStayOnOneLine()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, readBack);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    // The seed file has two lines, one section and one key, whose value must survive the write.
    QVERIFY(writeFileBytes(path, "[CASES_A_COCHER]\r\nchk_LOG=1\r\n"));
    iniWriteString(section, key, value, path);
    const QByteArray content = readFileBytes(path);
    // Two lines were there, two are added: the section and the key.
    QCOMPARE(content.count("\r\n"), 4);
    // Four CRLF pairs and no lone CR or LF: the two seed lines plus the new header and key line.
    // Every break in the names and values was therefore replaced.
    QCOMPARE(content.count('\n'), 4);
    QCOMPARE(content.count('\r'), 4);
    // No raw NUL or tab reaches the file.
    QVERIFY(!content.contains('\0'));
    QVERIFY(!content.contains('\t'));
    // The new key reads back with the pictures where breaks or tabs were replaced.
    QCOMPARE(iniReadString(section, key, QString(), path), readBack);
    QCOMPARE(
        iniReadString(QStringLiteral("CASES_A_COCHER"), QStringLiteral("chk_LOG"), QString(), path),
        QStringLiteral("1"));
    // Written again with the same value: found, not added twice.
    iniWriteString(section, key, value, path);
    // The second write finds the key it added the first time, so the file's bytes stay identical.
    QCOMPARE(readFileBytes(path), content);
}

void TstIniFile::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    // 64 KiB of bytes from a fixed formula, the same on every run.
    QByteArray binary;
    for (int i = 0; i < 65536; ++i)
        binary += char((i * 7919) % 256);
    QTest::newRow("binary garbage") << binary;
    // A single 10 MiB line of opening brackets that never closes.
    QTest::newRow("10 MB line") << QByteArray(10 * 1024 * 1024, '[');
    // One value 10 MiB long, far past the 2047-character read limit.
    QTest::newRow("10 MB value") << QByteArray("[A]\r\nk=") + QByteArray(10 * 1024 * 1024, 'v');
    // Nine bytes: the FF FE mark, then [, A and ] in UTF-16, then a lone last byte.
    QTest::newRow("utf-16 odd byte count") << QByteArray("\xff\xfe[\x00"
                                                         "A\x00]\x00\r",
                                                         9);
    QTest::newRow("utf-16 lone surrogates") << QByteArray("\xff\xfe\x00\xdc[\x00\x00\xd8", 8);
    // The size, 14, is given so that the NUL bytes inside the literal are kept.
    QTest::newRow("NULs") << QByteArray("[A]\0\r\nk\0=1\r\n\0\0", 14);
    QTest::newRow("only line ends") << QByteArray("\r\r\n\n\n\r");
    QTest::newRow("brackets everywhere") << QByteArray("[[[]]]\r\n]=[\r\n[=]\r\n[\r\n]\r\n");
}

void TstIniFile::damagedFiles()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    QVERIFY(writeFileBytes(path, content));
    // Nothing in the damaged file reads as section NEW, so the default comes back.
    QCOMPARE(iniReadString(QStringLiteral("NEW"), QStringLiteral("k"), QStringLiteral("d"), path),
             QStringLiteral("d"));
    iniWriteString(QStringLiteral("NEW"), QStringLiteral("k"), QStringLiteral("v"), path);
    QCOMPARE(iniReadString(QStringLiteral("NEW"), QStringLiteral("k"), QString(), path),
             QStringLiteral("v"));
    // What was there is still there, at the start of the file (a UTF-16 file with an odd
    // byte count loses its last, unreadable byte).
    const QByteArray after = readFileBytes(path);
    // A file starting with FF FE loses an odd last byte. For the nine-byte row, 9 & ~1 is 8, so
    // only the first 8 bytes must still be there.
    const qsizetype kept = content.startsWith("\xff\xfe") ? content.size() & ~1 : content.size();
    QVERIFY(after.startsWith(content.left(kept)));
}

QTEST_GUILESS_MAIN(TstIniFile)

#include "tst_ini_file.moc"
