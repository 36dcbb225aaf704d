// Where the program keeps its files: beside a portable copy, in the user's folders for an
// installed one. The rule as a table of facts, then the facts as the system gives them,
// then the folders an installed copy makes at its first start.
#include "errors/system_error_text.h"
#include "platform/exe_identity.h"
#include "store/ini_file.h"
#include "store/program_folders.h"
#include "tests/support/environment_scope.h"
#include "tests/support/file_helpers.h"
#include "tests/support/prerequisite.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/testdir.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>

using namespace store;

// Declared at global scope so that ProgramFolderFacts can serve as a QTest data column.
Q_DECLARE_METATYPE(store::ProgramFolderFacts)

namespace {

// Builds facts by hand, so programFoldersFor can be checked against a table without touching the
// disk. packageDataFolder is fixed at /usr/share/palvoric, home defaults to /home/marie, and an
// empty configHome or dataHome gives the same folders as the "variables unset" row.
ProgramFolderFacts factsOf(const QString &exePath, bool writable, bool settingsPresent,
                           bool inInstallFolder, const QString &configHome = QString(),
                           const QString &dataHome = QString(),
                           const QString &home = QStringLiteral("/home/marie"))
{
    ProgramFolderFacts facts;
    facts.exePath = exePath;
    facts.exeFolderWritable = writable;
    facts.settingsFilePresent = settingsPresent;
    facts.inInstallFolder = inInstallFolder;
    facts.packageDataFolder = QStringLiteral("/usr/share/palvoric");
    facts.home = home;
    facts.configHome = configHome;
    facts.dataHome = dataHome;
    return facts;
}

// Adds the practice's defaults file and shared folder to facts. An empty sharedFolder gives the
// "defaults without a program folder" row.
ProgramFolderFacts withDefaults(ProgramFolderFacts facts, const QString &defaultsFile,
                                const QString &sharedFolder = QString())
{
    facts.defaultsFile = defaultsFile;
    facts.sharedFolder = sharedFolder;
    return facts;
}

} // namespace

class TstProgramFolders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void rule_data();
    void rule();
    void writtenFolders_data();
    void writtenFolders();
    void practiceDefaults_data();
    void practiceDefaults();
    void defaultsFileCandidates_data();
    void defaultsFileCandidates();

    void nameIgnoringCase_data();
    void nameIgnoringCase();
    void settingsFileWhateverItsCapitals();
    void factsOfThisCopy();
    void factsReadTheEnvironment();
    void factsFindThePracticeDefaults();
    void installedSettingsWhateverTheirCapitalsWithPracticeDefaults();
    void readOnlyFolderMakesAnInstalledCopy();
    void decisionFollowsTheExecutable();

    void installedFoldersAreCreatedPrivate();
    void portableCopyCreatesNothing();
    void folderThatCannotBeMadeIsNamed();
    void sharedFolderIsThePracticesToMake();
};

// Runs after each test function and resets the executable override, so a path set by one test
// cannot steer the next one.
void TstProgramFolders::cleanup()
{
    platform::overrideExecutablePath(QString());
}

