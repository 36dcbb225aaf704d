#include "search/folder_enumeration.h"

#include "search/name_collation.h"
#include "search/wildcard_matcher.h"

namespace search {

namespace {

// A reading whose last read is older than this is not taken up: the folder may have
// changed since. A search that follows a cancelled one takes it up within a few
// microseconds; this only keeps an old reading from being joined after a pause.
constexpr std::chrono::milliseconds kJoinWithin(1000);

enum Mark : std::uint8_t { Unknown = 0, Shown, Hidden };

} // namespace

FolderEnumeration::FolderEnumeration(const QString &folder, ReadHook hook)
    : m_folder(folder), m_hook(std::move(hook)), m_reader(folder),
      m_lastRead(std::chrono::steady_clock::now())
{}

FolderEnumeration::~FolderEnumeration() = default;

bool FolderEnumeration::readMore()
{
    if (m_reader.atEnd())
        return false;
    if (m_hook)
        m_hook(m_readCount);
    ++m_readCount;
    Read read;
    read.bytes.reset(new char[search::FolderReader::kReadSize]);
    read.filled = m_reader.read(read.bytes.get());
    m_lastRead = std::chrono::steady_clock::now();
    if (read.filled <= 0)
        return false;
    m_reads.push_back(std::move(read));
    return true;
}

qsizetype FolderEnumeration::collect(qsizetype firstRead, const search::WildcardMatcher &matcher,
                                     QStringList &names)
{
    QString decoded;
    for (auto read = m_reads.begin() + firstRead; read != m_reads.end(); ++read) {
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
                    names.append(std::move(decoded));
            });
    }
    return readsKept();
}

QStringList matchingEntries(FolderEnumeration &enumeration, const SearchRequest &request,
                            const std::atomic<bool> &cancelled)
{
    const search::WildcardMatcher matcher = searchMatcher(request);
    QStringList names;
    qsizetype collected = 0;
    for (;;) {
        // What was read before this search began, then each read as it comes.
        collected = enumeration.collect(collected, matcher, names);
        if (cancelled.load(std::memory_order_relaxed))
            return {}; // the reading stays, for the search that follows
        if (!enumeration.readMore())
            return names;
    }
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

    QStringList names = matchingEntries(enumeration, request, cancelled);
    // Cancelled, the reading stays, ended or not, for the text that cancelled this search
    // (typed while the folder was read); once this result is given, the next text reads
    // the folder again.
    if (cancelled.load(std::memory_order_relaxed))
        return {};
    sortNames(names, request.locale);
    if (!cancelled.load(std::memory_order_relaxed))
        m_underWay.reset();
    return names;
}

} // namespace search
