#include "search/search_controller.h"

#include "search/folder_listing.h"

#include <QLocale>
#include <QTimer>

namespace search {

SearchController::SearchController(QObject *parent)
    : QObject(parent), m_silenceCheck(new QTimer(this))
{
    m_silenceCheck->setInterval(500);
    connect(m_silenceCheck, &QTimer::timeout, this, &SearchController::checkFolderAnswers);
    // Started now: it prepares the sort while the window comes up.
    replaceSearcher({});
}

SearchController::~SearchController() = default;

void SearchController::replaceSearcher(BackgroundSearch::Searcher searcher)
{
    m_ticket = 0;
    m_search = std::make_unique<BackgroundSearch>(QLocale::system(), std::move(searcher));
    connect(m_search.get(), &BackgroundSearch::finished, this, &SearchController::onFinished);
}

void SearchController::searchAsTyped(SearchRequest request)
{
    if (m_closed)
        return;
    // A newer search makes the one an action waits for pointless.
    m_ticket = 0;
    request.joinsReading = true;
    if (!searchTextLongEnough(request.text)) {
        m_search->cancel();
        return;
    }
    const quint64 ticket = m_search->start(request);
    if (std::optional<QStringList> lines = m_search->waitFor(ticket, kWaitInLine)) {
        Q_EMIT resultReady(resultOf(request, std::move(*lines)));
        return;
    }
    // The list keeps the lines the user sees, and actions act on them, until the result.
    m_ticket = ticket;
    m_request = request;
    m_forAction = false;
    showRunning();
}

std::optional<SearchResult> SearchController::startActionSearch(const SearchRequest &request)
{
    if (m_closed)
        return std::nullopt;
    m_ticket = 0;
    const quint64 ticket = m_search->start(request);
    if (std::optional<QStringList> lines = m_search->waitFor(ticket, kWaitInLine))
        return resultOf(request, std::move(*lines));
    m_ticket = ticket;
    m_request = request;
    m_forAction = true;
    showRunning();
    return std::nullopt;
}

void SearchController::leaveActionSearch()
{
    m_search->cancel();
    m_ticket = 0;
    m_silenceCheck->stop();
    if (!m_closed)
        Q_EMIT captionChanged(abandonedCaption(m_request.text));
}

void SearchController::close()
{
    m_closed = true;
    m_search->cancel();
    m_ticket = 0;
    m_silenceCheck->stop();
}

void SearchController::onFinished(quint64 ticket, const QStringList &lines)
{
    if (m_closed || ticket == 0 || ticket != m_ticket)
        return;
    m_ticket = 0;
    const SearchResult result = resultOf(m_request, lines);
    if (m_forAction)
        Q_EMIT actionSearchEnded(result);
    else
        Q_EMIT resultReady(result);
}

void SearchController::showRunning()
{
    m_folderWasSilent = false;
    m_readFailuresBefore = folderReadFailures();
    m_silenceCheck->start();
    Q_EMIT captionChanged(runningCaption(m_request.text));
}

// A read of the folder that waits longer than a search should is said in the caption,
// until the answer comes.
void SearchController::checkFolderAnswers()
{
    if (m_closed || m_ticket == 0) {
        m_silenceCheck->stop();
        return;
    }
    if (folderReadWaiting() >= kFolderSilentAfter) {
        m_folderWasSilent = true;
        Q_EMIT captionChanged(silentFolderCaption(m_request.text));
    }
}

SearchResult SearchController::resultOf(const SearchRequest &request, QStringList lines)
{
    m_silenceCheck->stop();
    // A folder that kept the search waiting, then failed: its server gave up, and the
    // list is not the folder's whole answer.
    const bool unanswered = m_folderWasSilent && folderReadFailures() != m_readFailuresBefore;
    m_folderWasSilent = false;
    SearchResult result;
    result.caption = unanswered ? unansweredFolderCaption(request.text)
                                : countCaption(lines.size(), request.text, request.mode);
    result.lines = std::move(lines);
    return result;
}

} // namespace search