// The rows give this rule. A settings file beside the executable makes the copy portable. Without
// one, the copy is portable only if its folder is writable and is not the install folder.
// Otherwise it is installed and uses the user's folders.
void TstProgramFolders::rule_data()
{
    QTest::addColumn<ProgramFolderFacts>("facts");
    QTest::addColumn<bool>("portable");
    QTest::addColumn<QString>("settingsFile");
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<QString>("startFolder");
    QTest::addColumn<QString>("notesFolder");

    const QString shared = QStringLiteral("/srv/cabinet/");
    const QString sharedExe = shared + QStringLiteral("Palvoric");
    const QString sharedIni = shared + QStringLiteral("Palvoric.INI");
    const QString usrBin = QStringLiteral("/usr/bin/");
    const QString usrBinExe = usrBin + QStringLiteral("Palvoric");
    const QString configIni = QStringLiteral("/home/marie/.config/palvoric/Palvoric.INI");
    const QString data = QStringLiteral("/home/marie/.local/share/palvoric/");
    const QString home = QStringLiteral("/home/marie/");
    const QString notes = QStringLiteral("/usr/share/palvoric/");

    // Portable: everything beside the executable, as the practices' shared folders have it.
    QTest::newRow("writable folder, no settings yet")
        << factsOf(sharedExe, true, false, false) << true << sharedIni << shared << shared
        << shared;
    QTest::newRow("writable folder with its settings")
        << factsOf(sharedExe, true, true, false) << true << sharedIni << shared << shared << shared;
    // The settings file decides even when the folder cannot be written.
    QTest::newRow("unwritable folder that holds its settings")
        << factsOf(sharedExe, false, true, false) << true << sharedIni << shared << shared
        << shared;
    // The settings file is named after the executable with its extension replaced: Cabinet.bin
    // gives Cabinet.INI.
    QTest::newRow("another name, another settings file")
        << factsOf(shared + QStringLiteral("Cabinet.bin"), true, false, false) << true
        << shared + QStringLiteral("Cabinet.INI") << shared << shared << shared;
    // A settings file makes even the install folder portable.
    QTest::newRow("install folder that holds a settings file")
        << factsOf(usrBinExe, true, true, true) << true << usrBin + QStringLiteral("Palvoric.INI")
        << usrBin << usrBin << usrBin;

    // Installed: the user's folders, below home when the variables are unset.
    QTest::newRow("installed, variables unset")
        << factsOf(usrBinExe, false, false, true) << false << configIni << data << home << notes;
    QTest::newRow("unwritable folder elsewhere")
        << factsOf(QStringLiteral("/opt/palvoric/bin/Palvoric"), false, false, false) << false
        << configIni << data << home << notes;
    // Being able to write the install folder, as root can, is not enough without a settings file.
    QTest::newRow("root in the install folder it may write")
        << factsOf(usrBinExe, true, false, true, {}, {}, QStringLiteral("/root")) << false
        << QStringLiteral("/root/.config/palvoric/Palvoric.INI")
        << QStringLiteral("/root/.local/share/palvoric/") << QStringLiteral("/root/") << notes;
    // Absolute variables replace the folders under home, with "palvoric/" added to each.
    QTest::newRow("variables set")
        << factsOf(usrBinExe, false, false, true, QStringLiteral("/srv/conf"),
                   QStringLiteral("/srv/donnees"))
        << false << QStringLiteral("/srv/conf/palvoric/Palvoric.INI")
        << QStringLiteral("/srv/donnees/palvoric/") << home << notes;
    // Trailing slashes are collapsed: "/srv/donnees//" becomes "/srv/donnees/palvoric/".
    QTest::newRow("variables ending with slashes")
        << factsOf(usrBinExe, false, false, true, QStringLiteral("/srv/conf/"),
                   QStringLiteral("/srv/donnees//"))
        << false << QStringLiteral("/srv/conf/palvoric/Palvoric.INI")
        << QStringLiteral("/srv/donnees/palvoric/") << home << notes;
    // "conf" and "./donnees" are relative, so the folders under home are used as if the variables
    // were unset.
    QTest::newRow("relative variables count as unset")
        << factsOf(usrBinExe, false, false, true, QStringLiteral("conf"),
                   QStringLiteral("./donnees"))
        << false << configIni << data << home << notes;
    // "/home/marie/" gives the same paths as "/home/marie", with no doubled slash.
    QTest::newRow("home ending with a slash")
        << factsOf(usrBinExe, false, false, true, {}, {}, QStringLiteral("/home/marie/")) << false
        << configIni << data << home << notes;
    // A home of "/" gives "/.config/..." and "/" as the start folder, with no doubled slash.
    QTest::newRow("home at the root")
        << factsOf(usrBinExe, false, false, true, {}, {}, QStringLiteral("/")) << false
        << QStringLiteral("/.config/palvoric/Palvoric.INI")
        << QStringLiteral("/.local/share/palvoric/") << QStringLiteral("/") << notes;
}

void TstProgramFolders::rule()
{
    QFETCH(ProgramFolderFacts, facts);
    QFETCH(bool, portable);
    QFETCH(QString, settingsFile);
    QFETCH(QString, dataFolder);
    QFETCH(QString, startFolder);
    QFETCH(QString, notesFolder);

    // Each field is compared on its own, so a failing row names the field that differs.
    const ProgramFolders folders = programFoldersFor(facts);
    QCOMPARE(folders.portable, portable);
    QCOMPARE(folders.settingsFile, settingsFile);
    QCOMPARE(folders.dataFolder, dataFolder);
    QCOMPARE(folders.defaultStartFolder, startFolder);
    QCOMPARE(folders.revisionNotesFolder, notesFolder);
}

