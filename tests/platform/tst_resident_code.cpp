// Keeping the program's code in memory: which file systems count as the network's, how
// the lines of /proc/self/maps are read, which mappings are kept, and the real locking
// and reading in, checked on this test program's own executable.
#include "platform/resident_code.h"
#include "tests/support/unprivileged.h"

#include <QFile>
#include <QTest>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using platform::CodeMapping;

namespace {

// The readable mappings of this test program's own executable.
QList<CodeMapping> executableMappings()
{
    // encodeName turns the link target into the same bytes that maps lines carry, so the two can
    // be compared as byte arrays.
    const QByteArray executable = QFile::encodeName(QFile::symLinkTarget(u"/proc/self/exe"_qs));
    QList<CodeMapping> mappings;
    for (const CodeMapping &mapping : platform::currentMappings()) {
        // Unreadable mappings such as the loader's holes are skipped. The executable still usually
        // contributes several mappings.
        if (mapping.readable && mapping.path == executable)
            mappings.append(mapping);
    }
    return mappings;
}

// The kB of the mapping at start that smaps says are locked; -1 when it is not listed.
qint64 lockedKiB(quintptr start)
{
    // smaps starts each mapping with a header in the same form as a maps line, followed by its
    // fields. A successful parseMapsLine therefore marks the start of the next mapping.
    QFile smaps(u"/proc/self/smaps"_qs);
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    bool inMapping = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        if (const std::optional<CodeMapping> mapping = platform::parseMapsLine(line)) {
            // This is reset on every header, so a Locked: line is taken only while inside the
            // mapping that begins at start.
            inMapping = mapping->start == start;
            continue;
        }
        if (inMapping && line.startsWith("Locked:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong();
    }
    // The result is also -1 when no header matched start or the mapping had no Locked: field.
    return -1;
}

// Whether every page of the mapping is in memory.
bool resident(const CodeMapping &mapping)
{
    // mincore fills one byte per page, so the vector holds the size rounded up to whole pages. For
    // example, 0x2000 bytes with 4096-byte pages gives 2 entries, and 0x2001 bytes would give 3.
    const long page = ::sysconf(_SC_PAGESIZE);
    const size_t size = mapping.end - mapping.start;
    std::vector<unsigned char> pages((size + size_t(page) - 1) / size_t(page));
    // A failing mincore, for instance on a start that is not page-aligned, counts as not resident.
    if (::mincore(reinterpret_cast<void *>(mapping.start), size, pages.data()) != 0)
        return false;
    for (const unsigned char state : pages) {
        // Only the lowest bit of each entry reports residency, so the other bits are masked off.
        if ((state & 1) == 0)
            return false;
    }
    return true;
}

// Builds a fake two-page mapping from 0x1000 to 0x3000. Only a path starting with / gets a nonzero
// inode, which mirrors how maps shows pseudo and anonymous mappings.
CodeMapping mapping(quint64 device, const QByteArray &path, bool readable = true)
{
    CodeMapping result;
    result.start = 0x1000;
    result.end = 0x3000;
    result.readable = readable;
    result.device = device;
    result.inode = path.startsWith('/') ? 12 : 0;
    result.path = path;
    return result;
}

} // namespace

class TstResidentCode : public QObject
{
    Q_OBJECT

private slots:
    void networkFileSystems_data();
    void networkFileSystems();
    void mapsLines_data();
    void mapsLines();
    void mappingsKept_data();
    void mappingsKept();

