/*
 * Copies one regular file to a new name without ever replacing an existing entry. copyOneFile
 * records the source's entry and content state in a CopiedFile, then writes into an unnamed
 * O_TMPFILE file. Where the file system has no such files, it writes into a temporary named with
 * the prefix, pid, a random number and the host. The name is published by linking or by a
 * no-replace rename, and the folder is synced. removeLeftoverCopies deletes temporaries left by
 * processes on this host that no longer run. deleteCopiedFile unlinks the source only while its
 * state still matches the recorded state.
 */
#include "transfer/file_copy.h"

#include "files/no_replace_rename.h"
#include "platform/native_names.h"
#include "platform/unique_fd.h"
#include "transfer/file_content_copy.h"
#include "transfer/move_records.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace transfer {

namespace {

// Always returns false, so that callers can write return fail(error, cause); error may be null.
bool fail(int *error, int cause)
{
    if (error)
        *error = cause;
    return false;
}

// A path split into its folder and its last name; an empty name when there is none.
struct SplitPath
{
    QByteArray folder;
    QByteArray name;
};

// For example, "a" gives (".", "a") and "/a" gives ("/", "a"). "/x/y/" gives ("/x/y", ""), and
// copyOneFile refuses that empty name with EINVAL.
SplitPath splitPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), path};
    return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

// Unnamed files need a recent kernel and a file system that has them.
bool tmpfileUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Gives the unnamed file fd the name in dir; fails when the name exists.
int linkUnnamed(int fd, int dir, const QByteArray &name)
{
    // Through /proc, AT_SYMLINK_FOLLOW follows the fd's link to the open file itself. linkat fails
    // with EEXIST when the name exists, so publishing never replaces anything.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (linkat(AT_FDCWD, self.constData(), dir, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    // Without /proc only a privileged process can name an open file.
    if (linkat(fd, "", dir, name.constData(), AT_EMPTY_PATH) == 0)
        return 0;
    return errno;
}

} // namespace