void TstProgramFolders::writtenFolders_data()
{
    QTest::addColumn<ProgramFolderFacts>("facts");
    QTest::addColumn<QStringList>("folders");

    const QString usrBinExe = QStringLiteral("/usr/bin/Palvoric");
    // A portable copy writes only into its own folder.
    QTest::newRow("portable: the executable's folder")
        << factsOf(QStringLiteral("/srv/cabinet/Palvoric"), true, false, false)
        << QStringList{QStringLiteral("/srv/cabinet/")};
    // Settings come first, then data. folderThatCannotBeMadeIsNamed relies on this order when it
    // finds the settings folder made before the data folder fails.
    QTest::newRow("installed: settings, then data")
        << factsOf(usrBinExe, false, false, true)
        << QStringList{QStringLiteral("/home/marie/.config/palvoric/"),
                       QStringLiteral("/home/marie/.local/share/palvoric/")};
    // "/srv/tout" and "/srv/tout/" give the same folder, which is listed once.
    QTest::newRow("installed, one folder for both")
        << factsOf(usrBinExe, false, false, true, QStringLiteral("/srv/tout"),
                   QStringLiteral("/srv/tout/"))
        << QStringList{QStringLiteral("/srv/tout/palvoric/")};
}

void TstProgramFolders::writtenFolders()
{
    QFETCH(ProgramFolderFacts, facts);
    QFETCH(QStringList, folders);
    QCOMPARE(programFoldersFor(facts).writtenFolders(), folders);
}

// An exact match always wins. Without one, the smallest name by character code wins. Capitals sort
// first because 'P' is 0x50 and 'p' is 0x70.
void TstProgramFolders::nameIgnoringCase_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("found");
    const QString exact = QStringLiteral("Palvoric.INI");
    QTest::newRow("the exact name") << QStringList{QStringLiteral("liste.txt"), exact} << exact;
    QTest::newRow("the exact name before any other capitals")
        << QStringList{QStringLiteral("PALVORIC.INI"), exact, QStringLiteral("palvoric.ini")}
        << exact;
    QTest::newRow("one match, in capitals")
        << QStringList{QStringLiteral("liste.txt"), QStringLiteral("PALVORIC.INI")}
        << QStringLiteral("PALVORIC.INI");
    QTest::newRow("one match, in small letters")
        << QStringList{QStringLiteral("palvoric.ini")} << QStringLiteral("palvoric.ini");
    // Several without the exact one: the first by character codes, whatever the listing's
    // order.
    QTest::newRow("several: capitals first")
        << QStringList{QStringLiteral("palvoric.ini"), QStringLiteral("Palvoric.ini"),
                       QStringLiteral("PALVORIC.INI")}
        << QStringLiteral("PALVORIC.INI");
    // The first characters differ, 'p' against 'P', so "Palvoric.ini" wins even though its
    // extension is in small letters.
    QTest::newRow("several: the first difference decides")
        << QStringList{QStringLiteral("palvoric.INI"), QStringLiteral("Palvoric.ini")}
        << QStringLiteral("Palvoric.ini");
    // The whole name must match: a longer name and a shorter one are both rejected.
    QTest::newRow("none") << QStringList{QStringLiteral("Palvoric.INI.bak"),
                                         QStringLiteral("Palvoric.IN")}
                          << QString();
    QTest::newRow("empty folder") << QStringList() << QString();
}

void TstProgramFolders::nameIgnoringCase()
{
    QFETCH(QStringList, names);
    QFETCH(QString, found);
    QCOMPARE(store::nameIgnoringCase(names, QStringLiteral("Palvoric.INI")), found);
}