    void lockedWhenAllowed();
    void readInWhenLockingIsRefused();
    void nothingDoneFromLocalDisk();
};

// Each row pairs a statfs f_type value, named by the row, with whether it counts as a network file
// system. FUSE counts as a whole because the remote mounts named in its row run over it, while the
// local kinds must not count.
void TstResidentCode::networkFileSystems_data()
{
    QTest::addColumn<qint64>("magic");
    QTest::addColumn<bool>("network");
    QTest::newRow("NFS") << qint64(0x6969) << true;
    QTest::newRow("SMB") << qint64(0x517b) << true;
    QTest::newRow("CIFS") << qint64(0xff534d42) << true;
    // f_type is a signed 32-bit word on 32-bit systems.
    QTest::newRow("CIFS, sign-extended") << qint64(qint32(0xff534d42)) << true;
    QTest::newRow("SMB2") << qint64(0xfe534d42) << true;
    QTest::newRow("FUSE (smbnetfs, sshfs, gvfs)") << qint64(0x65735546) << true;
    QTest::newRow("9P") << qint64(0x01021997) << true;
    QTest::newRow("Ceph") << qint64(0x00c36400) << true;
    QTest::newRow("ext4") << qint64(0xef53) << false;
    QTest::newRow("tmpfs") << qint64(0x01021994) << false;
    QTest::newRow("btrfs") << qint64(0x9123683e) << false;
    QTest::newRow("xfs") << qint64(0x58465342) << false;
    QTest::newRow("overlay") << qint64(0x794c7630) << false;
    QTest::newRow("squashfs") << qint64(0x73717368) << false;
    QTest::newRow("ntfs3") << qint64(0x7366746e) << false;
}

// The value is taken as qint64, so both the unsigned and the sign-extended CIFS values reach the
// function and must both match.
void TstResidentCode::networkFileSystems()
{
    QFETCH(qint64, magic);
    QFETCH(bool, network);
    QCOMPARE(platform::isNetworkFileSystem(magic), network);
}

// The expected fields of one maps line. The range and offset are hexadecimal, readable comes from
// the first permission letter, the device is built with makedev from hexadecimal major:minor, and
// the path is everything after the inode.
void TstResidentCode::mapsLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint64>("start");
    QTest::addColumn<quint64>("end");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<quint64>("offset");
    QTest::addColumn<quint64>("device");
    QTest::addColumn<quint64>("inode");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("fileBacked");

    // The field 00:2f gives makedev(0, 0x2f). The padding before the path and the trailing newline
    // are not part of the path.
    QTest::newRow("executable's code")
        << QByteArray("55d0c8a00000-55d0c8b21000 r-xp 00034000 00:2f 1234567    "
                      "/mnt/cabinet/Palvoric/palvoric\n")
        << true << quint64(0x55d0c8a00000) << quint64(0x55d0c8b21000) << true << quint64(0x34000)
        << quint64(::makedev(0, 0x2f)) << quint64(1234567)
        << QByteArray("/mnt/cabinet/Palvoric/palvoric") << true;
    // Runs of spaces inside the path are kept as they are, so the path can't simply be split on
    // whitespace.
    QTest::newRow("spaces in the path")
        << QByteArray("7f00-8f00 r--p 00000000 fd:01 42 /mnt/Dossiers  patients/lib Qt.so") << true
        << quint64(0x7f00) << quint64(0x8f00) << true << quint64(0) << quint64(::makedev(0xfd, 1))
        << quint64(42) << QByteArray("/mnt/Dossiers  patients/lib Qt.so") << true;
    // The kernel's " (deleted)" suffix stays part of the parsed path.
    QTest::newRow("replaced since mapped")
        << QByteArray("1000-2000 r-xp 00001000 00:30 77 /mnt/share/palvoric (deleted)") << true
        << quint64(0x1000) << quint64(0x2000) << true << quint64(0x1000)
        << quint64(::makedev(0, 0x30)) << quint64(77) << QByteArray("/mnt/share/palvoric (deleted)")
        << true;
    // The permissions ---p mean mapped but unreadable, so readable is false while the other fields
    // are still parsed.
    QTest::newRow("loader's hole")
        << QByteArray("7f01000-7f02000 ---p 0001c000 00:2f 99 /mnt/share/libfoo.so") << true
        << quint64(0x7f01000) << quint64(0x7f02000) << false << quint64(0x1c000)
        << quint64(::makedev(0, 0x2f)) << quint64(99) << QByteArray("/mnt/share/libfoo.so") << true;
    // [heap] has device 00:00 and inode 0, so it is not file-backed even though it has a path.
    QTest::newRow("heap") << QByteArray("5600-5700 rw-p 00000000 00:00 0          [heap]") << true
                          << quint64(0x5600) << quint64(0x5700) << true << quint64(0) << quint64(0)
                          << quint64(0) << QByteArray("[heap]") << false;
    QTest::newRow("anonymous") << QByteArray("7f00-7f10 rw-p 00000000 00:00 0") << true
                               << quint64(0x7f00) << quint64(0x7f10) << true << quint64(0)
                               << quint64(0) << quint64(0) << QByteArray() << false;
    // A major number above ff is read in full, so 103:05 gives makedev(0x103, 5).
    QTest::newRow("large device numbers")
        << QByteArray("1000-2000 r--p 00000000 103:05 8 /lib/x") << true << quint64(0x1000)
        << quint64(0x2000) << true << quint64(0) << quint64(::makedev(0x103, 5)) << quint64(8)
        << QByteArray("/lib/x") << true;

