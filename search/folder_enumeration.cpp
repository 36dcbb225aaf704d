#include "search/folder_enumeration.h"

#include "search/name_collation.h"
#include "search/wildcard_matcher.h"

#include <system_error>
#include <thread>

namespace search {

namespace {

// A reading whose last read is older than this is not taken up: the folder may have
// changed since. A search that follows a cancelled one takes it up within a few
// microseconds; this only keeps an old reading from being joined after a pause.
constexpr std::chrono::milliseconds kJoinWithin(1000);

enum Mark : std::uint8_t { Unknown = 0, Shown, Hidden };

// A folder read in this many reads (each some thousand entries) or fewer is read on the
// search's own thread.
constexpr int kReadsBeforeSecondThread = 2;

} // namespace

FolderEnumeration::FolderEnumeration(const QString &folder, ReadHook hook)
    : m_folder(folder), m_hook(std::move(hook)), m_reader(folder), m_atEnd(m_reader.atEnd()),
      m_lastRead(std::chrono::steady_clock::now())
{}

FolderEnumeration::~FolderEnumeration() = default;

std::chrono::steady_clock::time_point FolderEnumeration::lastRead() const
{
    const std::lock_guard lock(m_mutex);
    return m_lastRead;
}

qsizetype FolderEnumeration::readsKept() const
{
    const std::lock_guard lock(m_mutex);
    return qsizetype(m_reads.size());
}

bool FolderEnumeration::readMore()
{
    int readsBefore = 0;
    {
        const std::lock_guard lock(m_mutex);
        if (m_atEnd)
            return false;
        readsBefore = m_readCount++;
    }
    if (m_hook)
        m_hook(readsBefore);
    Read read;
    read.bytes.reset(new char[search::FolderReader::kReadSize]);
    read.filled = m_reader.read(read.bytes.get());
    {
        const std::lock_guard lock(m_mutex);
        m_lastRead = std::chrono::steady_clock::now();
        if (read.filled > 0)
            m_reads.push_back(std::move(read));
        else
            m_atEnd = true;
    }
    m_readKept.notify_one();
    return read.filled > 0;
}

void FolderEnumeration::readRestAlongside(const std::atomic<bool> &cancelled,
                                          const std::function<void()> &collectNew)
{
    std::atomic<bool> stop = false;
    bool readerDone = false; // guarded by m_mutex
    const auto readToEnd = [&] {
        while (!cancelled.load(std::memory_order_relaxed) && !stop.load() && readMore()) {
        }
        {
            const std::lock_guard lock(m_mutex);
            readerDone = true;
        }
        m_readKept.notify_one();
    };
    std::thread reader;
    try {
        reader = std::thread(readToEnd);
    } catch (const std::system_error &) {
        while (!cancelled.load(std::memory_order_relaxed) && readMore())
            collectNew();
        collectNew();
        return;
    }
    try {
        qsizetype seen = readsKept();
        for (bool done = false; !done;) {
            {
                std::unique_lock lock(m_mutex);
                m_readKept.wait(lock,
                                [&] { return readerDone || qsizetype(m_reads.size()) > seen; });
                done = readerDone;
                seen = qsizetype(m_reads.size());
            }
            collectNew();
        }
    } catch (...) {
        stop = true;
        reader.join();
        throw;
    }
    reader.join();
}

qsizetype FolderEnumeration::collect(qsizetype firstRead, const search::WildcardMatcher &matcher,
                                     NameSorter &found)
{
    // The reads to look at, taken under the lock: another thread may add reads meanwhile,
    // and a read kept never moves.
    std::vector<Read *> reads;
    {
        const std::lock_guard lock(m_mutex);
        for (qsizetype i = firstRead; i < qsizetype(m_reads.size()); ++i)
            reads.push_back(&m_reads[size_t(i)]);
    }
    QString decoded;
    for (Read *read : reads) {
        size_t index = 0;
        search::FolderReader::forEachEntry(
            read->bytes.get(), read->filled, [&](QByteArrayView name, unsigned char entryType) {
                const size_t entry = index++;
                if (!search::nameMatches(matcher, name, decoded))
                    return;
                if (read->marks.size() <= entry)
                    read->marks.resize(entry + 1, Unknown);
                std::uint8_t &mark = read->marks[entry];
                if (mark == Unknown)
                    mark = m_reader.isHiddenOrSystem(name.data(), entryType) ? Hidden : Shown;
                if (mark == Shown)
                    found.add(std::move(decoded));
            });
    }
    return firstRead + qsizetype(reads.size());
}

QStringList sortedMatches(FolderEnumeration &enumeration, const SearchRequest &request,
                          const std::atomic<bool> &cancelled)
{
    const search::WildcardMatcher matcher = searchMatcher(request);
    NameSorter found(request.locale);
    qsizetype collected = 0;
    const auto collectNew = [&] {
        collected = enumeration.collect(collected, matcher, found);
    };
    // What was read before this search began, then the first reads here: a folder of a
    // read or two needs no second thread.
    collectNew();
    for (int read = 0; read < kReadsBeforeSecondThread; ++read) {
        if (cancelled.load(std::memory_order_relaxed))
            return {}; // the reading stays, for the search that follows
        if (!enumeration.readMore())
            return found.take();
        collectNew();
    }
    // The rest read on a second thread while what came is matched and keyed here.
    if (cancelled.load(std::memory_order_relaxed))
        return {};
    enumeration.readRestAlongside(cancelled, collectNew);
    if (cancelled.load(std::memory_order_relaxed))
        return {};
    return found.take();
}

JoiningSearcher::JoiningSearcher(FolderEnumeration::ReadHook hook) : m_hook(std::move(hook)) {}

JoiningSearcher::~JoiningSearcher() = default;

QStringList JoiningSearcher::search(const SearchRequest &request,
                                    const std::atomic<bool> &cancelled)
{
    const std::lock_guard lock(m_mutex);
    const QString folder = entryPath(request.startFolder, QString());
    const bool takeUp = request.joinsReading && m_underWay && m_underWay->folder() == folder &&
                        std::chrono::steady_clock::now() - m_underWay->lastRead() < kJoinWithin;
    if (!takeUp)
        m_underWay = std::make_unique<FolderEnumeration>(folder, m_hook);
    FolderEnumeration &enumeration = *m_underWay;

    QStringList names = sortedMatches(enumeration, request, cancelled);
    // Cancelled, the reading stays, ended or not, for the text that cancelled this search
    // (typed while the folder was read); once this result is given, the next text reads
    // the folder again.
    if (cancelled.load(std::memory_order_relaxed))
        return {};
    m_underWay.reset();
    return names;
}

} // namespace search
