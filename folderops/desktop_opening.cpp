/*
 * Checks a path with stat before handing it to a desktop program, and turns a refused check or a
 * program's failure report into a French message. check() follows links and sorts a failed stat
 * into missing, unreachable or refused. handOver() starts the given opener only when check() finds
 * the expected kind, and falls back to the platform's launcher when no opener is given. Every
 * text-file path goes through notepadFilePath first, so the check, the opening and the messages
 * all name the same trimmed file.
 */
#include "folderops/desktop_opening.h"

#include "errors/system_error_text.h"
#include "platform/desktop_launch.h"
#include "platform/native_names.h"

#include <cerrno>
#include <sys/stat.h>

namespace folderops {

namespace {

// Only two kinds are told apart: anything that is not a folder (a file, a device, a socket) counts
// as Other, so the text-file check accepts any non-folder.
enum class Kind { Folder, Other };

// Whether the file system's error says its server (or disk) did not answer, rather than
// that the entry is not there.
bool isUnanswered(int error)
{
    // Any errno not listed here, such as EACCES or ELOOP, becomes Refused in check().
    switch (error) {
    case EIO:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENOTCONN:
    case ECONNABORTED:
    case ECONNRESET:
    case ECONNREFUSED:
    case ESTALE:
        return true;
    default:
        return false;
    }
}

// Whether path, links followed, is of the kind expected, or why it cannot be handed over.
Opening check(const QString &path, Kind expected)
{
    // When encodePath gives nothing, the path is reported Missing without asking the disk.
    const QByteArray native = platform::encodePath(path);
    struct stat status;
    if (native.isEmpty())
        return Opening::Missing;
    // stat rather than lstat: a link to a folder counts as a folder, and a dangling link fails
    // with ENOENT and so reads as Missing.
    if (::stat(native.constData(), &status) != 0) {
        // ENOTDIR (a file somewhere along the path) and ENAMETOOLONG mean no entry can be at that
        // path, just as ENOENT does.
        if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG)
            return Opening::Missing;
        return isUnanswered(errno) ? Opening::Unreachable : Opening::Refused;
    }
    const Kind kind = S_ISDIR(status.st_mode) ? Kind::Folder : Kind::Other;
    return kind == expected ? Opening::Opened : Opening::WrongKind;
}

Opening handOver(const QString &path, Kind expected, const Opener &open,
                 bool (*fallback)(const QString &))
{
    // The opener is reached only after a successful check, so its result decides only between
    // Opened and NoProgram.
    if (const Opening checked = check(path, expected); checked != Opening::Opened)
        return checked;
    // An empty std::function selects the fallback. The fallback is a plain function pointer, so
    // only captureless lambdas can be passed, as openFolder and openInTextEditor do.
    const bool started = open ? open(path) : fallback(path);
    return started ? Opening::Opened : Opening::NoProgram;
}

// What a program wrote on its standard error, when it is short enough to be read in a
// message box: at most a few lines.
constexpr qsizetype kShortOutput = 300;

// The program, as a message names it: "le gestionnaire de fichiers du bureau".
QString launchMessage(const platform::LaunchReport &report, const QString &what,
                      const QString &path, const QString &program)
{
    using Outcome = platform::LaunchReport::Outcome;
    // A report that did not fail gives the empty text, which both public launch messages pass on
    // unchanged.
    if (!report.failed())
        return QString();
    QString why;
    // NotStarted means xdg-open itself never ran, and report.error holds the errno of starting it.
    if (report.outcome == Outcome::NotStarted) {
        why = QStringLiteral("%1 n'a pas pu être lancé (xdg-open : %2)")
                  .arg(program, errors::systemErrorText(report.error));
    } else if (report.signal != 0) {
        why = QStringLiteral("%1 s'est arrêté sur le signal %2 (xdg-open)")
                  .arg(program)
                  .arg(report.signal);
    } else {
        // xdg-open's own statuses: 2 for a path it does not find, 3 when the desktop
        // names no program for it.
        switch (report.exitStatus) {
        case 2:
            why = QStringLiteral("xdg-open ne le trouve pas (code 2)");
            break;
        case 3:
            why = QStringLiteral("aucun programme n'est prévu sur ce bureau pour l'ouvrir "
                                 "(xdg-open, code 3)");
            break;
        default:
            why = QStringLiteral("%1 a signalé un échec (xdg-open, code %2)")
                      .arg(program)
                      .arg(report.exitStatus);
            break;
        }
    }
    QString message = QStringLiteral("Impossible d'ouvrir %1 \"%2\" : %3").arg(what, path, why);
    // The output is decoded with the local 8-bit codec and trimmed. It is added only when 1 to 300
    // characters remain, so an empty or long output leaves the message as it is.
    const QString output = QString::fromLocal8Bit(report.errorOutput).trimmed();
    if (!output.isEmpty() && output.size() <= kShortOutput)
        message += QStringLiteral("\n\nMessage reçu : %1").arg(output);
    return message;
}

} // namespace

