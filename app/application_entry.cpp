#include "app/application_entry.h"

#include "app/app_resources.h"
#include "app/command_options.h"
#include "app/dialogs.h"
#include "app/folder_operation_run.h"
#include "app/handler_guard.h"
#include "app/main_window.h"
#include "app/qt_desktop.h"
#include "app/qt_translations.h"
#include "app/theme.h"
#include "platform/display_platform.h"
#include "platform/exe_identity.h"
#include "platform/memory_reuse.h"
#include "platform/resident_code.h"
#include "platform/version_section.h"
#include "search/background_search.h"
#include "store/ini_file.h"
#include "store/program_folders.h"
#include "transfer/move_records.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A copy run from the practice's file server must not die when the server stops
// answering: its code is read into memory now, before the first window, once the
// toolkit's libraries and plugins are loaded. Only an administrator reads what could not
// be done, on standard error.
void keepCodeInMemory()
{
    const platform::CodeResidency residency = platform::keepProgramCodeResident();
    if (residency.prefaultedMappings == 0)
        return;
    std::fprintf(stderr,
                 "palvoric: the program runs from a network file system and %lld KiB of its "
                 "code could not be locked in memory (%s; raise RLIMIT_MEMLOCK, \"ulimit -l\"); "
                 "they were read in, but the system may drop them again and the program may "
                 "then die if the server stops answering\n",
                 static_cast<long long>(residency.prefaultedBytes / 1024),
                 std::strerror(residency.lockError));
}

// The full version held by the executable ("22.2.3.0").
QString fullVersionText()
{
    const std::optional<platform::FileVersion> version =
        platform::readFileVersion(platform::executablePath());
    if (!version)
        return QStringLiteral("(version inconnue)");
    return QStringLiteral("%1.%2.%3.%4")
        .arg(version->major)
        .arg(version->minor)
        .arg(version->patch)
        .arg(version->build);
}

// Answers "--help" and "--version" on the standard output, before the toolkit starts:
// they need no display. Returns true when one was answered.
bool answerCommandRequest(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QString text;
    switch (commandRequest(arguments)) {
    case CommandRequest::Window:
        return false;
    case CommandRequest::Help:
        text = commandHelpText(QString::fromLocal8Bit(argc > 0 ? argv[0] : ""));
        break;
    case CommandRequest::Version:
        text = commandVersionText(fullVersionText());
        break;
    }
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return true;
}

} // namespace

int runApplication(int argc, char **argv)
{
    platform::keepFreedMemoryForReuse();
    if (answerCommandRequest(argc, argv))
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    // Under Wayland, X11 where the session offers it: the window's place, its level and
    // the notice's corner need it (platform/display_platform.h).
    const QByteArray display = platform::preferredQtPlatform(platform::currentDisplayEnvironment());
    if (!display.isEmpty())
        qputenv("QT_QPA_PLATFORM", display);
    QApplication app(argc, argv);
    // The programs the window starts (the file browser, the text editor) choose their own.
    if (!display.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    initAppResources();
    installQtTranslations(app);
    QApplication::setApplicationName(QStringLiteral("Palvoric"));
    QApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryName));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/palvoric.svg")));

    QtDesktop desktop;
    const QString theme = QString::fromLatin1(kThemeName);
    if (!applyTheme(app, theme)) {
        messageDialog(desktop, QStringLiteral("Style '%1' non trouvé").arg(theme),
                      Desktop::DialogKind::Error, Desktop::Button::Close);
    }

    // Beside the executable, or in the user's folders for an installed copy, which makes
    // them at its first start.
    const store::ProgramFolders folders = store::programFolders();
    runGuarded(desktop, [&] { store::createProgramFolders(folders); });
    for (const QString &folder : folders.writtenFolders()) {
        // What a run killed in the middle of a save left behind; the files themselves are
        // whole.
        store::removeLeftoverSaves(folder);
    }
    // And what a run killed in the middle of a move between volumes left: a staging copy,
    // or an original half removed.
    transfer::finishInterruptedMoves(folders.dataFolder);

    keepCodeInMemory();

    int result = 0;
    {
        MainWindow form(desktop, QApplication::arguments().mid(1));
        form.show();
        result = QApplication::exec();
    }
    // A search or a folder operation still waiting for a folder that no longer answers
    // must not keep the program, nor run while the libraries' globals are torn down:
    // everything the program writes is already on the disk, the logs waited for at the
    // close, and a move cut short is finished at the next start.
    if (search::BackgroundSearch::workersLeftRunning() > 0 ||
        FolderOperationRun::workersLeftRunning() > 0) {
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}