// A settings file copied from a Windows machine keeps the capitals it was given there.
void TstProgramFolders::settingsFileWhateverItsCapitals()
{
    TestDir dir;
    const QString wanted = dir.filePath(QStringLiteral("Palvoric.INI"));
    // With no match, the function returns the wanted path itself, so a first write creates the
    // file under its exact name.
    QCOMPARE(existingPathIgnoringCase(wanted), wanted); // nothing there yet
    dir.createFile(QStringLiteral("palvoric.ini.old"));
    // "palvoric.ini.old" only starts with the name, so it does not count.
    QCOMPARE(existingPathIgnoringCase(wanted), wanted);
    dir.createFile(QStringLiteral("palvoric.ini"));
    QCOMPARE(existingPathIgnoringCase(wanted), dir.filePath(QStringLiteral("palvoric.ini")));
    dir.createFile(QStringLiteral("PALVORIC.INI"));
    // "PALVORIC.INI" now sorts before "palvoric.ini", so the found file changes.
    QCOMPARE(existingPathIgnoringCase(wanted), dir.filePath(QStringLiteral("PALVORIC.INI")));
    // Anything at the exact name wins, a folder too (whose writes then fail and say so).
    dir.createDir(QStringLiteral("Palvoric.INI"));
    // The exact name wins even when it is a folder, over both files in other capitals.
    QCOMPARE(existingPathIgnoringCase(wanted), wanted);
    // Folders of another name are no settings files.
    TestDir other;
    other.createDir(QStringLiteral("PALVORIC.INI"));
    // A folder under other capitals is passed over, so the wanted path comes back unchanged.
    QCOMPARE(existingPathIgnoringCase(other.filePath(QStringLiteral("Palvoric.INI"))),
             other.filePath(QStringLiteral("Palvoric.INI")));
}

// The practice's defaults serve installed copies only; the program folder they name
// takes the history, the logs, the lock and the move records, never the settings.
void TstProgramFolders::practiceDefaults_data()
{
    QTest::addColumn<ProgramFolderFacts>("facts");
    QTest::addColumn<QString>("defaultsFile");
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<bool>("shared");

    const QString usrBinExe = QStringLiteral("/usr/bin/Palvoric");
    const QString defaults = QStringLiteral("/etc/xdg/palvoric/Palvoric.INI");
    const QString ownData = QStringLiteral("/home/marie/.local/share/palvoric/");
    const ProgramFolderFacts installed = factsOf(usrBinExe, false, false, true);
    QTest::newRow("installed, no defaults") << installed << QString() << ownData << false;
    QTest::newRow("installed, defaults without a program folder")
        << withDefaults(installed, defaults) << defaults << ownData << false;
    // The program folder gets a trailing slash and is marked shared.
    QTest::newRow("installed, a program folder")
        << withDefaults(installed, defaults, u"/srv/palvoric"_qs) << defaults
        << u"/srv/palvoric/"_qs << true;
    // The path is cleaned as text: the doubled slash and "cabinet/.." are removed.
    QTest::newRow("installed, a program folder written loosely")
        << withDefaults(installed, defaults, u"/srv//cabinet/../palvoric/"_qs) << defaults
        << u"/srv/palvoric/"_qs << true;
    // The relative program folder is dropped, but the defaults file is still reported.
    QTest::newRow("installed, a relative program folder is none")
        << withDefaults(installed, defaults, u"srv/palvoric"_qs) << defaults << ownData << false;
    // A portable copy ignores the defaults entirely: it reports no defaults file and keeps its own
    // folder.
    QTest::newRow("portable: the folder beside it, defaults or not")
        << withDefaults(factsOf(u"/srv/cabinet/Palvoric"_qs, true, false, false), defaults,
                        u"/srv/palvoric"_qs)
        << QString() << u"/srv/cabinet/"_qs << false;
}

void TstProgramFolders::practiceDefaults()
{
    QFETCH(ProgramFolderFacts, facts);
    QFETCH(QString, defaultsFile);
    QFETCH(QString, dataFolder);
    QFETCH(bool, shared);
    const ProgramFolders folders = programFoldersFor(facts);
    QCOMPARE(folders.defaultsFile, defaultsFile);
    QCOMPARE(folders.dataFolder, dataFolder);
    QCOMPARE(folders.sharedDataFolder, shared);
    // The settings stay the user's own, or the portable copy's.
    QCOMPARE(folders.settingsFile, programFoldersFor(withDefaults(facts, QString())).settingsFile);
    // The data folder, shared or not, is the last folder in the list to write.
    QCOMPARE(folders.writtenFolders().last(), dataFolder);
}