Opening checkFolder(const QString &path)
{
    return check(path, Kind::Folder);
}

Opening openFolder(const QString &path, const Opener &open)
{
    return handOver(path, Kind::Folder, open, [](const QString &folder) {
        return platform::openFolderInFileBrowser(folder);
    });
}

QString notepadFilePath(const QString &path)
{
    // Only spaces after the last slash are dropped: "a/b  " has slash 1 and size 5, end falls to
    // 3, and the result is "a/b". "a /b" stays unchanged, and with no slash at all "  " becomes
    // empty.
    const qsizetype slash = path.lastIndexOf(u'/');
    qsizetype end = path.size();
    while (end > slash + 1 && path.at(end - 1) == u' ')
        --end;
    return path.left(end);
}

Opening checkTextFile(const QString &path)
{
    return check(notepadFilePath(path), Kind::Other);
}

Opening openInTextEditor(const QString &path, const Opener &open)
{
    return handOver(notepadFilePath(path), Kind::Other, open,
                    [](const QString &file) { return platform::openFileInTextEditor(file); });
}

QString folderOpeningMessage(Opening opening, const QString &path)
{
    // NoProgram breaks out to the text after the switch, which also catches any value outside the
    // enum.
    switch (opening) {
    case Opening::Opened:
        return QString();
    case Opening::Missing:
        return QStringLiteral("Le dossier \"%1\" est introuvable").arg(path);
    case Opening::WrongKind:
        return QStringLiteral("\"%1\" n'est pas un dossier").arg(path);
    case Opening::Unreachable:
        return QStringLiteral("Le dossier \"%1\" ne répond pas : son serveur (ou son disque) n'a "
                              "pas répondu")
            .arg(path);
    case Opening::Refused:
        return QStringLiteral("Le dossier \"%1\" n'est pas accessible").arg(path);
    case Opening::NoProgram:
        break;
    }
    return QStringLiteral("Impossible d'ouvrir le dossier \"%1\" : le gestionnaire de fichiers "
                          "du bureau n'a pas pu être lancé (xdg-open)")
        .arg(path);
}

QString notepadOpeningMessage(Opening opening, const QString &path)
{
    const QString file = notepadFilePath(path);
    switch (opening) {
    case Opening::Opened:
        return QString();
    case Opening::Missing:
        return QStringLiteral("Le fichier \"%1\" est introuvable").arg(file);
    case Opening::WrongKind:
        return QStringLiteral("\"%1\" n'est pas un fichier").arg(file);
    case Opening::Unreachable:
        return QStringLiteral("Le fichier \"%1\" ne répond pas : son serveur (ou son disque) n'a "
                              "pas répondu")
            .arg(file);
    case Opening::Refused:
        return QStringLiteral("Le fichier \"%1\" n'est pas accessible").arg(file);
    case Opening::NoProgram:
        break;
    }
    return QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : l'éditeur de texte du bureau "
                          "n'a pas pu être lancé (xdg-open)")
        .arg(file);
}

} // namespace folderops

namespace folderops {

// Both launch messages share launchMessage and differ only in the nouns they pass; the notepad one
// shows the trimmed path, as the opening messages do.
QString folderLaunchMessage(const platform::LaunchReport &report, const QString &path)
{
    return launchMessage(report, QStringLiteral("le dossier"), path,
                         QStringLiteral("le gestionnaire de fichiers du bureau"));
}

QString notepadLaunchMessage(const platform::LaunchReport &report, const QString &path)
{
    return launchMessage(report, QStringLiteral("le fichier"), notepadFilePath(path),
                         QStringLiteral("l'éditeur de texte du bureau"));
}

} // namespace folderops