    // A rejected line yields no mapping at all, and its zero columns are never fetched.
    const auto invalid = [](const char *name, const QByteArray &line) {
        QTest::newRow(name) << line << false << quint64(0) << quint64(0) << false << quint64(0)
                            << quint64(0) << quint64(0) << QByteArray() << false;
    };
    invalid("empty", QByteArray());
    invalid("no range", QByteArray("r-xp 00000000 00:2f 12 /x"));
    // A range whose end lies below its start is rejected, not swapped.
    invalid("end before start", QByteArray("2000-1000 r-xp 00000000 00:2f 12 /x"));
    invalid("not hexadecimal", QByteArray("10g0-2000 r-xp 00000000 00:2f 12 /x"));
    invalid("no device", QByteArray("1000-2000 r-xp 00000000 12 /x"));
    invalid("inode not a number", QByteArray("1000-2000 r-xp 00000000 00:2f x12 /x"));
}

void TstResidentCode::mapsLines()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, valid);
    const std::optional<CodeMapping> mapping = platform::parseMapsLine(line);
    QCOMPARE(mapping.has_value(), valid);
    // The remaining columns are fetched only for valid rows.
    if (!valid)
        return;
    QFETCH(quint64, start);
    QFETCH(quint64, end);
    QFETCH(bool, readable);
    QFETCH(quint64, offset);
    QFETCH(quint64, device);
    QFETCH(quint64, inode);
    QFETCH(QByteArray, path);
    QFETCH(bool, fileBacked);
    QCOMPARE(quint64(mapping->start), start);
    QCOMPARE(quint64(mapping->end), end);
    QCOMPARE(mapping->readable, readable);
    QCOMPARE(mapping->offset, offset);
    QCOMPARE(mapping->device, device);
    QCOMPARE(mapping->inode, inode);
    QCOMPARE(mapping->path, path);
    QCOMPARE(mapping->fileBacked(), fileBacked);
}

// Each kept list gives the indexes into the input, in order, of the mappings that mappingsToKeep
// must return for the given set of network devices.
void TstResidentCode::mappingsKept_data()
{
    const quint64 share = ::makedev(0, 0x2f);
    const quint64 otherShare = ::makedev(0, 0x31);
    const quint64 disk = ::makedev(0xfd, 1);

    QTest::addColumn<QList<CodeMapping>>("mappings");
    QTest::addColumn<QSet<quint64>>("networkDevices");
    QTest::addColumn<QList<int>>("kept");

    // Across the rows, only readable, file-backed mappings on a listed device are kept, in input
    // order. The hole (2), [heap] (5), anonymous memory (6) and [stack] (7) never are, even when
    // their device is listed.
    const QList<CodeMapping> program{
        mapping(share, "/mnt/share/palvoric"),                      // 0: its headers
        mapping(share, "/mnt/share/palvoric"),                      // 1: its code
        mapping(share, "/mnt/share/palvoric", false),               // 2: a hole
        mapping(disk, "/usr/lib/x86_64-linux-gnu/libQt6Core.so.6"), // 3
        mapping(otherShare, "/mnt/other/libQt6Widgets.so.6"),       // 4
        mapping(0, "[heap]"),                                       // 5
        mapping(0, QByteArray()),                                   // 6: anonymous
        mapping(share, "[stack]"),                                  // 7: not a file
    };
    QTest::newRow("executable's share") << program << QSet<quint64>{share} << QList<int>{0, 1};
    QTest::newRow("and a library's share")
        << program << QSet<quint64>{share, otherShare} << QList<int>{0, 1, 4};
    QTest::newRow("nothing on the network") << program << QSet<quint64>{} << QList<int>{};
    QTest::newRow("anonymous memory's device never counts")
        << program << QSet<quint64>{0} << QList<int>{};
    // A zero-length range is dropped even when it lies on a network device.
    CodeMapping empty = mapping(share, "/mnt/share/palvoric");
    empty.end = empty.start;
    QTest::newRow("empty mapping")
        << QList<CodeMapping>{empty} << QSet<quint64>{share} << QList<int>{};
}

void TstResidentCode::mappingsKept()
{
    QFETCH(QList<CodeMapping>, mappings);
    QFETCH(QSet<quint64>, networkDevices);
    QFETCH(QList<int>, kept);
    const QList<CodeMapping> result = platform::mappingsToKeep(mappings, networkDevices);
    // Mappings 0 and 1 are identical, so for them only the count and the order of the result show
    // that both were kept.
    QCOMPARE(result.size(), kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const CodeMapping &expected = mappings.at(kept.at(i));
        QCOMPARE(result.at(i).device, expected.device);
        QCOMPARE(result.at(i).path, expected.path);
        QCOMPARE(result.at(i).readable, expected.readable);
    }
}

