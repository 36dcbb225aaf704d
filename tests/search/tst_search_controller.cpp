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

QStringList linesOf(const QSignalSpy &spy, qsizetype index)
{
    return spy.at(index).at(0).value<SearchResult>().lines;
}

QString captionOf(const QSignalSpy &spy, qsizetype index)
{
    return spy.at(index).at(0).value<SearchResult>().caption;
}

} // namespace

class TstSearchController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedResultComesByItself();
    void onlyTheLatestTextIsShown();
    void shortTextDropsTheRunningSearch();
    void actionSearchEndsItsWait();
    void typedTextSupersedesTheActionSearch();
    void leftActionSearchGivesNothing();
    void silentThenFailedFolderIsSaid();
    void nothingAfterTheClose();
};

void TstSearchController::typedResultComesByItself()
{
    GatedSearcher folder;
    SearchController controller;
    controller.replaceSearcher(folder.searcher());
    QSignalSpy results(&controller, &SearchController::resultReady);
    QSignalSpy captions(&controller, &SearchController::captionChanged);
    controller.searchAsTyped(request(u"dupont"_qs));
    QVERIFY(folder.waitUntilBegun(u"dupont"_qs));
    QVERIFY(controller.isSearching());
    QCOMPARE(captions.size(), 1);
    QCOMPARE(captions[0][0].toString(), search::runningCaption(u"dupont"_qs));
    // A typed text joins a reading of the folder under way.
    QVERIFY(folder.requests().constLast().joinsReading);

    folder.open(u"dupont"_qs);
    QVERIFY(results.wait(10000));
    QCOMPARE(linesOf(results, 0), QStringList{u"dupont trouvé"_qs});
    QCOMPARE(captionOf(results, 0),
             search::countCaption(1, u"dupont"_qs, search::SearchMode::BeginsWith));
    QVERIFY(!controller.isSearching());
}

// Texts typed faster than the folder answers: an older text's result never shows, even
// when the folder gives it last.
void TstSearchController::onlyTheLatestTextIsShown()
{
    GatedSearcher folder;
    folder.ignoreCancellation();
    SearchController controller;
    controller.replaceSearcher(folder.searcher());
    QSignalSpy results(&controller, &SearchController::resultReady);
    controller.searchAsTyped(request(u"du"_qs));
    QVERIFY(folder.waitUntilBegun(u"du"_qs));
    controller.searchAsTyped(request(u"dup"_qs));
    folder.open(u"dup"_qs);
    folder.open(u"du"_qs);
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 10000);
    QCOMPARE(linesOf(results, 0), QStringList{u"dup trouvé"_qs});
}

void TstSearchController::shortTextDropsTheRunningSearch()
{
    GatedSearcher folder;
    SearchController controller;
    controller.replaceSearcher(folder.searcher());
    QSignalSpy results(&controller, &SearchController::resultReady);
    controller.searchAsTyped(request(u"du"_qs));
    QVERIFY(folder.waitUntilBegun(u"du"_qs));
    controller.searchAsTyped(request(u"d"_qs));
    QVERIFY(!controller.isSearching());
    QTRY_VERIFY_WITH_TIMEOUT(folder.wasCancelled(u"du"_qs), 10000);
    QVERIFY(results.isEmpty());
}

// An action's search: its result ends the action's wait, and does not come as a typed one.
void TstSearchController::actionSearchEndsItsWait()
{
    GatedSearcher folder;
    SearchController controller;
    controller.replaceSearcher(folder.searcher());
    QSignalSpy ended(&controller, &SearchController::actionSearchEnded);
    QSignalSpy results(&controller, &SearchController::resultReady);
    QSignalSpy captions(&controller, &SearchController::captionChanged);
    QVERIFY(!controller.startActionSearch(request(u"martin"_qs)));
    QCOMPARE(captions.size(), 1);
    QCOMPARE(captions[0][0].toString(), search::runningCaption(u"martin"_qs));
    // A refresh reads the folder afresh.
    QVERIFY(folder.waitUntilBegun(u"martin"_qs));
    QVERIFY(!folder.requests().constLast().joinsReading);

    folder.open(u"martin"_qs);
    QVERIFY(ended.wait(10000));
    QCOMPARE(linesOf(ended, 0), QStringList{u"martin trouvé"_qs});
    QVERIFY(results.isEmpty());
}