void TstProgramFolders::defaultsFileCandidates_data()
{
    QTest::addColumn<QString>("configDirs");
    QTest::addColumn<QStringList>("candidates");
    const QString etc = QStringLiteral("/etc/xdg/palvoric/Palvoric.INI");
    // The list is split at colons, and each absolute entry gets "palvoric/Palvoric.INI".
    QTest::newRow("unset") << QString() << QStringList{etc};
    QTest::newRow("one folder") << u"/opt/cabinet/etc"_qs
                                << QStringList{u"/opt/cabinet/etc/palvoric/Palvoric.INI"_qs};
    // The empty entry between the two colons is skipped, and "/etc/xdg/" loses its trailing slash,
    // so it gives the same path as the default.
    QTest::newRow("in order, slashes and empty entries taken out")
        << u"/etc/xdg/xdg-ubuntu::/etc/xdg/"_qs
        << QStringList{u"/etc/xdg/xdg-ubuntu/palvoric/Palvoric.INI"_qs, etc};
    QTest::newRow("relative folders are left out")
        << u"etc:./xdg:/srv/conf"_qs << QStringList{u"/srv/conf/palvoric/Palvoric.INI"_qs};
    // When no entry is absolute, the default is used, just as for an unset variable.
    QTest::newRow("nothing absolute: the default") << u"etc:xdg"_qs << QStringList{etc};
}

void TstProgramFolders::defaultsFileCandidates()
{
    QFETCH(QString, configDirs);
    QFETCH(QStringList, candidates);
    QCOMPARE(store::defaultsFileCandidates(configDirs, QStringLiteral("Palvoric.INI")), candidates);
}

void TstProgramFolders::factsOfThisCopy()
{
    TestDir dir;
    dir.createDir(QStringLiteral("bin"));
    const QString exe = dir.filePath(QStringLiteral("bin/Palvoric"));
    // Points the facts at a folder the test controls. cleanup resets this afterwards.
    platform::overrideExecutablePath(exe);

    // The fresh folder is writable, holds no settings and is not the install folder.
    ProgramFolderFacts facts = currentProgramFolderFacts();
    QCOMPARE(facts.exePath, exe);
    QVERIFY(facts.exeFolderWritable);
    QVERIFY(!facts.settingsFilePresent);
    QVERIFY(!facts.inInstallFolder);
    // The installed files lie beside bin/, as the install rules put them.
    QCOMPARE(facts.packageDataFolder, dir.filePath(QStringLiteral("share/palvoric")));

    // A folder of the settings file's name is no settings file.
    dir.createDir(QStringLiteral("bin/Palvoric.INI"));
    // A folder under the settings file's name does not count as the file.
    QVERIFY(!currentProgramFolderFacts().settingsFilePresent);
    QVERIFY(QDir(dir.filePath(QStringLiteral("bin"))).rmdir(QStringLiteral("Palvoric.INI")));
    // Made on Windows, whose names ignore capitals.
    dir.createFile(QStringLiteral("bin/PALVORIC.INI"));
    // Other capitals count for the user's settings, unlike the practice's defaults file.
    QVERIFY(currentProgramFolderFacts().settingsFilePresent);
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("bin/PALVORIC.INI"))));
    dir.createFile(QStringLiteral("bin/Palvoric.INI"));
    QVERIFY(currentProgramFolderFacts().settingsFilePresent);

    // The folder the install rules use, however it is written.
    platform::overrideExecutablePath(QStringLiteral(PALVORIC_INSTALL_BINDIR "/Palvoric"));
    QVERIFY(currentProgramFolderFacts().inInstallFolder);
    // A path through "bin/.." still counts as the install folder, so the comparison uses a cleaned
    // path.
    platform::overrideExecutablePath(QStringLiteral(PALVORIC_INSTALL_BINDIR "/../bin/Palvoric"));
    QVERIFY(currentProgramFolderFacts().inInstallFolder);
}

void TstProgramFolders::factsReadTheEnvironment()
{
    const EnvironmentScope home("HOME", "/home/marie");
    const EnvironmentScope config("XDG_CONFIG_HOME", "/srv/conf");
    // An empty XDG_DATA_HOME comes back as an empty dataHome.
    const EnvironmentScope data("XDG_DATA_HOME", QByteArray());
    const ProgramFolderFacts facts = currentProgramFolderFacts();
    QCOMPARE(facts.home, QStringLiteral("/home/marie"));
    QCOMPARE(facts.configHome, QStringLiteral("/srv/conf"));
    QCOMPARE(facts.dataHome, QString());
}