// AddressSanitizer answers mlock with success and locks nothing.
#if defined(__SANITIZE_ADDRESS__)
#define SKIP_WITHOUT_REAL_MLOCK() QSKIP("AddressSanitizer makes mlock do nothing")
#else
// Outside AddressSanitizer builds the macro expands to nothing and the tests run as usual.
#define SKIP_WITHOUT_REAL_MLOCK()
#endif

// Runs only as root. It checks that keepResident locks every readable mapping of the executable
// and needs no read-in fallback, then unlocks them all again.
void TstResidentCode::lockedWhenAllowed()
{
    SKIP_WITHOUT_REAL_MLOCK();
    if (::geteuid() != 0)
        QSKIP("locking several MiB needs root's CAP_IPC_LOCK here");
    const QList<CodeMapping> mappings = executableMappings();
    QVERIFY(!mappings.isEmpty());
    // Nothing may be locked beforehand, so the Locked values seen afterwards come from
    // keepResident.
    for (const CodeMapping &mapping : mappings)
        QCOMPARE(lockedKiB(mapping.start), 0);

    platform::CodeResidency residency;
    platform::keepResident(mappings, residency);
    QCOMPARE(residency.lockedMappings, mappings.size());
    QCOMPARE(residency.prefaultedMappings, 0);
    QCOMPARE(residency.lockError, 0);
    qint64 bytes = 0;
    for (const CodeMapping &mapping : mappings) {
        const qint64 size = qint64(mapping.end - mapping.start);
        bytes += size;
        // smaps reports kB, so a 0x21000-byte mapping should show 132.
        QCOMPARE(lockedKiB(mapping.start), size / 1024);
        QVERIFY(resident(mapping));
        ::munlock(reinterpret_cast<void *>(mapping.start), size_t(size));
    }
    // lockedBytes must equal the summed sizes, because each mapping is locked whole.
    QCOMPARE(residency.lockedBytes, bytes);
}

// Under an unprivileged user whose RLIMIT_MEMLOCK is zero, every mlock fails. keepResident must
// then read each page in instead, leaving the pages resident but unlocked, and record the errno.
void TstResidentCode::readInWhenLockingIsRefused()
{
    SKIP_WITHOUT_REAL_MLOCK();
    const QList<CodeMapping> mappings = executableMappings();
    QVERIFY(!mappings.isEmpty());
    // An ordinary user whose limit of locked memory is nothing: every lock is refused and
    // every page is read in instead.
    const std::optional<bool> readIn = runUnprivileged([&] {
        const struct rlimit none = {0, 0};
        // A failing setrlimit returns false, which fails the test rather than skipping it.
        if (::setrlimit(RLIMIT_MEMLOCK, &none) != 0)
            return false;
        platform::CodeResidency residency;
        platform::keepResident(mappings, residency);
        // mlock answers ENOMEM when over the limit and EPERM when locking is not allowed, so
        // either is accepted.
        if (residency.lockedMappings != 0 || residency.prefaultedMappings != mappings.size() ||
            (residency.lockError != ENOMEM && residency.lockError != EPERM)) {
            return false;
        }
        for (const CodeMapping &mapping : mappings) {
            if (!resident(mapping) || lockedKiB(mapping.start) != 0)
                return false;
        }
        return true;
    });
    // An empty result means the check never ran under an ordinary user.
    QVERIFY2(readIn.has_value(), "could not run as an ordinary user");
    QVERIFY(*readIn);
}

// keepProgramCodeResident acts only for a program run from a network file system. From local disk
// it must report onNetwork false and lock or read in nothing.
void TstResidentCode::nothingDoneFromLocalDisk()
{
    struct statfs fileSystem;
    // statfs follows the /proc/self/exe link, so f_type belongs to the file system holding the
    // binary.
    QCOMPARE(::statfs("/proc/self/exe", &fileSystem), 0);
    if (platform::isNetworkFileSystem(qint64(fileSystem.f_type)))
        QSKIP("the build lies on a network file system");
    const platform::CodeResidency residency = platform::keepProgramCodeResident();
    QVERIFY(!residency.onNetwork);
    QCOMPARE(residency.lockedMappings, 0);
    QCOMPARE(residency.prefaultedMappings, 0);
    // No mapping of the executable may show any locked kB afterwards.
    for (const CodeMapping &mapping : executableMappings())
        QCOMPARE(lockedKiB(mapping.start), 0);
}

// No window is opened, so a QCoreApplication main is enough.
QTEST_GUILESS_MAIN(TstResidentCode)
#include "tst_resident_code.moc"
