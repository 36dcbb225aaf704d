/*
 * Checks search::listFolder, which takes a folder path and a wildcard pattern and returns the
 * names of the folder's direct entries that match. Each test builds its own TestDir, fills it with
 * folders and files, calls listFolder and compares the result, sorting it first where order is not
 * the point. The tests expect case-blind matching, no name beginning with a dot, and an empty list
 * for any unusable folder. They also expect search::folderReadFailures to grow only for real read
 * failures. Names made from raw bytes are compared after going back through
 * platform::encodeFileName, so names that are not valid UTF-8 are checked exactly.
 */
#include "platform/native_names.h"
#include "search/folder_listing.h"
#include "tests/support/file_helpers.h"
#include "tests/support/testdir.h"
#include "tests/support/unprivileged.h"

#include <QTest>

#include <algorithm>

using search::listFolder;

namespace {

// The list is taken by value and sorted in code-point order, so a comparison does not depend on
// the order listFolder returns entries in.
QStringList sorted(QStringList names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Turns each listed name back into its on-disk bytes and sorts them. A listing can then be
// compared byte for byte with names created from raw bytes, including bytes no text decoder keeps
// intact.
QList<QByteArray> encodedSorted(const QStringList &names)
{
    QList<QByteArray> bytes;
    for (const QString &name : names)
        bytes.append(platform::encodeFileName(name));
    std::sort(bytes.begin(), bytes.end());
    return bytes;
}

} // namespace

class TstFolderListing : public QObject
{
    Q_OBJECT

private slots:
    void listsFoldersAndFilesButNotHidden();
    void patternSelects_data();
    void patternSelects();
    void neverSelfOrParent_data();
    void neverSelfOrParent();
    void onlyDirectEntries();
    void unusableFolderGivesNothing_data();
    void unusableFolderGivesNothing();
    void unreadableFolderGivesNothing();
    void startFolderThroughLinkAndTrailingSlash();
    void awkwardNamesListedExactly();
    void manyEntriesAllListed();
};

void TstFolderListing::listsFoldersAndFilesButNotHidden()
{
    TestDir dir;
    dir.createDirs({u"DUPONT Marie"_qs, u"MARTIN Paul"_qs, u".DUPONT caché"_qs, u".cache"_qs});
    dir.createFiles({u"DUPONT facture.pdf"_qs, u".hidden-file"_qs});
    // Hidden folders and hidden files alike are left out, while visible folders and files are
    // listed together.
    QCOMPARE(sorted(listFolder(dir.path(), u"*"_qs)),
             QStringList({u"DUPONT Marie"_qs, u"DUPONT facture.pdf"_qs, u"MARTIN Paul"_qs}));
}

void TstFolderListing::patternSelects_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    // du* takes DUMARTIN, DUPONT and Dupont whatever their case, but not .DUPONT caché, whose name
    // begins with a dot.
    QTest::newRow("begins with") << u"du*"_qs
                                 << QStringList{u"DUMARTIN Luc"_qs, u"DUPONT Marie"_qs,
                                                u"Dupont facture.pdf"_qs};
    QTest::newRow("contains") << u"*mar*"_qs
                              << QStringList{u"DUMARTIN Luc"_qs, u"DUPONT Marie"_qs,
                                             u"MARTIN Paul"_qs};
    // É selects only the name that holds that letter; plain-E names such as DEPRAZ Anne are not
    // selected.
    QTest::newRow("accent folds") << u"*É*"_qs << QStringList{u"Lefèvre Éloïse"_qs};
    // ? stands for exactly one character, so d?p* takes DEPRAZ and the Duponts but not DUMARTIN,
    // whose third letter is M.
    QTest::newRow("question mark")
        << u"d?p*"_qs
        << QStringList{u"DEPRAZ Anne"_qs, u"DUPONT Marie"_qs, u"Dupont facture.pdf"_qs};
    QTest::newRow("no match") << u"zz*"_qs << QStringList{};
}

void TstFolderListing::patternSelects()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    TestDir dir;
    dir.createDirs({u"DUPONT Marie"_qs, u"MARTIN Paul"_qs, u"DUMARTIN Luc"_qs, u"DEPRAZ Anne"_qs,
                    u"Lefèvre Éloïse"_qs, u".DUPONT caché"_qs});
    dir.createFile(u"Dupont facture.pdf"_qs);
    QCOMPARE(sorted(listFolder(dir.path(), pattern)), expected);
}

