#include "platform/desktop_launch.h"

#include "platform/native_names.h"

#include <QByteArrayList>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace platform {

namespace {

// What the watcher sends back, followed by the start of the program's standard error.
struct ReportHeader
{
    qint32 outcome;
    qint32 error;
    qint32 exitStatus;
    qint32 signal;
};

// The watcher's file descriptors, placed where nothing inherited from the program is.
constexpr int kReportFd = 3;

// From here to the end of watchLaunch(), the code runs in a child of a process that may
// have other threads: only async-signal-safe functions, and no memory allocated.

qint64 nowMs()
{
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= written;
    }
}

// The output kept for the report, and what is passed on to the program's own stderr.
struct ErrorOutput
{
    char kept[kLaunchErrorOutputLimit];
    qsizetype size = 0;
    bool ended = false;

    // Reads once from fd; false when nothing more can be read now.
    bool readFrom(int fd)
    {
        char chunk[4096];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0)
            return errno == EINTR;
        if (got == 0) {
            ended = true;
            return false;
        }
        writeAll(STDERR_FILENO, chunk, got);
        const qsizetype room = qsizetype(sizeof kept) - size;
        const qsizetype taken = got < room ? qsizetype(got) : room;
        for (qsizetype i = 0; i < taken; ++i)
            kept[size + i] = chunk[i];
        size += taken;
        return true;
    }
};

void sendReport(const ReportHeader &header, const ErrorOutput &output)
{
    writeAll(kReportFd, reinterpret_cast<const char *>(&header), sizeof header);
    writeAll(kReportFd, output.kept, output.size);
    ::close(kReportFd);
}

