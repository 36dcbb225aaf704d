#pragma once

#include "search/folder_listing.h"
#include "search/folder_search.h"
#include "search/name_collation.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace search {

class WildcardMatcher;

// One reading of a start folder, with what it has read so far: the system's answers are
// kept as they came, so that a text typed while a slow folder (a share) is being read
// takes what was already read, then follows the rest, instead of reading the folder again.
// Used by one search at a time: the searches of one BackgroundSearch take turns on it.
// A search of a large folder reads it on a second thread while it matches what came.
class FolderEnumeration
{
public:
    // Called before each read of the folder with the number of reads made so far (0
    // before the first, once the folder is open): the tests count and hold the reads here.
    // It may be called on another thread than the search's.
    using ReadHook = std::function<void(int readsBefore)>;

    explicit FolderEnumeration(const QString &folder, ReadHook hook = {});
    ~FolderEnumeration();
    FolderEnumeration(const FolderEnumeration &) = delete;
    FolderEnumeration &operator=(const FolderEnumeration &) = delete;

    const QString &folder() const { return m_folder; }
    // When the last read ended (or the folder was opened).
    std::chrono::steady_clock::time_point lastRead() const;

    // Reads once more: false once the end was reached.
    bool readMore();

    // Reads the folder to its end (or until cancelled) on a second thread, calling
    // collectNew here each time reads were kept since its last call, and once more at the
    // end. Reads here when no thread can be had.
    void readRestAlongside(const std::atomic<bool> &cancelled,
                           const std::function<void()> &collectNew);

    // The reads kept so far.
    qsizetype readsKept() const;

    // Gives found the entries of the reads kept from the read firstRead on that matcher
    // lists (as listFolder would); returns the number of reads kept, where the next call
    // starts. Only one thread collects; another may read meanwhile.
    qsizetype collect(qsizetype firstRead, const search::WildcardMatcher &matcher,
                      NameSorter &found);

private:
    // What one read gave, and for each of its entries (in order) whether it was already
    // found marked hidden or system, asked only of entries that matched.
    struct Read
    {
        std::unique_ptr<char[]> bytes;
        qsizetype filled = 0;
        std::vector<std::uint8_t> marks;
    };

    QString m_folder;
    ReadHook m_hook;
    search::FolderReader m_reader;
    // Guards the list of reads (a deque: a read kept never moves) and the state of the
    // reading, which a second thread may change while the reads are matched.
    mutable std::mutex m_mutex;
    std::condition_variable m_readKept;
    std::deque<Read> m_reads;
    bool m_atEnd = false;
    int m_readCount = 0;
    std::chrono::steady_clock::time_point m_lastRead;
};

// The entries of the enumeration that the request lists, in the list's order (sortNames):
// those already read, then the rest as the folder is read to its end. None once
// cancelled, which is looked at between two reads; the enumeration then stays where it
// was, for another search.
QStringList sortedMatches(FolderEnumeration &enumeration, const SearchRequest &request,
                          const std::atomic<bool> &cancelled);

// What BackgroundSearch runs by default: findEntries, except that a request that joins
// the reading under way (a text typed, SearchRequest::joinsReading) takes up the reading
// of its start folder that the search it cancelled was making, a moment before: what
// was read, then the rest.
class JoiningSearcher
{
public:
    explicit JoiningSearcher(FolderEnumeration::ReadHook hook = {});
    ~JoiningSearcher();

    // The entries as findEntries gives them; none once cancelled, which is looked at
    // between two reads of the folder.
    QStringList search(const SearchRequest &request, const std::atomic<bool> &cancelled);

private:
    FolderEnumeration::ReadHook m_hook;
    std::mutex m_mutex; // one search at a time
    // The reading of the last search, while the search that follows it may take it up.
    std::unique_ptr<FolderEnumeration> m_underWay;
};

} // namespace search
