#include "platform/resident_code.h"

#include <QFile>

#include <cerrno>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

// statfs() f_type of the file systems whose pages come from a server or a daemon.
constexpr quint32 kNfsMagic = 0x6969;
constexpr quint32 kSmbMagic = 0x517b;
constexpr quint32 kCifsMagic = 0xff534d42;
constexpr quint32 kSmb2Magic = 0xfe534d42;
constexpr quint32 kFuseMagic = 0x65735546;
constexpr quint32 kNinePMagic = 0x01021997;
constexpr quint32 kCephMagic = 0x00c36400;
constexpr quint32 kAfsMagic = 0x5346414f;
constexpr quint32 kKafsMagic = 0x6b414653;
constexpr quint32 kCodaMagic = 0x73757245;
constexpr quint32 kNcpMagic = 0x564c;

// The next field of a maps line, separated by one or more spaces; moves line past it.
QByteArrayView nextField(QByteArrayView &line)
{
    qsizetype begin = 0;
    while (begin < line.size() && line.at(begin) == ' ')
        ++begin;
    qsizetype end = begin;
    while (end < line.size() && line.at(end) != ' ')
        ++end;
    const QByteArrayView field = line.sliced(begin, end - begin);
    line = line.sliced(end);
    return field;
}

std::optional<quint64> hexNumber(QByteArrayView text)
{
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 16);
    if (!ok || text.isEmpty())
        return std::nullopt;
    return value;
}

// A page size the arithmetic below may rely on.
quintptr pageSize()
{
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? quintptr(size) : 4096;
}

// Reads the mapping in, page by page, as far as its file goes: a page past the file's
// end would raise SIGBUS. Asks for read-ahead first so that the reads come in large
// requests rather than one page at a time.
void readIn(const CodeMapping &mapping)
{
    ::madvise(reinterpret_cast<void *>(mapping.start), mapping.end - mapping.start, MADV_WILLNEED);
    struct stat status;
    if (::stat(mapping.path.constData(), &status) != 0 ||
        quint64(status.st_dev) != mapping.device || quint64(status.st_ino) != mapping.inode) {
        return; // replaced on the server since it was mapped: how far it goes is unknown
    }
    if (quint64(status.st_size) <= mapping.offset)
        return;
    const quint64 inFile = quint64(status.st_size) - mapping.offset;
    const quintptr end =
        inFile < mapping.end - mapping.start ? mapping.start + quintptr(inFile) : mapping.end;
    const quintptr page = pageSize();
    // Volatile reads: the compiler may leave none of them out.
    for (quintptr address = mapping.start; address < end; address += page)
        (void)*reinterpret_cast<const volatile unsigned char *>(address);
}

// Raises this process's limit of locked memory to the most it may have: the soft limit
// of an ordinary user is often below its hard limit.
void raiseLockLimit()
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_MEMLOCK, &limit) == 0 && limit.rlim_cur != limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_MEMLOCK, &limit);
    }
}

bool onNetworkFileSystem(const char *path)
{
    struct statfs status;
    return ::statfs(path, &status) == 0 && isNetworkFileSystem(qint64(status.f_type));
}

} // namespace

std::optional<CodeMapping> parseMapsLine(QByteArrayView line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    CodeMapping mapping;
    const QByteArrayView range = nextField(line);
    const QByteArrayView permissions = nextField(line);
    const QByteArrayView offset = nextField(line);
    const QByteArrayView device = nextField(line);
    const QByteArrayView inode = nextField(line);

    const qsizetype dash = range.indexOf('-');
    const qsizetype colon = device.indexOf(':');
    if (dash < 0 || colon < 0 || permissions.size() != 4)
        return std::nullopt;
    const std::optional<quint64> start = hexNumber(range.first(dash));
    const std::optional<quint64> end = hexNumber(range.sliced(dash + 1));
    const std::optional<quint64> fileOffset = hexNumber(offset);
    const std::optional<quint64> major = hexNumber(device.first(colon));
    const std::optional<quint64> minor = hexNumber(device.sliced(colon + 1));
    bool inodeOk = false;
    const quint64 inodeNumber = inode.toULongLong(&inodeOk, 10);
    if (!start || !end || !fileOffset || !major || !minor || !inodeOk || *end < *start)
        return std::nullopt;

    mapping.start = quintptr(*start);
    mapping.end = quintptr(*end);
    mapping.readable = permissions.at(0) == 'r';
    mapping.offset = *fileOffset;
    mapping.device = ::makedev(unsigned(*major), unsigned(*minor));
    mapping.inode = inodeNumber;
    // The path is the rest of the line after the spaces that align it; it may hold spaces.
    qsizetype begin = 0;
    while (begin < line.size() && line.at(begin) == ' ')
        ++begin;
    mapping.path = line.sliced(begin).toByteArray();
    return mapping;
}

