/*
 * Makes an 8 MiB image file inside a temporary folder, formats it as NTFS or FAT and mounts it on
 * the "mount" folder beside it. The constructor calls mount(), which stops at the first missing
 * requirement. It finds the tools with findTool and runs them with runTool, whose text, empty on
 * success, becomes m_skipReason; success is exactly an empty skip reason. The destructor detaches
 * the mount only when mount() succeeded. addAttributes picks the way by format: the extended
 * attribute that ntfs-3g exposes for NTFS, the vfat ioctls for FAT.
 */
#include "tests/support/windows_disk_image.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// 8 * 1024 * 1024 = 8 388 608 bytes.
constexpr qint64 kImageSize = 8 * 1024 * 1024;

// ntfs-3g's view of an entry's attributes, the bytes in big-endian order whatever the
// machine.
constexpr char kNtfsAttributes[] = "system.ntfs_attrib_be";

// Looks only in these four folders, not in PATH; an empty result is what mount() reads as a tool
// not installed.
QString findTool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                           QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

// Runs a tool to its end: an empty text when it succeeded, else what went wrong.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // After 60 s the tool is killed and then given 5 s more, so that it has ended before the error
    // text is returned.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return QStringLiteral("%1 did not finish").arg(QFileInfo(program).fileName());
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    // Output and errors arrive merged; simplified() folds the text to one line and right(300)
    // keeps its last 300 characters.
    const QString said = QString::fromLocal8Bit(process.readAll()).simplified();
    return QStringLiteral("%1 failed (%2): %3")
        .arg(QFileInfo(program).fileName())
        .arg(process.exitCode())
        .arg(said.right(300));
}

bool addNtfsAttributes(const QByteArray &path, quint32 bits)
{
    uchar value[4];
    // The value must be exactly four bytes; any other size, or -1 on error, means the attributes
    // cannot be read.
    if (lgetxattr(path.constData(), kNtfsAttributes, value, sizeof value) != sizeof value)
        return false;
    // Read big-endian, ORed with bits, written back big-endian: an existing 0x20 with bits 0x2 |
    // 0x4 becomes 0x26.
    qToBigEndian(qFromBigEndian<quint32>(value) | bits, value);
    // lgetxattr and lsetxattr act on a symbolic link itself, not on what it leads to.
    return lsetxattr(path.constData(), kNtfsAttributes, value, sizeof value, 0) == 0;
}

bool addFatAttributes(const QByteArray &path, quint32 bits)
{
    // O_NOFOLLOW makes the open fail on a symbolic link instead of reaching its target.
    const int fd = open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    __u32 attributes = 0;
    // The current attributes are read first so that setting them keeps the bits already there.
    bool done = ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) == 0;
    if (done) {
        attributes |= bits;
        done = ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &attributes) == 0;
    }
    close(fd);
    return done;
}

} // namespace

WindowsDiskImage::WindowsDiskImage(Format format) : m_format(format)
{
    m_mounted = mount();
    if (!m_mounted)
        qWarning("%s image not used: %s", m_format == Format::Ntfs ? "NTFS" : "FAT",
                 qPrintable(m_skipReason));
}

QString WindowsDiskImage::path() const
{
    return m_dir.path() + QStringLiteral("/mount");
}

bool WindowsDiskImage::mount()
{
    // Checked first, so that no temporary file is made when the mount can never succeed.
    if (geteuid() != 0) {
        m_skipReason = QStringLiteral("mounting a disk image needs root");
        return false;
    }
    // The mount point is the "mount" folder, the same one path() returns.
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("mount"))) {
        m_skipReason = QStringLiteral("no temporary folder");
        return false;
    }
    const QString image = m_dir.path() + QStringLiteral("/disk.img");
    QFile imageFile(image);
    // resize() extends the freshly opened, empty file to the full image size that the format tools
    // will fill.
    if (!imageFile.open(QIODevice::WriteOnly) || !imageFile.resize(kImageSize)) {
        m_skipReason = QStringLiteral("cannot make the image file");
        return false;
    }
    imageFile.close();

    if (m_format == Format::Ntfs) {
        const QString mkntfs = findTool("mkntfs");
        const QString ntfs3g = findTool("ntfs-3g");
        if (mkntfs.isEmpty() || ntfs3g.isEmpty()) {
            m_skipReason = QStringLiteral("mkntfs or ntfs-3g is not installed (Debian: ntfs-3g)");
            return false;
        }
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
            m_skipReason = QStringLiteral("no /dev/fuse: ntfs-3g cannot run here");
            return false;
        }
        // -F: an image file, not a partition; -f: no zeroing of the whole image.
        m_skipReason = runTool(
            mkntfs, {QStringLiteral("-F"), QStringLiteral("-f"), QStringLiteral("-q"), image});
        // ntfs-3g runs only when mkntfs succeeded, and its own failure text then becomes the skip
        // reason.
        if (m_skipReason.isEmpty())
            m_skipReason = runTool(ntfs3g, {image, path()});
    } else {
        const QString mkfsFat = findTool("mkfs.fat");
        const QString mountTool = findTool("mount");
        if (mkfsFat.isEmpty() || mountTool.isEmpty()) {
            m_skipReason = QStringLiteral("mkfs.fat or mount is not installed (Debian: "
                                          "dosfstools, mount)");
            return false;
        }
        m_skipReason = runTool(mkfsFat, {image});
        if (m_skipReason.isEmpty()) {
            const QString failure = runTool(
                mountTool, {QStringLiteral("-t"), QStringLiteral("vfat"), QStringLiteral("-o"),
                            QStringLiteral("loop,utf8"), image, path()});
            // Only a failed mount marks the kernel as lacking the driver; a failed mkfs.fat keeps
            // missingIsAFault() true.
            if (!failure.isEmpty()) {
                m_skipReason = QStringLiteral("a FAT image needs the kernel's vfat and a loop "
                                              "device: %1")
                                   .arg(failure);
                m_kernelLacksDriver = true;
            }
        }
    }
    return m_skipReason.isEmpty();
}

WindowsDiskImage::~WindowsDiskImage()
{
    // MNT_DETACH unmounts even while the file system is busy, before m_dir removes its folder.
    if (m_mounted)
        umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
}

bool WindowsDiskImage::addAttributes(const QString &relative, quint32 bits)
{
    // The name is encoded to local bytes, since both ways take a byte path.
    const QByteArray entry = QFile::encodeName(path() + u'/' + relative);
    return m_format == Format::Ntfs ? addNtfsAttributes(entry, bits)
                                    : addFatAttributes(entry, bits);
}
