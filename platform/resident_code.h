#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>

#include <optional>

// Keeping the program's own code in memory when it is run from a network file system (a
// portable copy on the practice's file server, an SMB share mounted through FUSE). The
// kernel reads the pages of a mapped executable from its file when it needs them, and
// drops them again when memory is short; once the server stops answering, the next such
// read fails and the process dies of SIGBUS, whatever it was doing. Locking the pages
// read from the server before the first window keeps every one of them in memory.
//
// Linux only: a Windows backend would replace keepProgramCodeResident() as a whole.
namespace platform {

// One line of /proc/self/maps.
struct CodeMapping
{
    quintptr start = 0;
    quintptr end = 0;
    bool readable = false;
    quint64 offset = 0; // in the file
    quint64 device = 0; // the file's device, as stat() gives it
    quint64 inode = 0;  // 0: anonymous memory
    QByteArray path;    // the file's path; empty, or a bracketed name, for anonymous memory

    bool fileBacked() const { return inode != 0 && path.startsWith('/'); }
};

std::optional<CodeMapping> parseMapsLine(QByteArrayView line);
// The mappings of this process now; empty when /proc/self/maps cannot be read.
QList<CodeMapping> currentMappings();

// Whether a file system of that statfs() magic number answers through a network or a
// user-space daemon: NFS, SMB and CIFS, FUSE, and the few other network file systems.
bool isNetworkFileSystem(qint64 magic);

// The mappings to keep in memory: the readable ones backed by a file on one of the
// devices given. Unreadable mappings are the holes the loader leaves between a library's
// segments; nothing ever reads them.
QList<CodeMapping> mappingsToKeep(const QList<CodeMapping> &mappings,
                                  const QSet<quint64> &networkDevices);

struct CodeResidency
{
    bool onNetwork = false; // the executable lives on a network or FUSE file system
    int lockedMappings = 0;
    qint64 lockedBytes = 0;
    // Mappings that could not be locked and were only read in: they are in memory now
    // but the kernel may drop them again.
    int prefaultedMappings = 0;
    qint64 prefaultedBytes = 0;
    int lockError = 0; // errno of the first lock refused
};

// Locks the mappings in memory; each one the kernel refuses to lock (the limit of locked
// memory of an ordinary user, RLIMIT_MEMLOCK) is read in page by page instead. Adds what
// was done to residency.
void keepResident(const QList<CodeMapping> &mappings, CodeResidency &residency);

// When this process's executable lives on a network or FUSE file system, keeps the
// mappings of every file read from such a file system (the executable, and the libraries
// and plugins a portable copy carries beside it) in memory; otherwise does nothing.
// Call it once the libraries that the first window needs are loaded.
CodeResidency keepProgramCodeResident();

} // namespace platform