QList<CodeMapping> currentMappings()
{
    QList<CodeMapping> mappings;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return mappings;
    // /proc files are read to their end in one go: their size is not known beforehand.
    const QByteArray text = maps.readAll();
    for (const QByteArray &line : text.split('\n')) {
        if (const std::optional<CodeMapping> mapping = parseMapsLine(line))
            mappings.append(*mapping);
    }
    return mappings;
}

bool isNetworkFileSystem(qint64 magic)
{
    // f_type is a signed word; CIFS's number has its top bit set where words are 32 bits.
    switch (quint32(magic)) {
    case kNfsMagic:
    case kSmbMagic:
    case kCifsMagic:
    case kSmb2Magic:
    case kFuseMagic:
    case kNinePMagic:
    case kCephMagic:
    case kAfsMagic:
    case kKafsMagic:
    case kCodaMagic:
    case kNcpMagic:
        return true;
    default:
        return false;
    }
}

QList<CodeMapping> mappingsToKeep(const QList<CodeMapping> &mappings,
                                  const QSet<quint64> &networkDevices)
{
    QList<CodeMapping> kept;
    for (const CodeMapping &mapping : mappings) {
        if (mapping.readable && mapping.fileBacked() && mapping.end > mapping.start &&
            networkDevices.contains(mapping.device)) {
            kept.append(mapping);
        }
    }
    return kept;
}

void keepResident(const QList<CodeMapping> &mappings, CodeResidency &residency)
{
    raiseLockLimit();
    for (const CodeMapping &mapping : mappings) {
        const qint64 size = qint64(mapping.end - mapping.start);
        if (::mlock(reinterpret_cast<const void *>(mapping.start), size_t(size)) == 0) {
            ++residency.lockedMappings;
            residency.lockedBytes += size;
            continue;
        }
        if (residency.lockError == 0)
            residency.lockError = errno;
        readIn(mapping);
        ++residency.prefaultedMappings;
        residency.prefaultedBytes += size;
    }
}

// Only the mappings read from the network are locked, each with mlock(), rather than the
// whole process with mlockall(MCL_CURRENT): that would pin the heap, the stacks and every
// system library read from the local disk, tens of MiB that never go away with a server,
// and count all of it against RLIMIT_MEMLOCK, which is 8 MiB (64 KiB on older systems)
// for an ordinary user: it would fail where the executable's own few MiB fit. Nor
// MCL_FUTURE: it would make later allocations fail once the limit is reached.
CodeResidency keepProgramCodeResident()
{
    CodeResidency residency;
    struct stat executable;
    if (!onNetworkFileSystem("/proc/self/exe") || ::stat("/proc/self/exe", &executable) != 0)
        return residency;
    residency.onNetwork = true;

    const QList<CodeMapping> mappings = currentMappings();
    // The executable's device, and the device of every other file mapped from the network
    // (a library carried beside the executable on the same server, or on another share).
    QSet<quint64> networkDevices{quint64(executable.st_dev)};
    QSet<quint64> localDevices;
    for (const CodeMapping &mapping : mappings) {
        if (!mapping.fileBacked() || networkDevices.contains(mapping.device) ||
            localDevices.contains(mapping.device)) {
            continue;
        }
        if (onNetworkFileSystem(mapping.path.constData()))
            networkDevices.insert(mapping.device);
        else
            localDevices.insert(mapping.device);
    }
    keepResident(mappingsToKeep(mappings, networkDevices), residency);
    return residency;
}

} // namespace platform
