#pragma once

#include "search/folder_search.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace search {

// The search of the start folder, run on a thread of its own so that the window never
// waits for a slow folder (a share over the network): the latest request first. A new
// request cancels the one running (between two reads of the folder), and only the result
// of the latest request is ever given; an older one is dropped, even when it comes last.
class BackgroundSearch : public QObject
{
    Q_OBJECT
public:
    // Runs one request; stops early, with any result, once cancelled is true.
    using Searcher = std::function<QStringList(const SearchRequest &request,
                                               const std::atomic<bool> &cancelled)>;

    // searcher: a JoiningSearcher unless given (tests give slower ones). The worker starts by
    // preparing the sort for locale.
    explicit BackgroundSearch(const QLocale &locale, Searcher searcher = {},
                              QObject *parent = nullptr);
    // Cancels what runs; no result comes after. A worker that does not stop within
    // kWorkerLeftAfter (a folder that no longer answers) is left to end on its own: it
    // only reads, and nothing it finds is used.
    ~BackgroundSearch() override;

    // Starts a search, cancelling the one running; returns its ticket.
    quint64 start(const SearchRequest &request);
    // The result of ticket, when it comes within timeout and no later request was made;
    // finished() is then not raised for it. The timeout counts from the end of the sort's
    // preparation at start.
    std::optional<QStringList> waitFor(quint64 ticket, std::chrono::milliseconds timeout);
    // Cancels what runs or waits; nothing is given for it.
    void cancel();

    static constexpr std::chrono::milliseconds kWorkerLeftAfter{300};
    // The workers of destroyed searches still waiting for their folder: the program ends
    // without running its static destructors while there are any.
    static int workersLeftRunning();

Q_SIGNALS:
    // The result of the latest request, on this object's thread.
    void finished(quint64 ticket, const QStringList &lines);

private:
    struct State;
    static void work(const std::shared_ptr<State> &state, BackgroundSearch *owner);
    void deliver(quint64 ticket);

    // Shared with the worker, which may outlive this object.
    std::shared_ptr<State> m_state;
    std::thread m_worker;
};

} // namespace search