void TstSearchController::typedTextSupersedesTheActionSearch()
{
    GatedSearcher folder;
    folder.ignoreCancellation();
    SearchController controller;
    controller.replaceSearcher(folder.searcher());
    QSignalSpy ended(&controller, &SearchController::actionSearchEnded);
    QSignalSpy results(&controller, &SearchController::resultReady);
    QVERIFY(!controller.startActionSearch(request(u"martin"_qs)));
    QVERIFY(folder.waitUntilBegun(u"martin"_qs));
    controller.searchAsTyped(request(u"durand"_qs));
    folder.open(u"martin"_qs);
    folder.open(u"durand"_qs);
    QVERIFY(results.wait(10000));
    QCOMPARE(linesOf(results, 0), QStringList{u"durand trouvé"_qs});
    QVERIFY(ended.isEmpty());
}

// Esc in the action's wait: the caption says the list may be out of date, and the folder's
// late answer fills nothing.
void TstSearchController::leftActionSearchGivesNothing()
{
    GatedSearcher folder;
    folder.ignoreCancellation();
    SearchController controller;
    controller.replaceSearcher(folder.searcher());
    QSignalSpy ended(&controller, &SearchController::actionSearchEnded);
    QSignalSpy results(&controller, &SearchController::resultReady);
    QSignalSpy captions(&controller, &SearchController::captionChanged);
    QVERIFY(!controller.startActionSearch(request(u"martin"_qs)));
    QVERIFY(folder.waitUntilBegun(u"martin"_qs));
    controller.leaveActionSearch();
    QCOMPARE(captions.constLast().at(0).toString(), search::abandonedCaption(u"martin"_qs));
    // A later search's result is the first to come.
    controller.searchAsTyped(request(u"durand"_qs));
    folder.open(u"martin"_qs);
    folder.open(u"durand"_qs);
    QVERIFY(results.wait(10000));
    QCOMPARE(linesOf(results, 0), QStringList{u"durand trouvé"_qs});
    QVERIFY(ended.isEmpty());
}

// A server that keeps the read waiting, then gives up: the caption says the folder does
// not answer, then that the list is not its whole answer, never a plain count of nothing.
void TstSearchController::silentThenFailedFolderIsSaid()
{
    GatedSearcher folder;
    folder.ignoreCancellation();
    SearchController controller;
    controller.replaceSearcher(folder.searcher());
    QSignalSpy results(&controller, &SearchController::resultReady);
    QSignalSpy captions(&controller, &SearchController::captionChanged);
    controller.searchAsTyped(request(u"dubois"_qs));
    QVERIFY(folder.waitUntilBegun(u"dubois"_qs));
    QTRY_COMPARE_WITH_TIMEOUT(captions.constLast().at(0).toString(),
                              search::silentFolderCaption(u"dubois"_qs), 10000);
    folder.fail(u"dubois"_qs);
    QVERIFY(results.wait(10000));
    QVERIFY(linesOf(results, 0).isEmpty());
    QCOMPARE(captionOf(results, 0), search::unansweredFolderCaption(u"dubois"_qs));
}

void TstSearchController::nothingAfterTheClose()
{
    GatedSearcher folder;
    folder.ignoreCancellation();
    SearchController controller;
    controller.replaceSearcher(folder.searcher());
    QSignalSpy ended(&controller, &SearchController::actionSearchEnded);
    QSignalSpy results(&controller, &SearchController::resultReady);
    controller.searchAsTyped(request(u"dupont"_qs));
    QVERIFY(folder.waitUntilBegun(u"dupont"_qs));
    controller.close();
    QVERIFY(!controller.isSearching());
    // Neither a result of what ran nor a new search.
    QVERIFY(!controller.startActionSearch(request(u"martin"_qs)));
    controller.searchAsTyped(request(u"durand"_qs));
    folder.open(u"dupont"_qs);
    folder.open(u"martin"_qs);
    folder.open(u"durand"_qs);
    QVERIFY(!results.wait(300));
    QVERIFY(ended.isEmpty());
    QCOMPARE(folder.requests().size(), 1);
}

QTEST_GUILESS_MAIN(TstSearchController)
#include "tst_search_controller.moc"
