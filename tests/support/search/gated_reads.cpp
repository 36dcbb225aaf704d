/*
 * A gate on folder reads for tests: each read through hook() blocks until openAll() or allow()
 * lets it pass, counting readings begun and reads passed, so a test can hold a search at a known
 * read. For example, allow(2) lets two reads pass, and waitUntilWaiting(2) then sees the third one
 * held.
 */
#include "tests/support/search/gated_reads.h"

#include <chrono>

search::FolderEnumeration::ReadHook GatedReads::hook()
{
    return [this](int readsBefore) {
        std::unique_lock lock(m_mutex);
        if (readsBefore == 0)
            ++m_readingsBegun;
        m_waiting = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open || m_passed < m_allowed; });
        m_waiting = false;
        ++m_passed;
        m_changed.notify_all();
    };
}

void GatedReads::allow(int count)
{
    const std::lock_guard lock(m_mutex);
    m_allowed += count;
    m_changed.notify_all();
}

void GatedReads::openAll()
{
    const std::lock_guard lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
}

// Gives up after 10 s, returning false.
bool GatedReads::waitUntilWaiting(int passed)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(10),
                              [&] { return m_waiting && m_passed == passed; });
}

int GatedReads::readingsBegun()
{
    const std::lock_guard lock(m_mutex);
    return m_readingsBegun;
}

int GatedReads::reads()
{
    const std::lock_guard lock(m_mutex);
    return m_passed;
}
