/*
 * Walks a tree through folder descriptors opened relative to their parent, never following a link.
 * measure checks and sums the tree, copyEntry recreates it depth first, and removeEntry and
 * removeCopiedEntry take it apart. Each recursive step receives its parent's descriptor, the
 * entry's name and the relative path that a failure reports. The copy and measure stop at the
 * first error, while both removers go on past errors and keep the first. removeCopiedEntry uses
 * the states that copyEntry recorded to leave alone anything that changed after it was read.
 */
#include "transfer/tree_copy.h"

#include "platform/unique_fd.h"

#include <QList>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace transfer {

namespace {

// O_NOFOLLOW makes the open fail if a link has taken a folder's place, instead of leading out of
// the tree; O_DIRECTORY refuses anything else.
constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// ("a", "b") gives "a/b"; an empty relative gives the bare name, so ("", "b") gives "b".
QByteArray joined(const QByteArray &relative, const QByteArray &name)
{
    return relative.isEmpty() ? name : relative + '/' + name;
}

// The names in an open folder, "." and ".." left out.
int listNames(int dir, QList<QByteArray> &names)
{
    // fdopendir takes over the descriptor it is given, and closedir closes it, so it gets a
    // duplicate and dir stays open for the caller.
    const int copy = ::dup(dir);
    if (copy < 0)
        return errno;
    DIR *listing = fdopendir(copy);
    if (!listing) {
        const int error = errno;
        ::close(copy);
        return error;
    }
    // The duplicate shares its read position with dir, so the rewind makes the listing start at
    // the first entry even if dir was read before.
    rewinddir(listing);
    // readdir returns null both at the end and on error, and only errno tells them apart, so it is
    // cleared before each call; a 0 left at the end means the whole listing was read.
    errno = 0;
    while (const dirent *entry = readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
        errno = 0;
    }
    const int error = errno;
    closedir(listing);
    return error;
}

// Owners are set only when running as root. EPERM from fchown or fchmod is let through for file
// systems that keep owners or modes of their own. The mask keeps the permission, setuid, setgid
// and sticky bits and drops the type bits. Only the access and modification times can be set.
int setAttributes(int fd, const struct stat &status)
{
    if (geteuid() == 0 && fchown(fd, status.st_uid, status.st_gid) != 0 && errno != EPERM)
        return errno;
    if (fchmod(fd, status.st_mode & 07777) != 0 && errno != EPERM)
        return errno;
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    return futimens(fd, times) == 0 ? 0 : errno;
}

// True when the entry is the root of a mount: another file system, or a bind mount of
// a folder of the same one (which has the same device).
bool isMountRoot(int dir, const QByteArray &name, const struct stat &status, dev_t treeDevice)
{
    // A bind mount of a folder of the same file system has the same device, so statx's mount-root
    // attribute decides. It counts only when the kernel reports that attribute in the mask, and a
    // failed statx counts as no mount root.
    if (status.st_dev != treeDevice)
        return true;
    struct statx extended;
    if (statx(dir, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &extended) != 0)
        return false;
    return (extended.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
           (extended.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// treeDevice is null for the top, so the top may itself be a mount point; each child is checked
// against its parent folder's device. For a top folder "a" holding a 10-byte file "b": entries 2,
// bytes 10, one pair in folders.
int measure(int dir, const QByteArray &name, const QByteArray &relative, TreeSize &size,
            QByteArray &failedPath, const dev_t *treeDevice)
{
    auto failed = [&](int error) {
        failedPath = relative;
        return error;
    };
    struct stat status;
    if (fstatat(dir, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return failed(errno);
    if (treeDevice && isMountRoot(dir, name, status, *treeDevice))
        return failed(EXDEV);
    // The entry is counted before its type is checked, so a pipe or device is counted and then
    // refused with EINVAL.
    ++size.entries;
    if (S_ISREG(status.st_mode)) {
        size.bytes += status.st_size;
        return 0;
    }
    if (S_ISLNK(status.st_mode))
        return 0;
    if (!S_ISDIR(status.st_mode))
        return failed(EINVAL);
    size.folders.insert({quint64(status.st_dev), quint64(status.st_ino)});
    platform::UniqueFd folder(openat(dir, name.constData(), kOpenFolder));
    if (!folder.isValid())
        return failed(errno);
    QList<QByteArray> names;
    if (const int error = listNames(folder.get(), names))
        return failed(error);
    // Taking entries out needs write and search rights on the folder, checked through its parent
    // with the effective ids; an empty folder needs no rights inside it.
    if (!names.isEmpty() && faccessat(dir, name.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return failed(errno);
    for (const QByteArray &child : std::as_const(names)) {
        if (const int error = measure(folder.get(), child, joined(relative, child), size,
                                      failedPath, &status.st_dev))
            return error;
    }
    return 0;
}

int copyEntry(int fromDir, const QByteArray &fromName, int toDir, const QByteArray &toName,
              const QByteArray &relative, const CopyProgress &progress, QByteArray &failedPath,
              CopiedStates *copied)
{
    auto failed = [&](int error) {
        failedPath = relative;
        return error;
    };
    struct stat status;
    if (fstatat(fromDir, fromName.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return failed(errno);

    // O_NONBLOCK and O_NOCTTY keep the open from blocking or taking a terminal if the entry
    // changed type after fstatat. The fstat that follows replaces the earlier status, so the
    // recorded state is that of the object actually read.
    if (S_ISREG(status.st_mode)) {
        platform::UniqueFd in(openat(fromDir, fromName.constData(),
                                     O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (!in.isValid() || fstat(in.get(), &status) != 0)
            return failed(errno);
        if (copied)
            copied->insert(relative, files::fileStateOf(status));
        // O_EXCL makes an existing destination fail with EEXIST instead of being overwritten.
        platform::UniqueFd out(openat(toDir, toName.constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.isValid())
            return failed(errno);
        if (const int error = copyFileContent(in.get(), out.get(), status, progress))
            return failed(error);
        // The close is checked because a delayed write error can show up only there.
        if (const int error = out.close())
            return failed(error);
    } else if (S_ISLNK(status.st_mode)) {
        if (copied)
            copied->insert(relative, files::fileStateOf(status));
        // readlinkat writes no terminator, so the buffer is sized from the link's st_size plus one
        // and then cut to the length it returned.
        QByteArray target(qsizetype(status.st_size) + 1, '\0');
        const ssize_t length =
            readlinkat(fromDir, fromName.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return failed(errno);
        target.truncate(length);
        if (symlinkat(target.constData(), toDir, toName.constData()) != 0)
            return failed(errno);
        // As for files (setAttributes()): a file system that keeps owners of its own
        // refuses with EPERM.
        if (geteuid() == 0 &&
            fchownat(toDir, toName.constData(), status.st_uid, status.st_gid,
                     AT_SYMLINK_NOFOLLOW) != 0 &&
            errno != EPERM)
            return failed(errno);
        const struct timespec times[2] = {status.st_atim, status.st_mtim};
        // AT_SYMLINK_NOFOLLOW sets the times of the link itself; a link keeps no mode of its own.
        if (utimensat(toDir, toName.constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
            return failed(errno);
    } else if (S_ISDIR(status.st_mode)) {
        platform::UniqueFd from(openat(fromDir, fromName.constData(), kOpenFolder));
        if (!from.isValid() || fstat(from.get(), &status) != 0)
            return failed(errno);
        if (copied)
            copied->insert(relative, files::fileStateOf(status));
        // Made with 0700 so it can be filled whatever the source's mode is; setAttributes gives it
        // the real mode at the end.
        if (mkdirat(toDir, toName.constData(), 0700) != 0)
            return failed(errno);
        platform::UniqueFd to(openat(toDir, toName.constData(), kOpenFolder));
        if (!to.isValid())
            return failed(errno);
        QList<QByteArray> names;
        if (const int error = listNames(from.get(), names))
            return failed(error);
        for (const QByteArray &child : std::as_const(names)) {
            if (const int error = copyEntry(from.get(), child, to.get(), child,
                                            joined(relative, child), progress, failedPath, copied))
                return error;
        }
        // Last, since every entry made inside changed the folder's times.
        if (const int error = setAttributes(to.get(), status))
            return failed(error);
        // EINVAL is let through for file systems that cannot sync a folder.
        if (fsync(to.get()) != 0 && errno != EINVAL)
            return failed(errno);
    } else {
        return failed(EINVAL);
    }
    // progress(0) runs after each entry, its folder's content included; a false answer stops the
    // copy with ECANCELED and leaves what was already made.
    if (progress && !progress(0))
        return failed(ECANCELED);
    return 0;
}

// An entry that is already gone counts as removed. failedPath is set only when still empty, so it
// names the first failure.
int removeEntry(int dir, const QByteArray &name, const QByteArray &relative, bool forceWritable,
                QByteArray &failedPath)
{
    auto failed = [&](int error) {
        if (failedPath.isEmpty())
            failedPath = relative;
        return error;
    };
    struct stat status;
    if (fstatat(dir, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : failed(errno);
    if (!S_ISDIR(status.st_mode)) {
        if (unlinkat(dir, name.constData(), 0) != 0 && errno != ENOENT)
            return failed(errno);
        return 0;
    }
    int firstError = 0;
    {
        if (forceWritable && fchmodat(dir, name.constData(), 0700, 0) != 0) {
            const int error = errno;
            // A folder that can be emptied as it is needs no other mode.
            if (faccessat(dir, name.constData(), W_OK | X_OK, AT_EACCESS) != 0)
                return failed(error);
        }
        // The folder's descriptor is closed at the end of this block, before the folder itself is
        // removed.
        platform::UniqueFd folder(openat(dir, name.constData(), kOpenFolder));
        if (!folder.isValid())
            return failed(errno);
        QList<QByteArray> names;
        // A failed listing is recorded, yet the names read before the failure are still removed.
        if (const int error = listNames(folder.get(), names))
            firstError = failed(error);
        for (const QByteArray &child : std::as_const(names)) {
            const int error = removeEntry(folder.get(), child, joined(relative, child),
                                          forceWritable, failedPath);
            if (error && !firstError)
                firstError = error;
        }
    }
    // A failed rmdir is recorded only when nothing failed before it, because after a failed child
    // the folder is usually still full.
    if (unlinkat(dir, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT && !firstError)
        firstError = failed(errno);
    return firstError;
}

int removeCopiedEntry(int dir, const QByteArray &name, const QByteArray &relative,
                      const CopiedStates &copied, QList<QByteArray> &kept, QByteArray &failedPath)
{
    auto failed = [&](int error) {
        if (failedPath.isEmpty())
            failedPath = relative;
        return error;
    };
    struct stat status;
    if (fstatat(dir, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : failed(errno);
    const auto read = copied.constFind(relative);
    const files::FileState now = files::fileStateOf(status);
    // Device and inode must match for every entry, while full equality is required only for files
    // and links, since a folder's times change as its content is removed.
    if (read == copied.cend() || read->device != now.device || read->inode != now.inode ||
        (!S_ISDIR(status.st_mode) && *read != now)) {
        kept.append(relative); // new, replaced, or changed since it was read
        return 0;
    }
    if (!S_ISDIR(status.st_mode)) {
        if (unlinkat(dir, name.constData(), 0) != 0 && errno != ENOENT)
            return failed(errno);
        return 0;
    }
    const qsizetype keptBefore = kept.size();
    int firstError = 0;
    {
        platform::UniqueFd folder(openat(dir, name.constData(), kOpenFolder));
        if (!folder.isValid())
            return failed(errno);
        QList<QByteArray> names;
        if (const int error = listNames(folder.get(), names))
            firstError = failed(error);
        for (const QByteArray &child : std::as_const(names)) {
            const int error = removeCopiedEntry(folder.get(), child, joined(relative, child),
                                                copied, kept, failedPath);
            if (error && !firstError)
                firstError = error;
        }
    }
    // A folder with a kept entry below it, or with a failure inside, stays in place.
    if (kept.size() > keptBefore || firstError)
        return firstError; // it holds what stays
    if (unlinkat(dir, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
        // POSIX lets rmdir of a folder that is not empty fail with either ENOTEMPTY or EEXIST.
        if (errno == ENOTEMPTY || errno == EEXIST) {
            kept.append(relative); // something arrived since it was listed
            return 0;
        }
        return failed(errno);
    }
    return 0;
}

} // namespace

// The top's name is passed as its own relative path, so every failedPath begins with it; the null
// device lets the top be a mount point.
int measureTree(int dir, const QByteArray &name, TreeSize &size, QByteArray &failedPath)
{
    return measure(dir, name, name, size, failedPath, nullptr);
}

int copyTree(int fromDir, const QByteArray &fromName, int toDir, const QByteArray &toName,
             const CopyProgress &progress, QByteArray &failedPath, CopiedStates *copied)
{
    return copyEntry(fromDir, fromName, toDir, toName, fromName, progress, failedPath, copied);
}

int removeCopiedTree(int dir, const QByteArray &name, const CopiedStates &copied,
                     QList<QByteArray> &kept, QByteArray &failedPath)
{
    return removeCopiedEntry(dir, name, name, copied, kept, failedPath);
}

int removeTree(int dir, const QByteArray &name, bool forceWritable, QByteArray &failedPath)
{
    return removeEntry(dir, name, name, forceWritable, failedPath);
}

} // namespace transfer