void TstProgramFolders::factsFindThePracticeDefaults()
{
    TestDir dir;
    dir.createDirs({u"first/palvoric"_qs, u"second/palvoric"_qs});
    platform::overrideExecutablePath(QStringLiteral("/usr/bin/Palvoric"));
    const QString first = dir.filePath(QStringLiteral("first/palvoric/Palvoric.INI"));
    const QString second = dir.filePath(QStringLiteral("second/palvoric/Palvoric.INI"));
    // The search list puts first before second.
    const EnvironmentScope configDirs(
        "XDG_CONFIG_DIRS",
        QFile::encodeName(dir.filePath(u"first"_qs) + u':' + dir.filePath(u"second"_qs)));

    QCOMPARE(currentProgramFolderFacts().defaultsFile, QString());
    // Unlike the user's own settings file, the practice's counts under its exact name only.
    dir.createFile(QStringLiteral("first/palvoric/PALVORIC.INI"), "[PARTAGE]\r\nDOSSIER=/srv\r\n");
    dir.createFile(QStringLiteral("second/palvoric/palvoric.ini"), "[PARTAGE]\r\nDOSSIER=/srv\r\n");
    // Copies in other capitals are not found, even in both folders.
    QCOMPARE(currentProgramFolderFacts().defaultsFile, QString());

    dir.createFile(QStringLiteral("second/palvoric/Palvoric.INI"),
                   "[PARTAGE]\r\nDOSSIER=/srv/palvoric\r\n");
    ProgramFolderFacts facts = currentProgramFolderFacts();
    QCOMPARE(facts.defaultsFile, second);
    // The shared folder is read from DOSSIER in the [PARTAGE] section of the file that was found.
    QCOMPARE(facts.sharedFolder, QStringLiteral("/srv/palvoric"));

    // The first folder that holds one wins, whatever the others say.
    dir.createFile(QStringLiteral("first/palvoric/Palvoric.INI"), "[DOSSIER]\r\nDATA=/srv\r\n");
    facts = currentProgramFolderFacts();
    // Now the first folder holds the file, so it is chosen even though it has no [PARTAGE]
    // section.
    QCOMPARE(facts.defaultsFile, first);
    // The shared folder comes from the chosen file only, so second's DOSSIER is not used.
    QCOMPARE(facts.sharedFolder, QString());

    // Named after the executable, as the user's own settings are.
    platform::overrideExecutablePath(QStringLiteral("/usr/bin/Cabinet"));
    // The executable Cabinet looks for Cabinet.INI, which neither folder holds.
    QCOMPARE(currentProgramFolderFacts().defaultsFile, QString());
}

// An installed copy given the practice's defaults and a shared program folder still finds
// the user's own settings file whatever its capitals; the defaults stay apart from it.
void TstProgramFolders::installedSettingsWhateverTheirCapitalsWithPracticeDefaults()
{
    TestDir dir;
    dir.createDirs({u"home/.config/palvoric"_qs, u"etc/palvoric"_qs, u"shared"_qs});
    const QString defaults = dir.filePath(QStringLiteral("etc/palvoric/Palvoric.INI"));
    // The shared folder named here exists, so the defaults give a shared data folder.
    dir.createFile(QStringLiteral("etc/palvoric/Palvoric.INI"),
                   "[PARTAGE]\r\nDOSSIER=" + QFile::encodeName(dir.filePath(u"shared"_qs)) +
                       "\r\n");
    dir.createFile(QStringLiteral("home/.config/palvoric/PALVORIC.INI"),
                   "[DOSSIER]\r\nDATA=/srv/dossiers\r\n");
    const EnvironmentScope homeVariable("HOME", QFile::encodeName(dir.filePath(u"home"_qs)));
    const EnvironmentScope config("XDG_CONFIG_HOME", QByteArray());
    const EnvironmentScope data("XDG_DATA_HOME", QByteArray());
    const EnvironmentScope configDirs("XDG_CONFIG_DIRS",
                                      QFile::encodeName(dir.filePath(u"etc"_qs)));
    platform::overrideExecutablePath(QStringLiteral(PALVORIC_INSTALL_BINDIR "/Palvoric"));

    const ProgramFolders folders = programFolders();
    QVERIFY(!folders.portable);
    QCOMPARE(folders.defaultsFile, defaults);
    QVERIFY(folders.sharedDataFolder);
    QCOMPARE(folders.dataFolder, dir.filePath(QStringLiteral("shared/")));
    // The settings path is the capitalised file in the user's config folder, not the defaults
    // file.
    QCOMPARE(settingsFilePath(),
             dir.filePath(QStringLiteral("home/.config/palvoric/PALVORIC.INI")));
    // Reading without a path goes to that file, so the DATA value proves the user's settings are
    // read and the defaults are not.
    QCOMPARE(iniReadString(QStringLiteral("DOSSIER"), QStringLiteral("DATA"), QString()),
             QStringLiteral("/srv/dossiers"));
}