void TstFolderListing::neverSelfOrParent_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("count"); // of a, bc and d.e
    QTest::newRow("*") << u"*"_qs << 3;
    QTest::newRow("**") << u"**"_qs << 3;
    // ? could match the one-character name "." but must give only a.
    QTest::newRow("?") << u"?"_qs << 1;
    QTest::newRow("??") << u"??"_qs << 1;
    // .* matches none of a, bc and d.e, and neither "." nor ".." may stand in for them.
    QTest::newRow(".*") << u".*"_qs << 0;
    // *.* needs a dot inside the name, which only d.e has.
    QTest::newRow("*.*") << u"*.*"_qs << 1;
    QTest::newRow("*?*") << u"*?*"_qs << 3;
}

void TstFolderListing::neverSelfOrParent()
{
    QFETCH(QString, pattern);
    TestDir dir;
    dir.createDirs({u"a"_qs, u"bc"_qs, u"d.e"_qs});
    const QStringList names = listFolder(dir.path(), pattern);
    QVERIFY(!names.contains(u"."_qs));
    QVERIFY(!names.contains(u".."_qs));
    QFETCH(int, count);
    QCOMPARE(names.size(), count);
}

void TstFolderListing::onlyDirectEntries()
{
    TestDir dir;
    // DUPONT Jean, .DUVAL and DUBOIS.txt all sit one level down and would match *du* if the
    // listing went deeper; MARTIN Paul does not match.
    dir.createDirs({u"DUPONT Marie/DUPONT Jean"_qs, u"DURAND Luc/.DUVAL"_qs});
    dir.createFile(u"MARTIN Paul/DUBOIS.txt"_qs);
    QCOMPARE(sorted(listFolder(dir.path(), u"*du*"_qs)),
             QStringList({u"DUPONT Marie"_qs, u"DURAND Luc"_qs}));
}

// Each one counts as a failed read, which a search that waited on its folder tells from the
// folder's end, except an empty folder (read to its end) and a path that names no file.
void TstFolderListing::unusableFolderGivesNothing_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("absolute");
    QTest::addColumn<bool>("failureCounted");
    QTest::newRow("missing") << u"absent"_qs << QString() << true;
    QTest::newRow("plain file") << u"DUPONT facture.pdf"_qs << QString() << true;
    QTest::newRow("file as parent") << u"DUPONT facture.pdf/x"_qs << QString() << true;
    QTest::newRow("empty folder") << u"vide"_qs << QString() << false;
    // boucle is made below as a link pointing at itself, so resolving it never reaches a folder.
    QTest::newRow("link loop") << u"boucle"_qs << QString() << true;
    QTest::newRow("empty path") << QString() << QString() << false;
    // The embedded NUL cannot be passed to the system in a C string, so nothing is read and no
    // failure is counted.
    QTest::newRow("path with nul") << QString() << QString::fromUtf16(u"/tmp\0/x", 7) << false;
    // The lone surrogate has no UTF-8 form, so the path has no bytes to open. As with the NUL, the
    // result is empty and nothing is counted.
    QTest::newRow("path without bytes") << QString() << QString::fromUtf16(u"/tmp/\xD800") << false;
}

void TstFolderListing::unusableFolderGivesNothing()
{
    QFETCH(QString, relative);
    QFETCH(QString, absolute);
    QFETCH(bool, failureCounted);
    TestDir dir;
    dir.createFile(u"DUPONT facture.pdf"_qs);
    dir.createDir(u"vide"_qs);
    // A relative link naming itself; symlink returns 0 on success.
    QVERIFY(::symlink("boucle", dir.nativePath("boucle").constData()) == 0);
    // Rows with a null relative path use their absolute path as is; the empty-path row leaves both
    // null.
    const QString folder = relative.isNull() ? absolute : dir.filePath(relative);
    // The counter is read before and after the one call, and only the difference is checked.
    const quint64 failuresBefore = search::folderReadFailures();
    QCOMPARE(listFolder(folder, u"*"_qs), QStringList());
    QCOMPARE(search::folderReadFailures() - failuresBefore, failureCounted ? 1u : 0u);
}

