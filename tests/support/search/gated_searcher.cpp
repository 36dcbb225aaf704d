/*
 * Gives tests a search whose pace they set. The lambda from searcher() runs on the search's own
 * thread. It records the request and marks its text as begun, then polls until open() or fail()
 * puts that text in m_open. It leaves early with an empty list when cancelled, unless
 * ignoreCancellation() was called. Every test-side method takes the same m_mutex and notifies
 * m_changed, so waitUntilBegun wakes as soon as a text is marked begun. The lambda captures this,
 * so the GatedSearcher must outlive every search it started.
 */
#include "tests/support/search/gated_searcher.h"

#include "search/folder_listing.h"

#include <chrono>

search::BackgroundSearch::Searcher GatedSearcher::searcher()
{
    return [this](const search::SearchRequest &request, const std::atomic<bool> &cancelled) {
        // Waiting at the gate is a read of the folder under way, as the window sees it.
        const search::FolderReadUnderWay reading;
        std::unique_lock lock(m_mutex);
        m_requests.append(request);
        m_begun.insert(request.text);
        m_changed.notify_all();
        // Cancellation is seen between two "reads of the folder", here every millisecond.
        while (!m_open.count(request.text)) {
            if (cancelled.load() && !m_ignoresCancellation) {
                m_cancelled.insert(request.text);
                m_changed.notify_all();
                return QStringList();
            }
            // The cancelled flag is an atomic that nobody signals through m_changed, so a 1 ms
            // timeout is what lets the loop see a cancellation.
            m_changed.wait_for(lock, std::chrono::milliseconds(1));
        }
        if (m_failing.count(request.text)) {
            // The reader is built only for its effect, a read of a folder that is not there,
            // before the empty result.
            const search::FolderReader gone(request.startFolder + QStringLiteral("/absent"));
            return QStringList();
        }
        return QStringList{request.text + QStringLiteral(" trouvé")};
    };
}

void GatedSearcher::ignoreCancellation()
{
    const std::lock_guard lock(m_mutex);
    m_ignoresCancellation = true;
}

void GatedSearcher::open(const QString &text)
{
    const std::lock_guard lock(m_mutex);
    m_open.insert(text);
    m_changed.notify_all();
}

void GatedSearcher::fail(const QString &text)
{
    const std::lock_guard lock(m_mutex);
    m_failing.insert(text);
    // The gate is opened too, or the search would never leave its loop to reach the failing
    // branch.
    m_open.insert(text);
    m_changed.notify_all();
}

bool GatedSearcher::waitUntilBegun(const QString &text)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(10),
                              [&] { return m_begun.count(text) > 0; });
}

bool GatedSearcher::hasBegun(const QString &text)
{
    const std::lock_guard lock(m_mutex);
    return m_begun.count(text) > 0;
}

bool GatedSearcher::wasCancelled(const QString &text)
{
    const std::lock_guard lock(m_mutex);
    return m_cancelled.count(text) > 0;
}

QList<search::SearchRequest> GatedSearcher::requests()
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}
