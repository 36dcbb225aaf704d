#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

// Handing a folder or a file to the desktop: "xdg-open <path>", which asks the desktop
// environment for its file browser or for the application that opens the file (the text
// editor for a text file). The path is xdg-open's one argument, passed as the bytes of the
// file name (a name that is not valid UTF-8 reaches its own entry), never through a shell,
// and always absolute, so that a name beginning with "-" cannot be read as an option.
//
// Nothing waits for the program: it is started in the background and watched for a few
// seconds, and what became of it is told afterwards through the event loop. xdg-open ends
// as soon as the desktop has taken the request, or with a status and a message on its
// standard error when it could not (exit status 3 and "no method available" on a desktop
// without a file browser).
namespace platform {

// What became of the program a folder or a file was handed to.
struct LaunchReport
{
    enum class Outcome {
        Running,    // still running when the watch ended: it has not failed so far
        Succeeded,  // ended with status 0
        NotStarted, // could not be run; error says why
        Failed,     // ended with another status, or was killed
    };

    Outcome outcome = Outcome::Running;
    int error = 0;          // NotStarted: the errno of its start
    int exitStatus = 0;     // Failed: its exit status (0 when it was killed)
    int signal = 0;         // Failed: the signal that killed it, or 0
    QByteArray errorOutput; // the start of what it wrote on its standard error meanwhile

    bool failed() const { return outcome == Outcome::NotStarted || outcome == Outcome::Failed; }
};

using LaunchHandler = std::function<void(const LaunchReport &)>;

// How long a started program is watched for a failure.
inline constexpr std::chrono::milliseconds kLaunchWatchTime{5000};
// How much of its standard error is kept for the report.
inline constexpr qsizetype kLaunchErrorOutputLimit = 2048;

// Both start xdg-open and return at once; false when it cannot be asked at all (not
// installed, no process can be made). Otherwise handler, when given, is called once,
// later, from the event loop of the calling thread, with what became of it. What
// xdg-open and the programs it starts write on their standard error still reaches the
// program's own.
bool openFolderInFileBrowser(const QString &path, LaunchHandler handler = {},
                             std::chrono::milliseconds watchFor = kLaunchWatchTime);
bool openFileInTextEditor(const QString &path, LaunchHandler handler = {},
                          std::chrono::milliseconds watchFor = kLaunchWatchTime);

} // namespace platform
