/*
 * Checks search::findEntries, which turns typed text and a SearchMode into a wildcard pattern,
 * lists the start folder and returns the matching names in locale order. The helpers
 * searchPattern, entryPath, countCaption and searchTextLongEnough are also tested on their own.
 * Returned lines must lead back to their exact entries through entryPath and platform::encodePath,
 * even for names that are not valid UTF-8. find passes the fixed kFrench locale, while
 * accentsIgnoredOnRequest fills a SearchRequest so it can set ignoreAccents.
 */
#include "platform/native_names.h"
#include "search/folder_search.h"
#include "search/name_collation.h"
#include "tests/support/file_helpers.h"
#include "tests/support/testdir.h"
#include "tests/support/unprivileged.h"

#include <QTest>

using search::SearchMode;

namespace {

// A fixed locale, so expected orders do not depend on the machine running the tests.
const QLocale kFrench(QLocale::French, QLocale::France);

QStringList find(const QString &folder, const QString &text, SearchMode mode)
{
    return search::findEntries(folder, text, mode, kFrench);
}

} // namespace

class TstFolderSearch : public QObject
{
    Q_OBJECT

private slots:
    void beginsWithOrContains_data();
    void beginsWithOrContains();
    void sortedByLocaleBlindToCase();
    void unusableStartFolderGivesNothing_data();
    void unusableStartFolderGivesNothing();
    void unreadableStartFolderGivesNothing();
    void trailingSlashGivesSameSearch();
    void awkwardNamesListedAndSorted();
    void invalidUtf8LineLeadsToItsOwnFile();
    void accentsIgnoredOnRequest_data();
    void accentsIgnoredOnRequest();
    void searchPattern_data();
    void searchPattern();
    void entryPath_data();
    void entryPath();
    void countCaption_data();
    void countCaption();
    void searchTextLongEnough_data();
    void searchTextLongEnough();
};

void TstFolderSearch::beginsWithOrContains_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("beginsWith");
    QTest::addColumn<QStringList>("expected");

    // BeginsWith matches the text at the start, case-blind: MARTIN and Martinez are found,
    // DUMARTIN is not.
    QTest::newRow("mar begins") << u"mar"_qs << true
                                << QStringList{u"MARTIN Paul"_qs, u"Martinez Ana"_qs};
    // Contains matches anywhere, which adds DUMARTIN and the first name Marie.
    QTest::newRow("mar contains") << u"mar"_qs << false
                                  << QStringList{u"DUMARTIN Luc"_qs, u"DUPONT Marie"_qs,
                                                 u"MARTIN Paul"_qs, u"Martinez Ana"_qs};
    // The file is a result like any folder. Its place before DUPONT Marie comes from case-blind
    // order, where "f" comes before "M".
    QTest::newRow("file listed like a folder")
        << u"DUP"_qs << true << QStringList{u"DUPONT facture.pdf"_qs, u"DUPONT Marie"_qs};
    QTest::newRow("question mark")
        << u"D?P"_qs << true
        << QStringList{u"DEPRAZ Anne"_qs, u"DUPONT facture.pdf"_qs, u"DUPONT Marie"_qs};
    // ** behaves like a single *, giving every visible name. DUPONT Jean stays out because it lies
    // inside DUPONT Marie.
    QTest::newRow("two stars, everything but hidden")
        << u"**"_qs << false
        << QStringList{u"DEPRAZ Anne"_qs,  u"DUMARTIN Luc"_qs,   u"DUPONT facture.pdf"_qs,
                       u"DUPONT Marie"_qs, u"Lefèvre Éloïse"_qs, u"MARTIN Paul"_qs,
                       u"Martinez Ana"_qs};
    QTest::newRow("two question marks")
        << u"??"_qs << true
        << QStringList{u"DEPRAZ Anne"_qs,  u"DUMARTIN Luc"_qs,   u"DUPONT facture.pdf"_qs,
                       u"DUPONT Marie"_qs, u"Lefèvre Éloïse"_qs, u"MARTIN Paul"_qs,
                       u"Martinez Ana"_qs};
    // È in the text finds the è in Lefèvre, as case is ignored.
    QTest::newRow("accent, any case") << u"lefÈ"_qs << true << QStringList{u"Lefèvre Éloïse"_qs};
    // A * typed at the start stays a wildcard, so any surname followed by " Marie" matches.
    QTest::newRow("first-name filter text")
        << u"* Marie"_qs << true << QStringList{u"DUPONT Marie"_qs};
    // Hidden names never appear, even when the text itself begins with a dot.
    QTest::newRow("hidden never") << u".D"_qs << true << QStringList{};
    QTest::newRow("dots never") << u".*"_qs << true << QStringList{};
    QTest::newRow("no match") << u"zz"_qs << false << QStringList{};
    // No single name holds a slash, so nothing matches and nothing inside DUPONT Marie is reached.
    QTest::newRow("slash never reaches a sub-folder")
        << u"DUPONT Marie/"_qs << true << QStringList{};
}