bool copyOneFile(const QString &source, const QString &destination, int *error, CopiedFile *copied,
                 const CopyProgress &progress)
{
    const QByteArray from = platform::encodePath(source);
    const QByteArray to = platform::encodePath(destination);
    // A path that cannot be encoded or is empty counts as not found.
    if (from.isEmpty() || to.isEmpty())
        return fail(error, ENOENT);
    const SplitPath target = splitPath(to);
    if (target.name.isEmpty() || target.name == "." || target.name == "..")
        return fail(error, EINVAL);

    struct stat entry;
    // lstat records the entry itself, which may be a link, while fstat on the opened fd records
    // the content; deleteCopiedFile later checks both.
    if (lstat(from.constData(), &entry) != 0)
        return fail(error, errno);
    // Non-blocking, so that a named pipe cannot hold the window; the copy itself blocks.
    platform::UniqueFd in(::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!in.isValid())
        return fail(error, errno);
    struct stat status;
    if (fstat(in.get(), &status) != 0)
        return fail(error, errno);
    if (copied)
        *copied = {files::fileStateOf(entry), files::fileStateOf(status)};
    // The type is checked on the opened descriptor, so it is the file actually opened: a folder
    // gives EISDIR and any other non-regular file gives EINVAL.
    if (S_ISDIR(status.st_mode))
        return fail(error, EISDIR);
    if (!S_ISREG(status.st_mode))
        return fail(error, EINVAL);
    // Back to blocking reads once the file is known to be regular.
    fcntl(in.get(), F_SETFL, fcntl(in.get(), F_GETFL) & ~O_NONBLOCK);

    platform::UniqueFd dir(::open(target.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.isValid())
        return fail(error, errno);
    // Refused before any byte is copied; the publishing link checks again.
    struct stat existing;
    // AT_SYMLINK_NOFOLLOW makes a dangling link count as an existing name too.
    if (fstatat(dir.get(), target.name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0)
        return fail(error, EEXIST);
    if (errno != ENOENT)
        return fail(error, errno);

    QByteArray temporaryName; // empty while the file is unnamed
    platform::UniqueFd out(::openat(dir.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!out.isValid()) {
        if (!tmpfileUnsupported(errno))
            return fail(error, errno);
        // Up to 100 random names are tried, each created with O_EXCL. A name that exists means
        // another try, and 100 collisions in a row end in EEXIST.
        for (int attempt = 0; attempt < 100 && !out.isValid(); ++attempt) {
            // The shape prefix<pid>-<hex>-<host> is what removeLeftoverCopies parses.
            temporaryName = kCopyTemporaryPrefix + QByteArray::number(getpid()) + '-' +
                            QByteArray::number(QRandomGenerator::global()->generate(), 16) + '-' +
                            platform::thisHostName();
            out.reset(::openat(dir.get(), temporaryName.constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (!out.isValid() && errno != EEXIST)
                return fail(error, errno);
        }
        if (!out.isValid())
            return fail(error, EEXIST);
    }
    // Closes the output and removes a named temporary; an unnamed file disappears on its own once
    // closed.
    auto abandon = [&](int cause) {
        out.reset();
        if (!temporaryName.isEmpty())
            unlinkat(dir.get(), temporaryName.constData(), 0);
        return fail(error, cause);
    };

    if (const int cause = copyFileContent(in.get(), out.get(), status, progress))
        return abandon(cause);
    if (temporaryName.isEmpty()) {
        if (const int cause = linkUnnamed(out.get(), dir.get(), target.name))
            return abandon(cause);
        out.reset(); // synced already: what close could report has been checked
    } else {
        // The named temporary's close is checked before it gets its final name.
        if (const int cause = out.close())
            return abandon(cause);
        // Fails rather than overwrite when the target name appeared during the copy.
        if (const int cause =
                files::renameWithoutReplacing(dir.get(), temporaryName, dir.get(), target.name))
            return abandon(cause);
    }
    // Without the folder's sync the new name could vanish in a crash after the original
    // is deleted; the copy is then reported as failed and the original stays.
    if (const int cause = files::syncFolder(dir.get()))
        return fail(error, cause);
    return true;
}

// Returns how many leftovers were removed, and 0 when the folder cannot be opened.
int removeLeftoverCopies(const QString &folder)
{
    const QByteArray native = platform::encodePath(folder);
    platform::UniqueFd dir(
        native.isEmpty() ? -1 : ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.isValid())
        return 0;
    const QByteArray prefix(kCopyTemporaryPrefix);
    const QByteArray host = platform::thisHostName();
    QList<QByteArray> leftovers;
    // fdopendir gets a duplicate because closedir closes the descriptor it was given, while dir is
    // still needed for the unlinks.
    if (DIR *listing = fdopendir(::dup(dir.get()))) {
        while (const dirent *entry = readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (!name.startsWith(prefix))
                continue;
            // <pid>-<random>-<host>
            const QList<QByteArray> parts = name.mid(prefix.size()).split('-');
            bool isNumber = false;
            const qint64 pid = parts.value(0).toLongLong(&isNumber);
            // For example, prefix + "1234-1f-host" splits into 1234, 1f and host. A host name
            // containing '-' gives more parts, hence the >= 3 and the check on the end. A
            // temporary is taken only when its pid cannot be running.
            if (parts.size() >= 3 && isNumber && name.endsWith(QByteArray('-' + host)) &&
                !platform::processMayRun(pid))
                leftovers.append(name);
        }
        closedir(listing);
    }
    int removed = 0;
    // Names are removed only after the listing is closed, and only when they are still regular
    // files.
    for (const QByteArray &name : std::as_const(leftovers)) {
        struct stat status;
        if (fstatat(dir.get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && unlinkat(dir.get(), name.constData(), 0) == 0)
            ++removed;
    }
    // The folder is synced only when something was removed.
    if (removed > 0)
        files::syncFolder(dir.get());
    return removed;
}

int deleteCopiedFile(const QString &path, const CopiedFile &copied)
{
    const QByteArray native = platform::encodePath(path);
    if (native.isEmpty())
        return ENOENT;
    struct stat entry;
    struct stat content;
    // An entry that has vanished is reported as ESTALE: it no longer matches what was copied.
    if (lstat(native.constData(), &entry) != 0 || stat(native.constData(), &content) != 0)
        return errno == ENOENT ? ESTALE : errno;
    // Both the entry and its content must match the states recorded at copy time, or nothing is
    // deleted.
    if (files::fileStateOf(entry) != copied.entry || files::fileStateOf(content) != copied.content)
        return ESTALE;
    return ::unlink(native.constData()) == 0 ? 0 : errno;
}

} // namespace transfer
