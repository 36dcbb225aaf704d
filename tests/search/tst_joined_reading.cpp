// A text typed while the start folder is being read joins that reading: the folder is read
// once, the result is the one a search of its own would give, and only the latest text's
// result is given. A refresh, another start folder, or a reading that has ended, read
// the folder afresh.
#include "search/background_search.h"
#include "search/folder_enumeration.h"
#include "search/folder_listing.h"
#include "search/folder_search.h"
#include "tests/support/search/gated_reads.h"
#include "tests/support/testdir.h"

#include <QSignalSpy>
#include <QTest>

using search::BackgroundSearch;
using search::JoiningSearcher;
using search::SearchMode;
using search::SearchRequest;

namespace {

const QLocale kFrench(QLocale::French, QLocale::France);

// Long names, so that a folder of a few hundred entries takes several reads.
QString patientName(const QString &surname, int number)
{
    return u"%1 %2 %3"_qs.arg(surname, QString(180, u'x'), QString::number(number));
}

// Several reads' worth of patients, hidden entries among them, and names written with
// decomposed accents, which only a match on the decoded text finds.
void fillStartFolder(TestDir &dir)
{
    QStringList names;
    const QStringList surnames = {u"DUPONT"_qs, u"dupuis"_qs, u"DURAND"_qs,
                                  u"MARTIN"_qs, u"Dupré"_qs,  u"DUPRE\u0301"_qs};
    for (int i = 0; i < 900; ++i)
        names.append(patientName(surnames[i % surnames.size()], i));
    names.append(u".DUPONT caché"_qs);
    dir.createFiles(names);
    dir.createDir(u"DUPONT Marie"_qs);
}

SearchRequest request(const QString &folder, const QString &text, bool joinsReading = true,
                      SearchMode mode = SearchMode::BeginsWith)
{
    SearchRequest made{folder, text, mode, kFrench};
    made.joinsReading = joinsReading;
    return made;
}

// The reads one reading of folder takes, to its end included.
int readsOfOneReading(const QString &folder)
{
    GatedReads gate;
    gate.openAll();
    JoiningSearcher searcher(gate.hook());
    const std::atomic<bool> notCancelled = false;
    searcher.search(request(folder, u"du"_qs), notCancelled);
    return gate.reads();
}

BackgroundSearch::Searcher searcherOf(const std::shared_ptr<JoiningSearcher> &joining)
{
    return [joining](const SearchRequest &made, const std::atomic<bool> &cancelled) {
        return joining->search(made, cancelled);
    };
}

} // namespace

class TstJoinedReading : public QObject
{
    Q_OBJECT
private slots:
    void sameResultWhereverTheTextJoins_data();
    void sameResultWhereverTheTextJoins();
    void secondTextJoinsOrReadsAfresh_data();
    void secondTextJoinsOrReadsAfresh();
    void endedReadingIsNotJoined();
};

void TstJoinedReading::sameResultWhereverTheTextJoins_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("beginsWith");
    QTest::addColumn<bool>("ignoreAccents");
    QTest::newRow("narrowed") << u"du"_qs << u"dup"_qs << true << false;
    QTest::newRow("widened") << u"dup"_qs << u"du"_qs << true << false;
    QTest::newRow("another text") << u"MA"_qs << u"dupré"_qs << true << false;
    QTest::newRow("accents ignored") << u"du"_qs << u"dupre"_qs << true << true;
    QTest::newRow("everything") << u"du"_qs << u"**"_qs << false << false;
}

