/*
 * Lists a folder straight from the kernel with open() and getdents64(), matches the raw entry
 * names against a wildcard pattern and drops entries marked hidden or system. FolderReader opens
 * the folder once and fills caller buffers with raw entries until the end or an error; listFolder
 * drives it and decodes a name only when the matcher needs the decoded text or the name matched.
 * Each open and read is wrapped in a FolderReadUnderWay, so folderReadWaiting() can report how
 * long blocking calls have been waiting. Open and read failures are counted process-wide.
 */
#include "search/folder_listing.h"

#include "platform/dos_attributes.h"
#include "platform/native_names.h"
#include "search/wildcard_matcher.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace search {

namespace {

using Clock = std::chrono::steady_clock;

// The reads under way, and when the first of them began.
std::mutex readsMutex;
int readsUnderWay = 0;
Clock::time_point readsSince;

} // namespace

std::chrono::milliseconds folderReadWaiting()
{
    const std::lock_guard lock(readsMutex);
    // Zero while no call blocks; otherwise the time since the count last rose from zero. For
    // example, reads starting at 0 ms and 50 ms still give 120 ms at 120 ms, even after the first
    // has ended.
    if (readsUnderWay == 0)
        return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - readsSince);
}

namespace {

std::atomic<quint64> readFailures{0};

void countFolderReadFailure()
{
    readFailures.fetch_add(1);
}

} // namespace

quint64 folderReadFailures()
{
    return readFailures.load();
}

FolderReadUnderWay::FolderReadUnderWay()
{
    const std::lock_guard lock(readsMutex);
    // Only the step from zero sets the start, so overlapping reads keep the earliest time.
    if (readsUnderWay++ == 0)
        readsSince = Clock::now();
}

FolderReadUnderWay::~FolderReadUnderWay()
{
    const std::lock_guard lock(readsMutex);
    --readsUnderWay;
}

FolderReader::FolderReader(const QString &folder)
{
    const QByteArray path = platform::encodePath(folder);
    if (!path.isEmpty()) {
        const FolderReadUnderWay reading;
        m_fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    // An empty encoded path is never opened and is not counted as a failure. The reader is simply
    // at its end.
    if (m_fd < 0) {
        if (!path.isEmpty())
            countFolderReadFailure();
        m_atEnd = true;
        return;
    }
    // Only the names asked are looked at: a search pays for what it finds, not for the
    // folder.
    m_dosAttributes = std::make_unique<platform::DosAttributeReader>(m_fd);
}

FolderReader::~FolderReader()
{
    // The attribute reader was built on m_fd, so it goes before the descriptor is closed.
    m_dosAttributes.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

qsizetype FolderReader::read(char *buffer)
{
    if (m_atEnd)
        return 0;
    for (;;) {
        ssize_t filled = 0;
        int error = 0;
        {
            const FolderReadUnderWay reading;
            filled = ::getdents64(m_fd, buffer, size_t(kReadSize));
            error = filled < 0 ? errno : 0;
        }
        // A call interrupted by a signal is retried, so the signal is not taken for the folder's
        // end.
        if (error == EINTR)
            continue;
        if (filled > 0)
            return qsizetype(filled);
        if (error != 0)
            countFolderReadFailure();
        m_atEnd = true; // the end, or an error: what came so far stays
        return 0;
    }
}

qsizetype FolderReader::nameLength(const dirent64 *entry)
{
    // The name is bounded by its record length, so a name with no terminator inside its record is
    // not read past.
    const size_t maxLength = entry->d_reclen - offsetof(dirent64, d_name);
    return qsizetype(::strnlen(entry->d_name, maxLength));
}

bool FolderReader::isHiddenOrSystem(const char *name, unsigned char entryType)
{
    return m_dosAttributes && m_dosAttributes->isHiddenOrSystem(name, entryType);
}

bool nameMatches(const WildcardMatcher &matcher, QByteArrayView name, QString &decoded)
{
    // Decoded is filled whenever the answer is true, so the caller can move it into the list
    // without decoding again.
    switch (matcher.matchesBytes(name)) {
    case WildcardMatcher::ByteAnswer::NoMatch:
        return false;
    case WildcardMatcher::ByteAnswer::Match:
        decoded = platform::decodeFileName(name);
        return true;
    case WildcardMatcher::ByteAnswer::Undecided:
        decoded = platform::decodeFileName(name);
        return matcher.matches(decoded);
    }
    return false;
}

QStringList listFolder(const QString &folder, const WildcardMatcher &matcher,
                       const std::atomic<bool> *cancelled)
{
    QStringList names;
    FolderReader reader(folder);
    if (reader.atEnd())
        return names;
    const std::unique_ptr<char[]> buffer(new char[FolderReader::kReadSize]);
    QString decoded;
    for (;;) {
        // Cancellation is looked at between reads. A cancelled listing gives no names rather than
        // part of them.
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return {};
        const qsizetype filled = reader.read(buffer.get());
        if (filled <= 0)
            break;
        FolderReader::forEachEntry(buffer.get(), filled,
                                   [&](QByteArrayView name, unsigned char entryType) {
                                       if (nameMatches(matcher, name, decoded) &&
                                           !reader.isHiddenOrSystem(name.data(), entryType))
                                           names.append(std::move(decoded));
                                   });
    }
    return names;
}

QStringList listFolder(const QString &folder, QStringView pattern)
{
    return listFolder(folder, WildcardMatcher(pattern));
}

} // namespace search