void TstProgramFolders::readOnlyFolderMakesAnInstalledCopy()
{
    // A folder nobody may write, root included: a file system mounted read-only.
    SmallTmpfs disk;
    if (!disk.isMounted())
        SKIP_OR_FAIL_WITHOUT(disk);
    QVERIFY(QDir(disk.path()).mkpath(QStringLiteral("bin")));
    // A read-only mount cannot be written even by root, so writability must come out false whoever
    // runs the test.
    QVERIFY(disk.remountReadOnly());
    TestDir home;
    const EnvironmentScope homeVariable("HOME", QFile::encodeName(home.path()));
    const EnvironmentScope config("XDG_CONFIG_HOME", QByteArray());
    const EnvironmentScope data("XDG_DATA_HOME", QByteArray());
    platform::overrideExecutablePath(disk.path() + QStringLiteral("/bin/Palvoric"));

    const ProgramFolders folders = programFolders();
    QVERIFY(!folders.portable);
    QCOMPARE(folders.settingsFile, home.filePath(QStringLiteral(".config/palvoric/Palvoric.INI")));
    QCOMPARE(folders.dataFolder, home.filePath(QStringLiteral(".local/share/palvoric/")));
    QCOMPARE(folders.defaultStartFolder, home.path() + u'/');
    // Without a settings file the copy is installed, and its notes are read from share/palvoric
    // beside bin.
    QCOMPARE(folders.revisionNotesFolder, disk.path() + QStringLiteral("/share/palvoric/"));
}

void TstProgramFolders::decisionFollowsTheExecutable()
{
    TestDir dir;
    dir.createDirs({QStringLiteral("a"), QStringLiteral("b")});
    platform::overrideExecutablePath(dir.filePath(QStringLiteral("a/Palvoric")));
    QCOMPARE(programFolders().dataFolder, dir.filePath(QStringLiteral("a/")));
    // Kept while the program runs: a folder that goes away does not move the files.
    QVERIFY(QDir(dir.filePath(QStringLiteral("a"))).removeRecursively());
    // The decision is kept for the same executable, so removing its folder does not move the data.
    QCOMPARE(programFolders().dataFolder, dir.filePath(QStringLiteral("a/")));
    // Decided again for another executable.
    platform::overrideExecutablePath(dir.filePath(QStringLiteral("b/Palvoric")));
    // A new executable path makes the decision again.
    QCOMPARE(programFolders().settingsFile, dir.filePath(QStringLiteral("b/Palvoric.INI")));
}

void TstProgramFolders::installedFoldersAreCreatedPrivate()
{
    TestDir dir;
    dir.createDir(QStringLiteral("home"));
    // Set to 0755 so the test can check that existing folders keep their rights.
    QVERIFY(::chmod(QFile::encodeName(dir.filePath(QStringLiteral("home"))).constData(), 0755) ==
            0);
    const ProgramFolders folders =
        programFoldersFor(factsOf(QStringLiteral("/usr/bin/Palvoric"), false, false, true, {}, {},
                                  dir.filePath(QStringLiteral("home"))));

    // Missing parents are made too, and all of them get 0700, not only the palvoric folders.
    createProgramFolders(folders);
    for (const char *created : {"home/.config", "home/.config/palvoric", "home/.local",
                                "home/.local/share", "home/.local/share/palvoric"}) {
        QCOMPARE(dir.permissions(QString::fromLatin1(created)), 0700);
    }
    // What was there keeps its rights; a second start finds everything made.
    QCOMPARE(dir.permissions(QStringLiteral("home")), 0755);
    dir.createFile(QStringLiteral("home/.config/palvoric/Palvoric.INI"), "[DOSSIER]\r\n");
    // A second run finds every folder in place and leaves the existing settings file untouched.
    createProgramFolders(folders);
    QCOMPARE(readFileBytes(folders.settingsFile), QByteArray("[DOSSIER]\r\n"));
}