// A second text joins after each read of the first: the same lines as a search of its
// own, in the same order, and one reading of the folder.
void TstJoinedReading::sameResultWhereverTheTextJoins()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, beginsWith);
    QFETCH(bool, ignoreAccents);
    TestDir dir;
    fillStartFolder(dir);
    const SearchMode mode = beginsWith ? SearchMode::BeginsWith : SearchMode::Contains;
    SearchRequest secondRequest = request(dir.path(), second, true, mode);
    secondRequest.ignoreAccents = ignoreAccents;
    const QStringList alone = search::findEntries(secondRequest);
    QVERIFY(alone.size() > 1);
    const int reads = readsOfOneReading(dir.path());
    QVERIFY2(reads >= 4, "the folder must take several reads");

    for (int joinAfter = 0; joinAfter < reads; ++joinAfter) {
        GatedReads gate;
        BackgroundSearch background(kFrench,
                                    searcherOf(std::make_shared<JoiningSearcher>(gate.hook())));
        QSignalSpy finished(&background, &BackgroundSearch::finished);
        background.start(request(dir.path(), first, true, mode));
        gate.allow(joinAfter);
        QVERIFY(gate.waitUntilWaiting(joinAfter));
        const quint64 ticket = background.start(secondRequest);
        gate.openAll();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toULongLong(), ticket);
        QCOMPARE(finished.at(0).at(1).toStringList(), alone);
        QCOMPARE(gate.readingsBegun(), 1);
        QCOMPARE(gate.reads(), reads);
    }
}

void TstJoinedReading::secondTextJoinsOrReadsAfresh_data()
{
    QTest::addColumn<bool>("joinsReading");
    QTest::addColumn<bool>("otherFolder");
    QTest::addColumn<bool>("cancelledBetween");
    QTest::addColumn<int>("readings");
    QTest::newRow("typed: joins") << true << false << false << 1;
    QTest::newRow("typed after a cancel: joins") << true << false << true << 1;
    QTest::newRow("refresh: afresh") << false << false << false << 2;
    QTest::newRow("another start folder: afresh") << true << true << false << 2;
}

void TstJoinedReading::secondTextJoinsOrReadsAfresh()
{
    QFETCH(bool, joinsReading);
    QFETCH(bool, otherFolder);
    QFETCH(bool, cancelledBetween);
    QFETCH(int, readings);
    TestDir dir;
    fillStartFolder(dir);
    TestDir other;
    fillStartFolder(other);
    other.createDir(u"DUPUIS Paul"_qs);
    const QString secondFolder = otherFolder ? other.path() : dir.path();
    const QStringList alone = search::findEntries(request(secondFolder, u"dup"_qs));

    GatedReads gate;
    BackgroundSearch background(kFrench,
                                searcherOf(std::make_shared<JoiningSearcher>(gate.hook())));
    QSignalSpy finished(&background, &BackgroundSearch::finished);
    background.start(request(dir.path(), u"du"_qs));
    gate.allow(2);
    QVERIFY(gate.waitUntilWaiting(2));
    if (cancelledBetween)
        background.cancel();
    const quint64 ticket = background.start(request(secondFolder, u"dup"_qs, joinsReading));
    gate.openAll();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toULongLong(), ticket);
    QCOMPARE(finished.at(0).at(1).toStringList(), alone);
    QCOMPARE(gate.readingsBegun(), readings);
}

// Once a reading has ended, the next text reads the folder again and sees what changed.
void TstJoinedReading::endedReadingIsNotJoined()
{
    TestDir dir;
    fillStartFolder(dir);
    GatedReads gate;
    gate.openAll();
    BackgroundSearch background(kFrench,
                                searcherOf(std::make_shared<JoiningSearcher>(gate.hook())));
    const quint64 first = background.start(request(dir.path(), u"du"_qs));
    QVERIFY(background.waitFor(first, std::chrono::seconds(10)));
    dir.createDir(u"DUPUIS Paul"_qs);
    const quint64 second = background.start(request(dir.path(), u"dup"_qs));
    const std::optional<QStringList> lines = background.waitFor(second, std::chrono::seconds(10));
    QVERIFY(lines);
    QVERIFY(lines->contains(u"DUPUIS Paul"_qs));
    QCOMPARE(*lines, search::findEntries(request(dir.path(), u"dup"_qs)));
    QCOMPARE(gate.readingsBegun(), 2);
}

QTEST_GUILESS_MAIN(TstJoinedReading)

#include "tst_joined_reading.moc"