void TstFolderSearch::beginsWithOrContains()
{
    QFETCH(QString, text);
    QFETCH(bool, beginsWith);
    QFETCH(QStringList, expected);
    TestDir dir;
    dir.createDirs({u"MARTIN Paul"_qs, u"Martinez Ana"_qs, u"DUMARTIN Luc"_qs,
                    u"DUPONT Marie/DUPONT Jean"_qs, u"DEPRAZ Anne"_qs, u"Lefèvre Éloïse"_qs,
                    u".DUPONT caché"_qs, u".Trash-0"_qs});
    dir.createFiles({u"DUPONT facture.pdf"_qs, u".DUPONT notes"_qs});
    QCOMPARE(find(dir.path(), text, beginsWith ? SearchMode::BeginsWith : SearchMode::Contains),
             expected);
}

void TstFolderSearch::sortedByLocaleBlindToCase()
{
    TestDir dir;
    dir.createDirs({u"DUPONT Marie"_qs, u"dupont Léa"_qs, u"DUPONT Jean"_qs, u"Dupont Anne"_qs,
                    u"DUPOND Luc"_qs});
    // Case does not decide order: DUPOND comes first, then the Duponts ordered by first name
    // (Anne, Jean, Léa, Marie), whatever their capitals.
    QCOMPARE(find(dir.path(), u"du"_qs, SearchMode::BeginsWith),
             QStringList({u"DUPOND Luc"_qs, u"Dupont Anne"_qs, u"DUPONT Jean"_qs, u"dupont Léa"_qs,
                          u"DUPONT Marie"_qs}));
}

void TstFolderSearch::unusableStartFolderGivesNothing_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("missing") << u"absent"_qs;
    QTest::newRow("plain file") << u"DUPONT facture.pdf"_qs;
    QTest::newRow("empty folder") << u"vide"_qs;
}

void TstFolderSearch::unusableStartFolderGivesNothing()
{
    QFETCH(QString, relative);
    TestDir dir;
    dir.createFile(u"DUPONT facture.pdf"_qs);
    dir.createDir(u"vide"_qs);
    for (SearchMode mode : {SearchMode::BeginsWith, SearchMode::Contains}) {
        const QStringList lines = find(dir.filePath(relative), u"**"_qs, mode);
        QCOMPARE(lines, QStringList());
        // The caption begins with the count, so with no result it starts with "0 ".
        QCOMPARE(search::countCaption(lines.size(), u"**"_qs, mode).left(2), u"0 "_qs);
    }
}

void TstFolderSearch::unreadableStartFolderGivesNothing()
{
    TestDir dir;
    dir.createDir(u"patients/DUPONT Marie"_qs);
    dir.setPermissions(QString(), 0755);
    // Others may enter patients but not read it; the search run as an ordinary user must return
    // nothing instead of failing.
    dir.setPermissions(u"patients"_qs, 0311);
    const QString folder = dir.filePath(u"patients"_qs);
    const std::optional<bool> empty =
        runUnprivileged([&] { return find(folder, u"du"_qs, SearchMode::BeginsWith).isEmpty(); });
    QVERIFY2(empty.has_value(), "could not run as an ordinary user");
    QVERIFY(*empty);
}

void TstFolderSearch::trailingSlashGivesSameSearch()
{
    TestDir dir;
    dir.createDirs({u"patients/DUPONT Marie"_qs, u"patients/DURAND Luc"_qs});
    const QStringList expected{u"DUPONT Marie"_qs, u"DURAND Luc"_qs};
    QCOMPARE(find(dir.filePath(u"patients"_qs), u"du"_qs, SearchMode::BeginsWith), expected);
    // A trailing slash on the start folder must give the same lines.
    QCOMPARE(find(dir.filePath(u"patients/"_qs), u"du"_qs, SearchMode::BeginsWith), expected);
}

