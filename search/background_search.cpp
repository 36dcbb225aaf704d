#include "search/background_search.h"

#include "search/folder_enumeration.h"
#include "search/name_collation.h"

#include <QMetaObject>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace search {

struct BackgroundSearch::State
{
    Searcher searcher;
    std::mutex mutex;
    std::condition_variable changed;
    quint64 latest = 0;
    std::optional<SearchRequest> pending; // the latest request, not yet taken
    std::optional<QLocale> prepare;       // a sort to prepare before anything else
    bool preparing = false;
    std::shared_ptr<std::atomic<bool>> running; // the running search's cancel flag
    quint64 doneTicket = 0;
    QStringList doneLines;
    bool hasDone = false;
    bool stopping = false; // the owner is gone, or going: nothing more is given to it
    bool ended = false;    // the worker has returned
    bool left = false;     // its owner stopped waiting for it
};

namespace {

std::atomic<int> workersLeft{0};

} // namespace

BackgroundSearch::BackgroundSearch(const QLocale &locale, Searcher searcher, QObject *parent)
    : QObject(parent), m_state(std::make_shared<State>())
{
    m_state->searcher = std::move(searcher);
    if (!m_state->searcher) {
        auto joining = std::make_shared<JoiningSearcher>();
        m_state->searcher = [joining](const SearchRequest &request,
                                      const std::atomic<bool> &cancelled) {
            return joining->search(request, cancelled);
        };
    }
    m_state->prepare = locale;
    m_worker = std::thread([state = m_state, this] { work(state, this); });
}

BackgroundSearch::~BackgroundSearch()
{
    std::unique_lock lock(m_state->mutex);
    m_state->stopping = true;
    m_state->pending.reset();
    if (m_state->running)
        m_state->running->store(true);
    m_state->changed.notify_all();
    if (m_state->changed.wait_for(lock, kWorkerLeftAfter, [&] { return m_state->ended; })) {
        lock.unlock();
        m_worker.join();
        return;
    }
    m_state->left = true;
    workersLeft.fetch_add(1); // counted down by the worker when it ends
    m_worker.detach();
}

int BackgroundSearch::workersLeftRunning()
{
    return workersLeft.load();
}

quint64 BackgroundSearch::start(const SearchRequest &request)
{
    const std::lock_guard lock(m_state->mutex);
    ++m_state->latest;
    m_state->pending = request;
    m_state->hasDone = false;
    if (m_state->running)
        m_state->running->store(true);
    m_state->changed.notify_all();
    return m_state->latest;
}

std::optional<QStringList> BackgroundSearch::waitFor(quint64 ticket,
                                                     std::chrono::milliseconds timeout)
{
    State &state = *m_state;
    std::unique_lock lock(state.mutex);
    // The sort's preparation at start is the window's own business: it is waited for
    // apart from the search (the first search paid it before it moved to this thread).
    state.changed.wait(lock, [&] { return !state.prepare && !state.preparing; });
    const bool done = state.changed.wait_for(lock, timeout, [&] {
        return ticket != state.latest || (state.hasDone && state.doneTicket == ticket);
    });
    if (!done || ticket != state.latest || !state.hasDone)
        return std::nullopt;
    state.hasDone = false; // taken here: deliver() gives nothing for it
    return std::move(state.doneLines);
}

void BackgroundSearch::cancel()
{
    const std::lock_guard lock(m_state->mutex);
    ++m_state->latest;
    m_state->pending.reset();
    m_state->hasDone = false;
    if (m_state->running)
        m_state->running->store(true);
}

void BackgroundSearch::work(const std::shared_ptr<State> &shared, BackgroundSearch *owner)
{
    State &state = *shared;
    std::unique_lock lock(state.mutex);
    for (;;) {
        state.changed.wait(lock, [&] { return state.stopping || state.prepare || state.pending; });
        if (state.stopping)
            break;
        if (state.prepare) {
            const QLocale locale = *state.prepare;
            state.prepare.reset();
            state.preparing = true;
            lock.unlock();
            prepareSorting(locale);
            lock.lock();
            state.preparing = false;
            state.changed.notify_all();
            continue;
        }
        const SearchRequest request = std::move(*state.pending);
        state.pending.reset();
        const quint64 ticket = state.latest;
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        state.running = cancelled;
        lock.unlock();
        QStringList lines = state.searcher(request, *cancelled);
        lock.lock();
        state.running.reset();
        if (state.stopping)
            break;
        if (cancelled->load() || ticket != state.latest)
            continue; // superseded: never shown
        state.doneTicket = ticket;
        state.doneLines = std::move(lines);
        state.hasDone = true;
        state.changed.notify_all();
        // The owner lives while stopping is false (its destructor sets it under the
        // mutex); Qt drops the call when the owner is gone before it runs.
        QMetaObject::invokeMethod(
            owner, [owner, ticket] { owner->deliver(ticket); }, Qt::QueuedConnection);
    }
    state.ended = true;
    if (state.left)
        workersLeft.fetch_sub(1);
    state.changed.notify_all();
}

void BackgroundSearch::deliver(quint64 ticket)
{
    QStringList lines;
    {
        const std::lock_guard lock(m_state->mutex);
        if (!m_state->hasDone || m_state->doneTicket != ticket || ticket != m_state->latest)
            return;
        m_state->hasDone = false;
        lines = std::move(m_state->doneLines);
    }
    Q_EMIT finished(ticket, lines);
}

} // namespace search
