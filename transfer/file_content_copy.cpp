/*
 * Copies an open file's bytes into another open file in 1 MiB chunks, handing each chunk's size to
 * an optional progress callback that can cancel the copy. It then gives the target the source's
 * owner (only when running as root), mode and access and modification times, and syncs it. Each
 * step returns 0 or an errno value, and interrupted reads and writes are retried.
 */
#include "transfer/file_content_copy.h"

#include <QByteArray>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace transfer {

namespace {

constexpr qsizetype kChunk = 1024 * 1024;

int writeAll(int fd, const char *data, qsizetype size)
{
    // write may store fewer bytes than asked, so the loop resumes after what was written until
    // size reaches 0.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
}

} // namespace

int copyFileContent(int from, int to, const struct stat &status, const CopyProgress &progress)
{
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), size_t(buffer.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            break;
        if (const int error = writeAll(to, buffer.constData(), got))
            return error;
        if (progress && !progress(got))
            return ECANCELED;
    }
    // The owner first: changing it clears the set-user-id bits that the mode then restores.
    if (geteuid() == 0 && fchown(to, status.st_uid, status.st_gid) != 0 && errno != EPERM)
        return errno;
    if (fchmod(to, status.st_mode & 07777) != 0 && errno != EPERM)
        return errno;
    // The times are set only after all content is written, since each write would change the
    // modification time again.
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    if (futimens(to, times) != 0)
        return errno;
    if (fsync(to) != 0)
        return errno;
    return 0;
}

} // namespace transfer
