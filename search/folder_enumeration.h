#pragma once

#include "search/folder_listing.h"
#include "search/folder_search.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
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
class FolderEnumeration
{
public:
    // Called before each read of the folder with the number of reads made so far (0
    // before the first, once the folder is open): the tests count and hold the reads here.
    using ReadHook = std::function<void(int readsBefore)>;

    explicit FolderEnumeration(const QString &folder, ReadHook hook = {});
    ~FolderEnumeration();
    FolderEnumeration(const FolderEnumeration &) = delete;
    FolderEnumeration &operator=(const FolderEnumeration &) = delete;

    const QString &folder() const { return m_folder; }
    bool atEnd() const { return m_reader.atEnd(); }
    // When the last read ended (or the folder was opened).
    std::chrono::steady_clock::time_point lastRead() const { return m_lastRead; }

    // Reads once more: false once the end was reached.
    bool readMore();

    // The reads kept so far.
    qsizetype readsKept() const { return qsizetype(m_reads.size()); }

    // Appends to names the entries of the reads kept from the read firstRead on that
    // matcher lists (as listFolder would); returns the number of reads kept, where the
    // next call starts.
    qsizetype collect(qsizetype firstRead, const search::WildcardMatcher &matcher,
                      QStringList &names);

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
    std::vector<Read> m_reads;
    int m_readCount = 0;
    std::chrono::steady_clock::time_point m_lastRead;
};

// The entries of the enumeration that the request lists, unsorted: those already read,
// then the rest as the folder is read to its end. None once cancelled, which is looked at
// between two reads; the enumeration then stays where it was, for another search.
QStringList matchingEntries(FolderEnumeration &enumeration, const SearchRequest &request,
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
