/*
 * Reads a whole file at a path into a byte array and reports Ok, Missing or Failed with an errno.
 * readFileContents resolves links, refuses a link left at the end, opens without following links
 * or waiting on a pipe, takes the server's status through freshStat, and reads in 64 KiB pieces
 * until end of file. readFileContentsSettled repeats that read while the failure may clear by
 * itself. Every failure passes through failed, which fills whichever outputs the caller gave.
 */
#include "files/file_contents.h"

#include "files/atomic_file.h"
#include "files/file_state.h"
#include "files/trusted_links.h"
#include "platform/native_names.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

ReadStatus failed(QString *errorText, int *errorOut, int error)
{
    if (errorText)
        *errorText = systemErrorString(error);
    if (errorOut)
        *errorOut = error;
    return ReadStatus::Failed;
}

// Whether the folder of path holds a temporary file of a save (files/atomic_file.h).
bool saveInProgressBeside(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // With no slash, or only a leading one, the folder is "/"; "/data/log" lists "/data".
    const QByteArray folder =
        platform::encodePath(slash <= 0 ? QStringLiteral("/") : path.left(slash));
    // A folder that cannot be listed counts as no save in progress, so the caller stops retrying.
    DIR *listing = folder.isEmpty() ? nullptr : opendir(folder.constData());
    if (!listing)
        return false;
    bool found = false;
    while (const dirent *entry = readdir(listing)) {
        // Only the first 20 bytes of each name reach the check.
        if (isAtomicTemporaryName(
                QString::fromLatin1(entry->d_name, qstrnlen(entry->d_name, 20)))) {
            found = true;
            break;
        }
    }
    closedir(listing);
    return found;
}

} // namespace

ReadStatus readFileContentsSettled(const QString &path, QByteArray *data, QString *errorText,
                                   int *errorOut)
{
    constexpr int kChecks = 50;
    // At most kChecks reads with a 20 ms pause between them: 50 reads and 49 pauses, about 0.98 s.
    for (int check = 1;; ++check) {
        int error = 0;
        const ReadStatus status = readFileContents(path, data, errorText, &error);
        // errorOut holds the latest read's error, so it is 0 after a read that succeeded.
        if (errorOut)
            *errorOut = error;
        // A client may answer EIO or EBUSY while another workstation still closes the
        // file: it clears by itself.
        const bool mayClear = status == ReadStatus::Missing
                                  ? saveInProgressBeside(path)
                                  : status == ReadStatus::Failed &&
                                        (error == EIO || error == EBUSY || error == ETXTBSY);
        // Ok never sets mayClear, so it returns at once; on the last check any status is returned
        // as it stands.
        if (check == kChecks || !mayClear)
            return status;
        const timespec pause{0, 20'000'000};
        nanosleep(&pause, nullptr);
    }
}

ReadStatus readFileContents(const QString &path, QByteArray *data, QString *errorText,
                            int *errorOut)
{
    // Cleared first so that Missing and Failed never leave earlier contents in data.
    data->clear();
    const QByteArray encoded = platform::encodePath(path);
    if (encoded.isEmpty())
        return ReadStatus::Missing;
    int linkError = 0;
    const std::optional<QByteArray> target = resolveTrustedLinks(encoded, &linkError);
    if (!target)
        return failed(errorText, errorOut, linkError);
    struct stat linkStatus;
    if (lstat(target->constData(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode))
        return ReadStatus::Missing; // a link that leads nowhere
    // O_NONBLOCK: opening a pipe must not wait for a writer. O_NOFOLLOW: a link put there
    // since the check is not followed.
    const int fd = ::open(target->constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return ReadStatus::Missing;
        return failed(errorText, errorOut, errno);
    }
    struct stat status;
    // freshStat rather than fstat, so that the size and the reads that follow match the server's
    // file and not a client's remembered length.
    if (const int error = freshStat(fd, &status)) {
        ::close(fd);
        return failed(errorText, errorOut, error);
    }
    // A pipe or device was opened only long enough to be told apart, and is closed here at once.
    if (S_ISDIR(status.st_mode)) {
        ::close(fd);
        return ReadStatus::Missing;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return failed(errorText, errorOut, EINVAL);
    }
    // Back to blocking reads: a regular file never waits anyway.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The reserve is only a hint: the loop reads to end of file, so a file longer than st_size is
    // still read whole.
    if (status.st_size > 0)
        data->reserve(status.st_size);
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            // Partial contents go, so that Failed never hands back half a file.
            data->clear();
            return failed(errorText, errorOut, error);
        }
        if (got == 0)
            break;
        data->append(buffer, got);
    }
    ::close(fd);
    return ReadStatus::Ok;
}

} // namespace files
