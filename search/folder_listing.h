#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>

#include <dirent.h>

namespace platform {
class DosAttributeReader;
}

namespace search {

class WildcardMatcher;

// The names of the entries directly inside folder (never those of its sub-folders) that
// match the pattern, in the order the system gives them: folders, plain files and
// anything else alike. Left out: "." and "..", the hidden entries of Linux, whose names
// begin with ".", and, on the file systems that keep Windows' attributes (NTFS, FAT, SMB
// shares), the entries marked hidden or system (see DosAttributeReader). Names are
// decoded with decodeFileName, so each one encodes back to its entry.
//
// A folder that is missing, not a folder, or unreadable gives no names and no error; a
// read error part way through keeps the names gathered so far.
//
// cancelled, when given, is looked at between two reads of the folder: once it is true
// the listing stops and gives no names (on a slow share, a search the user has already
// typed past).
QStringList listFolder(const QString &folder, const WildcardMatcher &matcher,
                       const std::atomic<bool> *cancelled = nullptr);
QStringList listFolder(const QString &folder, QStringView pattern);

// How long the read of a folder under way has waited for the system's answer; zero when
// none waits. A file server that no longer answers keeps it waiting.
std::chrono::milliseconds folderReadWaiting();

// How many openings and reads of folders by a FolderReader failed in this process so far:
// a search that ends after its folder kept it waiting tells by this whether it ended for
// lack of an answer rather than at the folder's end.
quint64 folderReadFailures();

// Marks a read of a folder under way, for folderReadWaiting, for its lifetime.
class FolderReadUnderWay
{
public:
    FolderReadUnderWay();
    ~FolderReadUnderWay();
    FolderReadUnderWay(const FolderReadUnderWay &) = delete;
    FolderReadUnderWay &operator=(const FolderReadUnderWay &) = delete;
};

// One folder read in steps, one read of the system (one round trip to a file server) at a
// time, for a listing that can stop between two reads and go on later. It gives what
// listFolder looks at: every entry but "." and ".." and the hidden entries of Linux, raw,
// in the system's order; listFolder is made of it.
class FolderReader
{
public:
    // The room one read fills at most. One read takes a few hundred entries: the cost of
    // a large folder is then the kernel's own work, not the number of system calls.
    static constexpr qsizetype kReadSize = 64 * 1024;

    // Opens the folder; a folder that cannot be opened reads as empty.
    explicit FolderReader(const QString &folder);
    ~FolderReader();
    FolderReader(const FolderReader &) = delete;
    FolderReader &operator=(const FolderReader &) = delete;

    // Reads the next entries of the folder into buffer (kReadSize bytes): the bytes filled,
    // to be walked with forEachEntry; 0 once the end was reached, or a read failed (what
    // came before stays).
    qsizetype read(char *buffer);

    bool atEnd() const { return m_atEnd; }

    // Gives take(name, entryType) each entry of what read() filled, in order: the name's
    // bytes, which end with a zero byte, and its d_type.
    template<typename Take>
    static void forEachEntry(const char *buffer, qsizetype filled, Take take)
    {
        for (qsizetype offset = 0; offset < filled;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer + offset);
            offset += entry->d_reclen;
            if (entry->d_name[0] == '.') // hidden, "." and ".." alike
                continue;
            take(QByteArrayView(entry->d_name, nameLength(entry)), entry->d_type);
        }
    }

    // Whether the entry name (its bytes, zero-terminated) is marked hidden or system on a
    // file system that keeps Windows' attributes (see DosAttributeReader).
    bool isHiddenOrSystem(const char *name, unsigned char entryType);

private:
    static qsizetype nameLength(const dirent64 *entry);

    int m_fd = -1;
    bool m_atEnd = false;
    std::unique_ptr<platform::DosAttributeReader> m_dosAttributes;
};

// Whether name matches, as listFolder matches: from its bytes where they decide, else as
// text. decoded receives the name as text when it matches.
bool nameMatches(const WildcardMatcher &matcher, QByteArrayView name, QString &decoded);

} // namespace search