void TstFolderSearch::awkwardNamesListedAndSorted()
{
    // Control characters, a 255-character name, an emoji, literal wildcard characters, and Léa
    // written composed and decomposed, each of which must be found.
    const QStringList names = {
        u"DUPONT\nMarie"_qs,     u"DUPONT\tJean"_qs,    u"DU"_qs + QString(253, u'x'),
        u"DUPONT \U0001F600"_qs, u"DU*PONT"_qs,         u"DU?PONT"_qs,
        u"Dupont Léa"_qs,        u"Dupont Le\u0301a"_qs};
    TestDir dir;
    dir.createDirs(names);
    QStringList expected = names;
    // The expected order is taken from sortNames itself, so this checks that both searches keep
    // every name and sort as sortNames does.
    search::sortNames(expected, kFrench);
    QCOMPARE(find(dir.path(), u"du"_qs, SearchMode::BeginsWith), expected);
    QCOMPARE(find(dir.path(), u"**"_qs, SearchMode::Contains), expected);
    // "*" typed is a wildcard, not the character: every name still matches.
    QCOMPARE(find(dir.path(), u"DU*"_qs, SearchMode::BeginsWith).size(), names.size());
}

void TstFolderSearch::accentsIgnoredOnRequest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ignoreAccents");
    QTest::addColumn<QList<QByteArray>>("expected"); // the entries listed, by their bytes
    // The same surname stored with composed and with decomposed accents; these bytes are what the
    // listed entries are compared against.
    const QByteArray composed("H\xC3\x89L\xC3\x88NE Marie");
    const QByteArray decomposed("HE\xCC\x81LE\xCC\x80NE Zo\xC3\xA9");
    // With accents kept, plain text finds only the unaccented name.
    QTest::newRow("plain, option off") << u"helene"_qs << false << QList<QByteArray>{"HELENE Anne"};
    // Either way of writing the accents finds both ways of storing them; each line keeps
    // its own bytes and leads to its entry.
    QTest::newRow("typed composed, option off")
        << u"hélène"_qs << false << QList<QByteArray>{composed, decomposed};
    QTest::newRow("typed decomposed, option off")
        << u"he\u0301le\u0300ne"_qs << false << QList<QByteArray>{composed, decomposed};
    // Ignoring accents lets plain and accented spellings match one another; HELMUT Paul never
    // matches.
    QTest::newRow("plain, option on")
        << u"helene"_qs << true << QList<QByteArray>{"HELENE Anne", composed, decomposed};
    QTest::newRow("typed composed, option on")
        << u"HÉLÈNE"_qs << true << QList<QByteArray>{"HELENE Anne", composed, decomposed};
}

void TstFolderSearch::accentsIgnoredOnRequest()
{
    QFETCH(QString, text);
    QFETCH(bool, ignoreAccents);
    QFETCH(QList<QByteArray>, expected);
    TestDir dir;
    dir.createDir(u"patients"_qs);
    for (const QByteArray &name :
         {QByteArray("H\xC3\x89L\xC3\x88NE Marie"), QByteArray("HE\xCC\x81LE\xCC\x80NE Zo\xC3\xA9"),
          QByteArray("HELENE Anne"), QByteArray("HELMUT Paul")})
        dir.createDirBytes("patients/" + name);
    search::SearchRequest request;
    request.startFolder = dir.filePath(u"patients"_qs);
    request.text = text;
    request.mode = SearchMode::BeginsWith;
    request.locale = kFrench;
    request.ignoreAccents = ignoreAccents;
    const QStringList lines = search::findEntries(request);
    QList<QByteArray> listed;
    for (const QString &line : lines) {
        // Each line goes back to a path and then to bytes, and that entry must exist. The last
        // path part is the name that gets compared.
        const QByteArray path = platform::encodePath(search::entryPath(request.startFolder, line));
        QVERIFY(entryExists(path));
        listed.append(path.mid(path.lastIndexOf('/') + 1));
    }
    // Both sides are sorted by bytes, because findEntries returns lines in collation order.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(listed, expected);
}