void TstFolderListing::unreadableFolderGivesNothing()
{
    TestDir dir;
    dir.createDirs({u"patients/DUPONT Marie"_qs, u"patients/MARTIN Paul"_qs});
    dir.setPermissions(QString(), 0755); // others may reach it, but not read "patients"
    // 0311 lets the owner and others enter patients but not read it. Root could read it anyway,
    // hence the run as an ordinary user.
    dir.setPermissions(u"patients"_qs, 0311);
    const QString folder = dir.filePath(u"patients"_qs);
    const std::optional<bool> empty =
        runUnprivileged([&] { return listFolder(folder, u"*"_qs).isEmpty(); });
    // With no value the test fails instead of passing silently.
    QVERIFY2(empty.has_value(), "could not run as an ordinary user");
    QVERIFY(*empty);
    // The same folder made readable again is listed: the check above is about rights.
    dir.setPermissions(u"patients"_qs, 0755);
    const std::optional<bool> listed =
        runUnprivileged([&] { return listFolder(folder, u"*"_qs).size() == 2; });
    QVERIFY(listed.has_value() && *listed);
}

void TstFolderListing::startFolderThroughLinkAndTrailingSlash()
{
    TestDir dir;
    dir.createDir(u"patients/DUPONT Marie"_qs);
    // lien is a link to patients, and listing through it must give what listing patients gives.
    QVERIFY(::symlink("patients", dir.nativePath("lien").constData()) == 0);
    const QStringList expected{u"DUPONT Marie"_qs};
    QCOMPARE(listFolder(dir.filePath(u"lien"_qs), u"du*"_qs), expected);
    // A trailing slash on the start folder leaves the result unchanged.
    QCOMPARE(listFolder(dir.filePath(u"patients/"_qs), u"du*"_qs), expected);
}

void TstFolderListing::awkwardNamesListedExactly()
{
    // Raw byte names: control characters, names exactly 255 bytes long, bytes that are not valid
    // UTF-8, and literal * and ? characters. Every name begins with DU or Du.
    const QList<QByteArray> names = {
        "DUPONT\nMarie",
        "DUPONT\tJean",
        "DU" + QByteArray(253, 'x'),
        QByteArray("DUPONT ") + QByteArray("\xC3\xA9", 2).repeated(124),
        "DUPONT \xF0\x9F\x98\x80",
        "DU*PONT",
        "DU?PONT",
        "Dupont \xE8",         // Latin-1, not UTF-8
        "Dupont \xE9",         // another one that a plain decoder would confuse with it
        "Dupont \xEF\xBF\xBD", // a real U+FFFD
        "Du\xED\xB2\x80",      // an encoded surrogate
    };
    TestDir dir;
    for (const QByteArray &name : names)
        dir.createDirBytes(name);
    dir.createFileBytes("DUPONT \xFF.pdf");
    QList<QByteArray> expected = names;
    expected.append("DUPONT \xFF.pdf");
    std::sort(expected.begin(), expected.end());
    // First confirms the folder on disk holds exactly these names, so a mismatch below is due to
    // listFolder alone.
    QCOMPARE(entriesOf(dir.nativePath("")), expected);
    // Both patterns must return every entry, the file included. Each name must come back to its
    // exact original bytes.
    QCOMPARE(encodedSorted(listFolder(dir.path(), u"du*"_qs)), expected);
    QCOMPARE(encodedSorted(listFolder(dir.path(), u"*"_qs)), expected);
}

void TstFolderListing::manyEntriesAllListed()
{
    // Far more entries than one read of the folder returns.
    TestDir dir;
    // 5000 matching names plus one that does not match; every one must be listed across the many
    // reads.
    for (int i = 0; i < 5000; ++i)
        dir.createFile(u"DUPONT Marie %1"_qs.arg(i));
    dir.createFile(u"MARTIN Paul"_qs);
    QCOMPARE(listFolder(dir.path(), u"du*"_qs).size(), 5000);
    QCOMPARE(listFolder(dir.path(), u"*"_qs).size(), 5001);
    // *paul matches at the end of the name, case-blind, and no DUPONT name ends that way.
    QCOMPARE(listFolder(dir.path(), u"*paul"_qs), QStringList{u"MARTIN Paul"_qs});
}

QTEST_GUILESS_MAIN(TstFolderListing)
#include "tst_folder_listing.moc"