// The watcher, a child of its own session that init adopts: starts the program with its
// standard error on a pipe, waits at most watchMs for it to end, reports, then goes on
// passing the pipe's output to its own standard error for as long as anything writes
// into it. The pipe must have a reader all along: the file browser that xdg-open starts
// may inherit it and would die of SIGPIPE at its next warning.
[[noreturn]] void watchLaunch(char *const *argv, qint64 watchMs)
{
    ::setsid();
    ::signal(SIGPIPE, SIG_IGN);
    // Whatever the program had set up for its own children is not the watcher's.
    ::signal(SIGCHLD, SIG_DFL);

    ReportHeader header{qint32(LaunchReport::Outcome::Running), 0, 0, 0};
    ErrorOutput output;
    int errorPipe[2];
    int execPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0 || ::pipe2(execPipe, O_CLOEXEC) != 0) {
        header.outcome = qint32(LaunchReport::Outcome::NotStarted);
        header.error = errno;
        sendReport(header, output);
        ::_exit(0);
    }
    const pid_t program = ::fork();
    if (program == 0) {
        ::close(kReportFd);
        ::dup2(errorPipe[1], STDERR_FILENO);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        ::execve(argv[0], argv, environ);
        const int error = errno;
        writeAll(execPipe[1], reinterpret_cast<const char *>(&error), sizeof error);
        ::_exit(127);
    }
    const int forkError = errno;
    ::close(errorPipe[1]);
    ::close(execPipe[1]);
    if (program < 0) {
        header.outcome = qint32(LaunchReport::Outcome::NotStarted);
        header.error = forkError;
        sendReport(header, output);
        ::_exit(0);
    }

    // The exec pipe closes without a word when the exec succeeded.
    int execError = 0;
    ssize_t got;
    do {
        got = ::read(execPipe[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    ::close(execPipe[0]);

    bool ended = false;
    int status = 0;
    if (got > 0) {
        header.outcome = qint32(LaunchReport::Outcome::NotStarted);
        header.error = execError;
        while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
        }
        ended = true;
    } else {
        const qint64 deadline = nowMs() + watchMs;
        for (qint64 left = watchMs; left > 0; left = deadline - nowMs()) {
            struct pollfd readable = {errorPipe[0], POLLIN, 0};
            // The pipe tells nothing of the program's end (what it started may hold the
            // pipe): its status is looked at every 20 ms.
            const int wait = left < 20 ? int(left) : 20;
            if (::poll(&readable, output.ended ? 0 : 1, wait) > 0)
                output.readFrom(errorPipe[0]);
            if (::waitpid(program, &status, WNOHANG) == program) {
                ended = true;
                break;
            }
        }
        if (ended) {
            // What it wrote before it ended is in the pipe already.
            ::fcntl(errorPipe[0], F_SETFL, O_NONBLOCK);
            while (!output.ended && output.readFrom(errorPipe[0])) {
            }
            ::fcntl(errorPipe[0], F_SETFL, 0);
            if (WIFEXITED(status)) {
                const int exitStatus = WEXITSTATUS(status);
                header.outcome = qint32(exitStatus == 0 ? LaunchReport::Outcome::Succeeded
                                                        : LaunchReport::Outcome::Failed);
                header.exitStatus = exitStatus;
            } else if (WIFSIGNALED(status)) {
                header.outcome = qint32(LaunchReport::Outcome::Failed);
                header.signal = WTERMSIG(status);
            }
        }
    }
    sendReport(header, output);

    while (!output.ended && output.readFrom(errorPipe[0])) {
    }
    // A program still running here has closed its standard error; init takes it over.
    if (!ended)
        ::waitpid(program, &status, WNOHANG);
    ::_exit(0);
}

// Moves fd to kReportFd and closes every other descriptor above standard error, so that the
// watcher and the program hold nothing of the program's files.
void keepOnlyReportFd(int fd)
{
    if (fd != kReportFd) {
        ::dup2(fd, kReportFd);
        ::close(fd);
    }
    if (::close_range(kReportFd + 1, ~0U, 0) != 0) {
        const long last = ::sysconf(_SC_OPEN_MAX);
        for (long other = kReportFd + 1; other < last; ++other)
            ::close(int(other));
    }
}

// Starts program with arguments under a watcher that init adopts (so that nothing here
// has to wait for either) and returns the reading end of the watcher's report, or -1 when
// no process could be made. QProcess would turn the arguments into the locale's encoding
// and lose the bytes of a name that is not UTF-8.
int startWatched(const QByteArray &program, const QByteArrayList &arguments, qint64 watchMs)
{
    // Everything the children use is made here: after fork they call only
    // async-signal-safe functions.
    QByteArrayList storage{program};
    storage += arguments;
    std::vector<char *> argv;
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return -1;
    }
    if (child == 0) {
        ::close(report[0]);
        const pid_t watcher = ::fork();
        if (watcher == 0) {
            keepOnlyReportFd(report[1]);
            watchLaunch(argv.data(), watchMs);
        }
        // Without a watcher the report pipe closes empty: the parent reads nothing known.
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return report[0];
}

LaunchReport readReport(const QByteArray &data)
{
    LaunchReport report;
    ReportHeader header;
    if (data.size() < qsizetype(sizeof header))
        return report; // the watcher could not be made: nothing is known
    std::memcpy(&header, data.constData(), sizeof header);
    switch (LaunchReport::Outcome(header.outcome)) {
    case LaunchReport::Outcome::Running:
    case LaunchReport::Outcome::Succeeded:
    case LaunchReport::Outcome::NotStarted:
    case LaunchReport::Outcome::Failed:
        report.outcome = LaunchReport::Outcome(header.outcome);
        break;
    }
    report.error = header.error;
    report.exitStatus = header.exitStatus;
    report.signal = header.signal;
    report.errorOutput = data.mid(sizeof header);
    return report;
}

// Reads the watcher's report as it comes, from the event loop of the calling thread, and
// hands it to the handler once the watcher has closed its end.
void awaitReport(int fd, LaunchHandler handler)
{
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    auto received = std::make_shared<QByteArray>();
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, received, fd, handler = std::move(handler)] {
                         char chunk[4096];
                         ssize_t got;
                         while ((got = ::read(fd, chunk, sizeof chunk)) > 0)
                             received->append(chunk, got);
                         if (got < 0 && (errno == EAGAIN || errno == EINTR))
                             return;
                         notifier->setEnabled(false);
                         ::close(fd);
                         notifier->deleteLater();
                         handler(readReport(*received));
                     });
}

bool openWithXdgOpen(const QString &path, LaunchHandler handler, std::chrono::milliseconds watch)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty())
        return false;
    QByteArray target = encodePath(path);
    if (target.isEmpty())
        return false;
    if (!target.startsWith('/')) {
        char *cwd = ::getcwd(nullptr, 0);
        if (!cwd)
            return false;
        const QByteArray folder(cwd);
        ::free(cwd);
        target = (folder.endsWith('/') ? folder : folder + '/') + target;
    }
    const int report = startWatched(encodePath(program), {target}, qint64(watch.count()));
    if (report < 0)
        return false;
    if (handler)
        awaitReport(report, std::move(handler));
    else
        ::close(report);
    return true;
}

} // namespace

bool openFolderInFileBrowser(const QString &path, LaunchHandler handler,
                             std::chrono::milliseconds watchFor)
{
    return openWithXdgOpen(path, std::move(handler), watchFor);
}

bool openFileInTextEditor(const QString &path, LaunchHandler handler,
                          std::chrono::milliseconds watchFor)
{
    return openWithXdgOpen(path, std::move(handler), watchFor);
}

} // namespace platform
