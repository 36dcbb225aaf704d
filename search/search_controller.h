#pragma once

#include "search/background_search.h"
#include "search/folder_search.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class QTimer;

namespace search {

// What the window shows once a search has ended: the lines of the list, and the caption
// above it (the count, or that the folder did not answer in full).
struct SearchResult
{
    QStringList lines;
    QString caption;
};

// The search as the window asks for it, on the search's own thread, so that the window
// never waits for the start folder. Two kinds of search:
// - a typed one (the search box), whose result comes by itself, through resultReady; a
//   newer text cancels it and only the latest text's result comes;
// - an action's one (F5, after a trash, a filter...), which the action waits for before
//   its next step: the window waits for actionSearchEnded, or leaves the wait.
// Either tells the captions to show meanwhile: the search running, then the folder not
// answering when a read of it waits too long. Once closed, nothing more comes.
class SearchController : public QObject
{
    Q_OBJECT
public:
    explicit SearchController(QObject *parent = nullptr);
    ~SearchController() override;

    // Searches then run through searcher (tests give a slow folder this way); the default
    // reads the folder, joining a reading under way.
    void replaceSearcher(BackgroundSearch::Searcher searcher);

    // A text typed in the search box. A result that comes within a keystroke's time comes
    // before this returns; a later one comes by itself. A text too short to search drops
    // the search running: what was typed before must not fill the list.
    void searchAsTyped(SearchRequest request);
    // True while a typed search runs longer than a keystroke.
    bool isSearching() const { return m_ticket != 0 && !m_forAction; }

    // Starts an action's search. Its result when it comes within a keystroke's time; else
    // the search runs, and actionSearchEnded gives its result.
    std::optional<SearchResult> startActionSearch(const SearchRequest &request);
    // Leaves the action's search that runs: it is dropped (the caption then says the list
    // may be out of date), never what the action did before it.
    void leaveActionSearch();

    // The window closes: what runs is cancelled, and nothing comes after.
    void close();

    // How long a search may keep the window's thread: a result that comes within it fills
    // the list before the next event, as on a local disk.
    static constexpr std::chrono::milliseconds kWaitInLine{12};
    // How long a read of the start folder may wait before the caption says it does not
    // answer: a share answers each read in a fraction of a second, even a large folder.
    static constexpr std::chrono::seconds kFolderSilentAfter{3};

Q_SIGNALS:
    // The result of the latest typed text.
    void resultReady(const search::SearchResult &result);
    // The result of the action's search.
    void actionSearchEnded(const search::SearchResult &result);
    // The caption to show while a search runs.
    void captionChanged(const QString &caption);

private:
    void onFinished(quint64 ticket, const QStringList &lines);
    void showRunning();
    void checkFolderAnswers();
    SearchResult resultOf(const SearchRequest &request, QStringList lines);

    std::unique_ptr<BackgroundSearch> m_search;
    bool m_closed = false;
    // The search that runs longer than a keystroke (0: none; a new one, typed or an
    // action's, drops it), what its result is shown with, and whether an action waits for
    // it rather than the search box.
    quint64 m_ticket = 0;
    SearchRequest m_request;
    bool m_forAction = false;
    // While a search waits, the check that the start folder still answers.
    QTimer *m_silenceCheck = nullptr;
    // Whether the running search's folder was said not to answer, and the count of failed
    // folder reads when it began.
    bool m_folderWasSilent = false;
    quint64 m_readFailuresBefore = 0;
};

} // namespace search
