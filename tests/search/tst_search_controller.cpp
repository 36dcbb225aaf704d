// What the window asks of the search, without the window: a typed text's result coming by
// itself, only the latest text's, an action's search and leaving it, the captions shown
// meanwhile (a folder that does not answer included), and nothing after the close.
#include "search/search_controller.h"
#include "tests/support/search/gated_searcher.h"

#include <QSignalSpy>
#include <QTest>

using search::SearchController;
using search::SearchRequest;
using search::SearchResult;

namespace {

SearchRequest request(const QString &text)
{
    return {QStringLiteral("/nulle-part"), text, search::SearchMode::BeginsWith,
            QLocale(QLocale::French, QLocale::France)};
}

// A controller over a folder that answers when the test says, and what it tells.
struct Searching
{
    // A folder on a server that no longer answers keeps its reader waiting even when the
    // search is cancelled: only the test's gate ends it.
    enum Folder { StopsWhenCancelled, IgnoresCancellation };

    explicit Searching(Folder kind = StopsWhenCancelled)
    {
        if (kind == IgnoresCancellation)
            folder.ignoreCancellation();
        controller.replaceSearcher(folder.searcher());
    }

    QStringList resultLines(qsizetype index) const
    {
        return results.at(index).at(0).value<SearchResult>().lines;
    }
    QString resultCaption(qsizetype index) const
    {
        return results.at(index).at(0).value<SearchResult>().caption;
    }
    QString lastCaption() const { return captions.constLast().at(0).toString(); }

    GatedSearcher folder;
    SearchController controller;
    QSignalSpy results{&controller, &SearchController::resultReady};
    QSignalSpy ended{&controller, &SearchController::actionSearchEnded};
    QSignalSpy captions{&controller, &SearchController::captionChanged};
};

} // namespace

class TstSearchController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedResultComesByItself();
    void onlyTheLatestTextIsShown();
    void shortTextDropsTheRunningSearch();
    void actionSearchEndsItsWait();
    void actionSearchLeft_data();
    void actionSearchLeft();
    void silentThenFailedFolderIsSaid();
    void nothingAfterTheClose();
};

void TstSearchController::typedResultComesByItself()
{
    Searching s;
    s.controller.searchAsTyped(request(u"dupont"_qs));
    QVERIFY(s.folder.waitUntilBegun(u"dupont"_qs));
    QVERIFY(s.controller.isSearching());
    QCOMPARE(s.captions.size(), 1);
    QCOMPARE(s.lastCaption(), search::runningCaption(u"dupont"_qs));
    // A typed text joins a reading of the folder under way.
    QVERIFY(s.folder.requests().constLast().joinsReading);

    s.folder.open(u"dupont"_qs);
    QVERIFY(s.results.wait(10000));
    QCOMPARE(s.resultLines(0), QStringList{u"dupont trouvé"_qs});
    QCOMPARE(s.resultCaption(0),
             search::countCaption(1, u"dupont"_qs, search::SearchMode::BeginsWith));
    QVERIFY(!s.controller.isSearching());
}

// Texts typed faster than the folder answers: an older text's result never shows, even
// when the folder gives it last.
void TstSearchController::onlyTheLatestTextIsShown()
{
    Searching s(Searching::IgnoresCancellation);
    s.controller.searchAsTyped(request(u"du"_qs));
    QVERIFY(s.folder.waitUntilBegun(u"du"_qs));
    s.controller.searchAsTyped(request(u"dup"_qs));
    s.folder.open(u"dup"_qs);
    s.folder.open(u"du"_qs);
    QTRY_COMPARE_WITH_TIMEOUT(s.results.size(), 1, 10000);
    QCOMPARE(s.resultLines(0), QStringList{u"dup trouvé"_qs});
}

