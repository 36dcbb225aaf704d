/*
 * Tests the path helpers that derive the executable's folder, base name, settings file and program
 * title from a path. It then tests the process-wide executable path, which an override can replace
 * and an empty string restores. The data-driven test gives every helper the same path, so each row
 * shows how they all treat one case. The override test must end by clearing the override, because
 * its last check compares executablePath with the real value read at the start.
 */
#include "platform/exe_identity.h"

#include <QTest>

class TstExeIdentity : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void paths_data();
    void paths();
    void overrideAndRestore();
};

// The folder keeps its trailing slash and letter case. The base name drops only the last
// extension, and the settings path swaps that extension for .INI, or appends .INI when there is
// none.
void TstExeIdentity::paths_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("programTitle");

    QTest::newRow("plain") << "/opt/Palvoric/Palvoric"
                           << "/opt/Palvoric/"
                           << "Palvoric"
                           << "/opt/Palvoric/Palvoric.INI"
                           << "Palvoric";
    // The folder keeps its letter case: the file system is case-sensitive.
    QTest::newRow("folder case kept") << "/Home/Cabinet/PALVORIC.EXE"
                                      << "/Home/Cabinet/"
                                      << "PALVORIC"
                                      << "/Home/Cabinet/PALVORIC.INI"
                                      << "Palvoric";
    // Only the last dot starts the extension, so palvoric.old.exe gives base name palvoric.old.
    // The expected title, though, stops at the first dot and gives palvoric.
    QTest::newRow("two dots") << "/x/palvoric.old.exe"
                              << "/x/"
                              << "palvoric.old"
                              << "/x/palvoric.old.INI"
                              << "palvoric";
    // A dot in a folder name is not an extension, because only the last path component is looked
    // at.
    QTest::newRow("dot in folder only") << "/a.b/Palvoric"
                                        << "/a.b/"
                                        << "Palvoric"
                                        << "/a.b/Palvoric.INI"
                                        << "Palvoric";
    QTest::newRow("accented name") << "/x/élan.bin"
                                   << "/x/"
                                   << "élan"
                                   << "/x/élan.INI"
                                   << "élan";
    // An empty path still gives the root folder "/", but an empty base name, settings path and
    // title.
    QTest::newRow("empty") << ""
                           << "/"
                           << ""
                           << ""
                           << "";
}

void TstExeIdentity::paths()
{
    QFETCH(QString, exe);
    QFETCH(QString, folder);
    QFETCH(QString, baseName);
    QFETCH(QString, settings);
    QFETCH(QString, programTitle);
    QCOMPARE(platform::exeFolderFromPath(exe), folder);
    QCOMPARE(platform::exeBaseNameFromPath(exe), baseName);
    QCOMPARE(platform::replaceExtension(exe, QStringLiteral(".INI")), settings);
    QCOMPARE(platform::programTitleFromPath(exe), programTitle);
}

// The real path comes from the running test binary, so it must end with this test's own name.
void TstExeIdentity::overrideAndRestore()
{
    const QString real = platform::executablePath();
    QVERIFY(real.endsWith(QStringLiteral("/tst_exe_identity")));
    platform::overrideExecutablePath(QStringLiteral("/tmp/cabinet/Palvoric"));
    QCOMPARE(platform::exeFolder(), QStringLiteral("/tmp/cabinet/"));
    QCOMPARE(platform::exeBaseName(), QStringLiteral("Palvoric"));
    // An empty QString clears the override, after which the real path must come back unchanged.
    platform::overrideExecutablePath(QString());
    QCOMPARE(platform::executablePath(), real);
}

QTEST_GUILESS_MAIN(TstExeIdentity)
#include "tst_exe_identity.moc"
