/*
 * Decides where the program keeps its files and makes those folders. currentProgramFolderFacts
 * gathers the executable's path, its folder's rights, the XDG variables and the first defaults
 * file found. programFoldersFor turns those facts into paths and touches no file itself, so it can
 * be called with facts built by hand. programFolders caches that decision per executable path
 * under a mutex, and createProgramFolders then creates the folders an installed copy writes in.
 * Matching names whatever their capitals lets a settings file copied under other capitals still be
 * found.
 */
#include "store/program_folders.h"

#include "store/stored_names.h"

#include "errors/system_error_text.h"
#include "errors/user_error.h"
#include "platform/exe_identity.h"
#include "platform/user_folders.h"
#include "store/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

#include <cerrno>
#include <sys/stat.h>

namespace store {

namespace {

// path with one "/" at its end.
QString asFolder(QString path)
{
    // Trailing slashes are stripped but a lone "/" is kept: "/home/u//" becomes "/home/u/", "///"
    // becomes "/", and an empty path becomes "/".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// An XDG base folder: the variable when it holds an absolute path (a relative one counts
// as unset), else the default below home.
QString baseFolder(const QString &variable, const QString &home, const QString &fallback)
{
    // An empty or relative variable falls back: with home "/home/u" and fallback ".config" the
    // result is "/home/u/.config/".
    if (variable.startsWith(QLatin1Char('/')))
        return asFolder(variable);
    return asFolder(home) + fallback + QLatin1Char('/');
}

} // namespace

QString nameIgnoringCase(const QStringList &names, const QString &wanted)
{
    // found keeps the smallest match that ignores capitals; QString's < compares UTF-16 code
    // units, so capitals sort before small letters.
    QString found;
    for (const QString &name : names) {
        // An exact match wins at once, even after a match that ignores capitals was already kept.
        if (name == wanted)
            return name;
        if (name.compare(wanted, Qt::CaseInsensitive) == 0 && (found.isEmpty() || name < found))
            found = name;
    }
    return found;
}

QString existingPathIgnoringCase(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links, so a dangling link reports false; isSymLink keeps that path rather
    // than swapping it for a name with other capitals.
    if (info.exists() || info.isSymLink())
        return path;
    const QDir folder = info.dir();
    // Hidden and System list dot files and special files as well; folders are not listed, so a
    // folder never stands in for the file.
    const QString name = nameIgnoringCase(
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        info.fileName());
    return name.isEmpty() ? path : folder.filePath(name);
}

QStringList ProgramFolders::writtenFolders() const
{
    // Keeps the settings file's folder with its final slash:
    // "/home/u/.config/palvoric/Palvoric.INI" gives "/home/u/.config/palvoric/"; a path without
    // any slash gives "".
    const QString configFolder = settingsFile.left(settingsFile.lastIndexOf(QLatin1Char('/')) + 1);
    return configFolder == dataFolder ? QStringList{dataFolder}
                                      : QStringList{configFolder, dataFolder};
}

ProgramFolders programFoldersFor(const ProgramFolderFacts &facts)
{
    ProgramFolders folders;
    const QString settingsName = platform::exeBaseNameFromPath(facts.exePath) + kSettingsExtension;
    // A settings file already there decides portable on its own; a writable folder counts only
    // outside the install folder, so root's run from there stays installed.
    folders.portable =
        facts.settingsFilePresent || (facts.exeFolderWritable && !facts.inInstallFolder);
    if (folders.portable) {
        const QString exeFolder = platform::exeFolderFromPath(facts.exePath);
        folders.settingsFile = platform::replaceExtension(facts.exePath, kSettingsExtension);
        folders.dataFolder = exeFolder;
        folders.defaultStartFolder = exeFolder;
        folders.revisionNotesFolder = exeFolder;
        return folders;
    }
    const QString ownFolder = kProgramFolderName + QLatin1Char('/');
    folders.settingsFile = baseFolder(facts.configHome, facts.home, QStringLiteral(".config")) +
                           ownFolder + settingsName;
    folders.dataFolder =
        baseFolder(facts.dataHome, facts.home, QStringLiteral(".local/share")) + ownFolder;
    folders.defaultStartFolder = asFolder(facts.home);
    folders.revisionNotesFolder = asFolder(facts.packageDataFolder);
    // Only an installed copy records the defaults file; a portable copy leaves it empty.
    folders.defaultsFile = facts.defaultsFile;
    // Only an absolute path: a relative one would depend on where the program started.
    if (!facts.defaultsFile.isEmpty() && facts.sharedFolder.startsWith(QLatin1Char('/'))) {
        // The shared folder replaces only the data folder, cleaned of ".." and doubled slashes;
        // the settings file stays in the user's config folder.
        folders.dataFolder = asFolder(QDir::cleanPath(facts.sharedFolder));
        folders.sharedDataFolder = true;
    }
    return folders;
}

QStringList defaultsFileCandidates(const QString &configDirs, const QString &settingsName)
{
    QStringList candidates;
    // Empty parts such as "::" are skipped and relative folders are ignored:
    // "/opt/xdg:rel:/etc/xdg" gives two candidates.
    for (const QString &folder : configDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (folder.startsWith(QLatin1Char('/')))
            candidates.append(asFolder(folder) + kProgramFolderName + QLatin1Char('/') +
                              settingsName);
    }
    // The fallback also applies when every listed folder was relative.
    if (candidates.isEmpty())
        candidates.append(QStringLiteral("/etc/xdg/") + kProgramFolderName + QLatin1Char('/') +
                          settingsName);
    return candidates;
}

ProgramFolderFacts currentProgramFolderFacts()
{
    ProgramFolderFacts facts;
    facts.exePath = platform::executablePath();
    const QString exeFolder = platform::exeFolderFromPath(facts.exePath);
    facts.exeFolderWritable = platform::isWritableFolder(exeFolder);
    // isFile after the search that ignores capitals: a folder with the settings file's name does
    // not count.
    facts.settingsFilePresent =
        QFileInfo(
            existingPathIgnoringCase(platform::replaceExtension(facts.exePath, kSettingsExtension)))
            .isFile();
    // The build writes both from the install rules: "/usr/bin", and "../share/palvoric"
    // from there. The installed files are found from the executable, wherever the tree
    // was put.
    facts.inInstallFolder =
        asFolder(QDir::cleanPath(exeFolder)) == asFolder(QStringLiteral(PALVORIC_INSTALL_BINDIR));
    facts.packageDataFolder = QDir::cleanPath(exeFolder + QStringLiteral(PALVORIC_DATA_FROM_BIN));
    facts.home = platform::homeFolder();
    facts.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    facts.dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString settingsName = platform::exeBaseNameFromPath(facts.exePath) + kSettingsExtension;
    for (const QString &candidate :
         defaultsFileCandidates(qEnvironmentVariable("XDG_CONFIG_DIRS"), settingsName)) {
        // The first candidate that is a file wins, and the shared folder is read only from that
        // one.
        if (QFileInfo(candidate).isFile()) {
            facts.defaultsFile = candidate;
            // A missing key yields an empty string, which programFoldersFor treats as no shared
            // folder.
            facts.sharedFolder =
                iniReadString(kSharedFolderSection, kSharedFolderKey, QString(), candidate);
            break;
        }
    }
    return facts;
}

ProgramFolders programFolders()
{
    // The statics are read and written only while the mutex is held, so concurrent first calls
    // compute the facts once.
    static QMutex mutex;
    static QString decidedFor;
    static ProgramFolders decided;
    const QString exePath = platform::executablePath();
    const QMutexLocker locker(&mutex);
    // An empty executable path is never taken as decided: every such call gathers the facts again.
    if (decidedFor != exePath || exePath.isEmpty()) {
        decided = programFoldersFor(currentProgramFolderFacts());
        decidedFor = exePath;
    }
    // The caller gets its own copy of the decision.
    return decided;
}

void createProgramFolders(const ProgramFolders &folders)
{
    if (folders.portable)
        return; // beside the executable, which is there
    for (const QString &folder : folders.writtenFolders()) {
        // A shared data folder is only checked, never created: stat's errno when it cannot be
        // reached, ENOTDIR when it is a file.
        if (folders.sharedDataFolder && folder == folders.dataFolder) {
            struct stat status;
            int error = 0;
            if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
                error = errno;
            else if (!S_ISDIR(status.st_mode))
                error = ENOTDIR;
            if (error) {
                throw palvoric::UserError(
                    QStringLiteral(
                        "Impossible d'ouvrir le dossier partagé \"%1\" nommé dans %2. %3")
                        .arg(folder, folders.defaultsFile, errors::systemErrorText(error)));
            }
            continue;
        }
        // makePrivateFolder returns an error code, 0 on success; the first failure throws, and any
        // folder later in the list is not tried.
        if (const int error = platform::makePrivateFolder(folder)) {
            throw palvoric::UserError(
                QStringLiteral("Impossible de créer le dossier \"%1\". %2")
                    .arg(folder, errors::asSentence(errors::systemErrorText(error))));
        }
    }
}

} // namespace store