void TstSearchController::shortTextDropsTheRunningSearch()
{
    Searching s;
    s.controller.searchAsTyped(request(u"du"_qs));
    QVERIFY(s.folder.waitUntilBegun(u"du"_qs));
    s.controller.searchAsTyped(request(u"d"_qs));
    QVERIFY(!s.controller.isSearching());
    QTRY_VERIFY_WITH_TIMEOUT(s.folder.wasCancelled(u"du"_qs), 10000);
    QVERIFY(s.results.isEmpty());
}

// An action's search: its result ends the action's wait, and does not come as a typed one.
void TstSearchController::actionSearchEndsItsWait()
{
    Searching s;
    QVERIFY(!s.controller.startActionSearch(request(u"martin"_qs)));
    QCOMPARE(s.captions.size(), 1);
    QCOMPARE(s.lastCaption(), search::runningCaption(u"martin"_qs));
    // A refresh reads the folder afresh.
    QVERIFY(s.folder.waitUntilBegun(u"martin"_qs));
    QVERIFY(!s.folder.requests().constLast().joinsReading);

    s.folder.open(u"martin"_qs);
    QVERIFY(s.ended.wait(10000));
    QCOMPARE(s.ended.at(0).at(0).value<SearchResult>().lines, QStringList{u"martin trouvé"_qs});
    QVERIFY(s.results.isEmpty());
}

void TstSearchController::actionSearchLeft_data()
{
    // Esc in the action's wait, or a text typed meanwhile.
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc") << true;
    QTest::newRow("a typed text") << false;
}

// The action's search is dropped: after Esc the caption says the list may be out of date;
// the folder's late answer fills nothing, and the typed text's result is the one to come.
void TstSearchController::actionSearchLeft()
{
    QFETCH(bool, escape);
    Searching s(Searching::IgnoresCancellation);
    QVERIFY(!s.controller.startActionSearch(request(u"martin"_qs)));
    QVERIFY(s.folder.waitUntilBegun(u"martin"_qs));
    if (escape) {
        s.controller.leaveActionSearch();
        QCOMPARE(s.lastCaption(), search::abandonedCaption(u"martin"_qs));
    }
    s.controller.searchAsTyped(request(u"durand"_qs));
    s.folder.open(u"martin"_qs);
    s.folder.open(u"durand"_qs);
    QVERIFY(s.results.wait(10000));
    QCOMPARE(s.resultLines(0), QStringList{u"durand trouvé"_qs});
    QVERIFY(s.ended.isEmpty());
}

// A server that keeps the read waiting, then gives up: the caption says the folder does
// not answer, then that the list is not its whole answer, never a plain count of nothing.
void TstSearchController::silentThenFailedFolderIsSaid()
{
    Searching s(Searching::IgnoresCancellation);
    s.controller.searchAsTyped(request(u"dubois"_qs));
    QVERIFY(s.folder.waitUntilBegun(u"dubois"_qs));
    QTRY_COMPARE_WITH_TIMEOUT(s.lastCaption(), search::silentFolderCaption(u"dubois"_qs), 10000);
    s.folder.fail(u"dubois"_qs);
    QVERIFY(s.results.wait(10000));
    QVERIFY(s.resultLines(0).isEmpty());
    QCOMPARE(s.resultCaption(0), search::unansweredFolderCaption(u"dubois"_qs));
}

void TstSearchController::nothingAfterTheClose()
{
    Searching s(Searching::IgnoresCancellation);
    s.controller.searchAsTyped(request(u"dupont"_qs));
    QVERIFY(s.folder.waitUntilBegun(u"dupont"_qs));
    s.controller.close();
    QVERIFY(!s.controller.isSearching());
    // Neither a result of what ran nor a new search.
    QVERIFY(!s.controller.startActionSearch(request(u"martin"_qs)));
    s.controller.searchAsTyped(request(u"durand"_qs));
    s.folder.open(u"dupont"_qs);
    QVERIFY(!s.results.wait(300));
    QVERIFY(s.ended.isEmpty());
    QCOMPARE(s.folder.requests().size(), 1);
}

QTEST_GUILESS_MAIN(TstSearchController)
#include "tst_search_controller.moc"