void TstProgramFolders::portableCopyCreatesNothing()
{
    TestDir dir;
    const ProgramFolders folders =
        programFoldersFor(factsOf(dir.filePath(QStringLiteral("absent/Palvoric")), false, true,
                                  false, {}, {}, dir.filePath(QStringLiteral("home"))));
    // Portable because the facts say a settings file is present, even though its folder does not
    // exist, so nothing is created.
    QVERIFY(folders.portable);
    createProgramFolders(folders);
    QCOMPARE(entriesOf(dir.path()), QStringList());
}

void TstProgramFolders::folderThatCannotBeMadeIsNamed()
{
    TestDir dir;
    // A file where the data folder's parent should be.
    dir.createFile(QStringLiteral("home/.local"), "not a folder");
    const ProgramFolders folders =
        programFoldersFor(factsOf(QStringLiteral("/usr/bin/Palvoric"), false, false, true, {}, {},
                                  dir.filePath(QStringLiteral("home"))));
    // A file at home/.local stops the data folder from being made, and the message names the data
    // folder that failed.
    QCOMPARE(userErrorOf([&] { createProgramFolders(folders); }),
             // The cause after the full stop starts its own sentence.
             QStringLiteral("Impossible de créer le dossier \"%1\". Un élément du chemin n'est "
                            "pas un dossier")
                 .arg(folders.dataFolder));
    // The settings folder, made first, is there.
    QCOMPARE(dir.permissions(QStringLiteral("home/.config/palvoric")), 0700);
}

void TstProgramFolders::sharedFolderIsThePracticesToMake()
{
    TestDir dir;
    dir.createDir(QStringLiteral("home"));
    const QString defaults = QStringLiteral("/etc/xdg/palvoric/Palvoric.INI");
    // The shared folder lies under the test folder and does not exist yet.
    const ProgramFolders folders =
        programFoldersFor(withDefaults(factsOf(QStringLiteral("/usr/bin/Palvoric"), false, false,
                                               true, {}, {}, dir.filePath(QStringLiteral("home"))),
                                       defaults, dir.filePath(QStringLiteral("srv/palvoric"))));

    // Missing: named, with the file that names it; the user's own folder is made.
    QCOMPARE(userErrorOf([&] { createProgramFolders(folders); }),
             QStringLiteral("Impossible d'ouvrir le dossier partagé \"%1\" nommé dans %2. %3")
                 .arg(folders.dataFolder, defaults, errors::systemErrorText(ENOENT)));
    // A missing shared folder is reported, not created, with the defaults file that names it.
    QVERIFY(!entryExists(dir.filePath(QStringLiteral("srv"))));
    // The settings folder is still made first, with 0700.
    QCOMPARE(dir.permissions(QStringLiteral("home/.config/palvoric")), 0700);
    // The user's own data folder is not made, because the shared folder takes its place.
    QVERIFY(!entryExists(dir.filePath(QStringLiteral("home/.local"))));

    // A file in its place is no folder.
    dir.createFile(QStringLiteral("srv/palvoric"), "");
    // The same message with the not-a-folder cause.
    QCOMPARE(userErrorOf([&] { createProgramFolders(folders); }),
             QStringLiteral("Impossible d'ouvrir le dossier partagé \"%1\" nommé dans %2. %3")
                 .arg(folders.dataFolder, defaults, errors::systemErrorText(ENOTDIR)));

    // There: used as the practice made it, its rights untouched.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("srv/palvoric"))));
    dir.createDir(QStringLiteral("srv/palvoric"));
    // Group-writable with the set-group-ID bit set, as a practice might set up its shared folder.
    QVERIFY(::chmod(QFile::encodeName(dir.filePath(QStringLiteral("srv/palvoric"))).constData(),
                    02775) == 0);
    createProgramFolders(folders);
    // An existing shared folder is used as it is, and its mode is not changed.
    QCOMPARE(dir.permissions(QStringLiteral("srv/palvoric")), 02775);
    // The user's data folder is still not made when a shared folder serves.
    QVERIFY(!entryExists(dir.filePath(QStringLiteral("home/.local"))));
}

QTEST_GUILESS_MAIN(TstProgramFolders)
#include "tst_program_folders.moc"
