// The user's home, the rights on a folder and the private folders an installed copy makes.
#include "platform/user_folders.h"
#include "tests/support/environment_scope.h"
#include "tests/support/testdir.h"
#include "tests/support/unprivileged.h"

#include <QFile>
#include <QTest>

#include <cerrno>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Changes a path's permission bits with chmod and reports whether the call succeeded, so a test
// fails at once on a mode it could not set.
bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

class TstUserFolders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writableFolder_data();
    void writableFolder();
    void folderOfAnotherAccount();
    void home_data();
    void home();
    void privateFolderChain();
    void privateFolderRefusals_data();
    void privateFolderRefusals();
    void privateFolderWithoutRights();
};

// Each row names a path under a new folder that holds the folder "ours" and the plain file "file";
// only the existing folder counts as writable, and a path that runs through a file fails just as
// one that does not exist.
void TstUserFolders::writableFolder_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("writable");
    QTest::newRow("a folder of ours") << QStringLiteral("ours") << true;
    QTest::newRow("a file") << QStringLiteral("file") << false;
    QTest::newRow("nothing there") << QStringLiteral("absent") << false;
    QTest::newRow("a folder below a file") << QStringLiteral("file/below") << false;
}

void TstUserFolders::writableFolder()
{
    QFETCH(QString, relative);
    QFETCH(bool, writable);
    TestDir dir;
    dir.createDir(QStringLiteral("ours"));
    dir.createFile(QStringLiteral("file"));
    QCOMPARE(platform::isWritableFolder(dir.filePath(relative)), writable);
    // An empty path is checked in every row and must never count as a writable folder.
    QVERIFY(!platform::isWritableFolder(QString()));
}

void TstUserFolders::folderOfAnotherAccount()
{
    // As /usr/bin is to a user: open to read, closed to write.
    TestDir dir;
    dir.createDir(QStringLiteral("bin"));
    const QString bin = dir.filePath(QStringLiteral("bin"));
    // The parent at 0755 lets the ordinary user reach bin; bin at 0555 can be read but not
    // written, and the later 0777 opens it to writing.
    QVERIFY(setMode(dir.path(), 0755));
    QVERIFY(setMode(bin, 0555));
    const std::optional<bool> writable =
        runUnprivileged([&] { return platform::isWritableFolder(bin); });
    // An empty optional means the lambda never ran under an ordinary account, which is a failure
    // and not a false answer.
    QVERIFY2(writable.has_value(), "the check could not run as an ordinary user");
    QVERIFY(!*writable);
    QVERIFY(setMode(bin, 0777));
    QCOMPARE(runUnprivileged([&] { return platform::isWritableFolder(bin); }),
             std::optional<bool>(true));
}

void TstUserFolders::home_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<bool>("fromVariable");
    // Only an absolute HOME is taken; an unset, empty or relative value makes homeFolder fall back
    // to the account's home directory from the password database.
    QTest::newRow("absolute") << QByteArray("/home/marie") << true;
    QTest::newRow("unset") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("relative") << QByteArray("marie") << false;
}

void TstUserFolders::home()
{
    QFETCH(QByteArray, variable);
    QFETCH(bool, fromVariable);
    // The rows separate a null byte array from an empty one, so unset and empty HOME are tested as
    // separate cases.
    const EnvironmentScope scope("HOME", variable);
    const struct passwd *account = ::getpwuid(::getuid());
    QVERIFY(account && account->pw_dir);
    QCOMPARE(platform::homeFolder(),
             fromVariable ? QString::fromUtf8(variable) : QFile::decodeName(account->pw_dir));
}

void TstUserFolders::privateFolderChain()
{
    TestDir dir;
    // The test folder gets 0751 so that the check after creation can show makePrivateFolder leaves
    // an existing ancestor's mode alone.
    QVERIFY(setMode(dir.path(), 0751));
    // The doubled and trailing slashes must be tolerated: the three missing folders a, b and c are
    // all created with mode 0700, and success is reported as 0.
    const QString deep = dir.filePath(QStringLiteral("a/b//c/"));
    QCOMPARE(platform::makePrivateFolder(deep), 0);
    for (const char *created : {"a", "a/b", "a/b/c"})
        QCOMPARE(dir.permissions(QString::fromLatin1(created)), 0700);
    QCOMPARE(dir.permissions(QString()), 0751);
    // Made already: nothing to do.
    QCOMPARE(platform::makePrivateFolder(deep), 0);
    // A link to a folder leads to a folder.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("link"))));
    // Through the link to a, "link/b/d" resolves to a/b/d, which is why the mode is checked under
    // the real path.
    QCOMPARE(platform::makePrivateFolder(dir.filePath(QStringLiteral("link/b/d"))), 0);
    QCOMPARE(dir.permissions(QStringLiteral("a/b/d")), 0700);
}

void TstUserFolders::privateFolderRefusals_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("error");
    // makePrivateFolder returns an errno value: ENOTDIR when a file stands on the path or at its
    // end, ENOENT when a link on the path leads nowhere.
    QTest::newRow("a file in the way") << QStringLiteral("file/palvoric") << ENOTDIR;
    QTest::newRow("a file at the end") << QStringLiteral("file") << ENOTDIR;
    QTest::newRow("a dangling link") << QStringLiteral("dangling/palvoric") << ENOENT;
}

void TstUserFolders::privateFolderRefusals()
{
    QFETCH(QString, relative);
    QFETCH(int, error);
    TestDir dir;
    dir.createFile(QStringLiteral("file"));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")),
                        dir.filePath(QStringLiteral("dangling"))));
    QCOMPARE(platform::makePrivateFolder(dir.filePath(relative)), error);
    // A relative path is refused with EINVAL in every row, whatever exists on disk.
    QCOMPARE(platform::makePrivateFolder(QStringLiteral("relative/palvoric")), EINVAL);
}

void TstUserFolders::privateFolderWithoutRights()
{
    TestDir dir;
    // The outer folder is open to everyone, while "closed" at 0555 lets an ordinary user enter but
    // not create, so making a child there must give EACCES.
    QVERIFY(setMode(dir.path(), 0755));
    dir.createDir(QStringLiteral("closed"));
    dir.setPermissions(QStringLiteral("closed"), 0555);
    const QString target = dir.filePath(QStringLiteral("closed/palvoric"));
    const std::optional<bool> refused =
        runUnprivileged([&] { return platform::makePrivateFolder(target) == EACCES; });
    QVERIFY2(refused.has_value(), "the check could not run as an ordinary user");
    QVERIFY(*refused);
}

QTEST_GUILESS_MAIN(TstUserFolders)
#include "tst_user_folders.moc"