void TstFolderSearch::invalidUtf8LineLeadsToItsOwnFile()
{
    // A plain UTF-8 decoder shows the first three as the same line; opening that line's
    // path would reach the wrong file, or none.
    const QList<QByteArray> names = {"Dupont \xE8", "Dupont \xE9", "Dupont \xEF\xBF\xBD",
                                     "Dupont \xED\xB2\x80", "Dupont \xFF\xFE"};
    TestDir dir;
    dir.createDir(u"patients"_qs);
    // Each file holds its own name in hex, so reading the file a line leads to proves it is the
    // right one.
    for (const QByteArray &name : names)
        dir.createFileBytes("patients/" + name, "file " + name.toHex());
    const QString startFolder = dir.filePath(u"patients"_qs);
    const QStringList lines = find(startFolder, u"du"_qs, SearchMode::BeginsWith);
    // Every name gives its own line, even names that a plain decoder turns into the same text.
    QCOMPARE(lines.size(), names.size());
    QList<QByteArray> reached;
    for (const QString &line : lines) {
        const QByteArray path = platform::encodePath(search::entryPath(startFolder, line));
        const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
        QCOMPARE(readFileBytes(path), "file " + name.toHex());
        reached.append(name);
    }
    std::sort(reached.begin(), reached.end());
    QList<QByteArray> expected = names;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(reached, expected);
}

void TstFolderSearch::searchPattern_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("beginsWith");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("begins") << u"du"_qs << true << u"du*"_qs;
    QTest::newRow("contains") << u"du"_qs << false << u"*du*"_qs;
    QTest::newRow("wildcards kept") << u"D?P"_qs << true << u"D?P*"_qs;
    // Blanks around the text are kept as typed.
    QTest::newRow("not trimmed") << u" du "_qs << false << u"* du *"_qs;
}

void TstFolderSearch::searchPattern()
{
    QFETCH(QString, text);
    QFETCH(bool, beginsWith);
    QFETCH(QString, pattern);
    QCOMPARE(
        search::searchPattern(text, beginsWith ? SearchMode::BeginsWith : SearchMode::Contains),
        pattern);
}

void TstFolderSearch::entryPath_data()
{
    QTest::addColumn<QString>("startFolder");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << u"/srv/patients"_qs << u"/srv/patients/DUPONT Marie"_qs;
    QTest::newRow("trailing slash") << u"/srv/patients/"_qs << u"/srv/patients/DUPONT Marie"_qs;
    // Root and an empty start folder both give a path directly under /, with no doubled slash.
    QTest::newRow("root") << u"/"_qs << u"/DUPONT Marie"_qs;
    QTest::newRow("empty") << QString() << u"/DUPONT Marie"_qs;
}

void TstFolderSearch::entryPath()
{
    QFETCH(QString, startFolder);
    QFETCH(QString, path);
    QCOMPARE(search::entryPath(startFolder, u"DUPONT Marie"_qs), path);
}

void TstFolderSearch::countCaption_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("beginsWith");
    QTest::addColumn<QString>("caption");
    QTest::newRow("begins") << 3 << u"DUP"_qs << true
                            << u"3 dossier(s) trouvé(s) commençant par \"DUP\""_qs;
    QTest::newRow("contains") << 0 << u"zz"_qs << false
                              << u"0 dossier(s) trouvé(s) contenants \"zz\""_qs;
    QTest::newRow("wildcards as typed")
        << 1 << u"* Marie"_qs << true << u"1 dossier(s) trouvé(s) commençant par \"* Marie\""_qs;
    // Percent signs in the text appear unchanged in the caption, and 12000 is written with no
    // group separator.
    QTest::newRow("percent signs as typed")
        << 12000 << u"%1%2"_qs << false << u"12000 dossier(s) trouvé(s) contenants \"%1%2\""_qs;
}

void TstFolderSearch::countCaption()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(bool, beginsWith);
    QFETCH(QString, caption);
    QCOMPARE(search::countCaption(count, text,
                                  beginsWith ? SearchMode::BeginsWith : SearchMode::Contains),
             caption);
}

void TstFolderSearch::searchTextLongEnough_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("longEnough");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("one letter") << u"D"_qs << false;
    // One accented letter is still one character, which is too short.
    QTest::newRow("one accented letter") << u"É"_qs << false;
    QTest::newRow("two letters") << u"DU"_qs << true;
    // Blanks count like letters.
    QTest::newRow("two blanks") << u"  "_qs << true;
    // One emoji is two UTF-16 code units, which is long enough, so length is counted in code
    // units.
    QTest::newRow("emoji, two code units") << u"\U0001F600"_qs << true;
}

void TstFolderSearch::searchTextLongEnough()
{
    QFETCH(QString, text);
    QFETCH(bool, longEnough);
    QCOMPARE(search::searchTextLongEnough(text), longEnough);
}

QTEST_GUILESS_MAIN(TstFolderSearch)
#include "tst_folder_search.moc"
