// The desktop trash on real folders: a temporary home trash (XDG_DATA_HOME), tmpfs volumes
// mounted for the test, and the failures for real (no rights, a full disk, a read-only
// volume), where the entry must stay where it was.
#include "platform/native_names.h"
#include "tests/support/environment_scope.h"
#include "tests/support/file_helpers.h"
#include "tests/support/prerequisite.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/testdir.h"
#include "tests/support/unprivileged.h"
#include "transfer/trash.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using transfer::TrashOutcome;
using Status = TrashOutcome::Status;

namespace {

// The lines of a .trashinfo after its header, as key -> value.
QMap<QByteArray, QByteArray> infoKeys(const QByteArray &text)
{
    // mid(1) skips the header line. Lines without '=', or with '=' first, are dropped; this
    // includes the empty piece after the final newline. "[Trash Info]\nPath=/a\nDeletionDate=x\n"
    // gives Path -> /a and DeletionDate -> x, and a repeated key keeps its last value.
    QMap<QByteArray, QByteArray> keys;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

} // namespace

// Each test runs in a fresh TestDir whose "data" subfolder is set as XDG_DATA_HOME, so the home
// trash under test is m_trash. The tests on mounted tmpfs volumes check that m_trash stays absent.
class TstTrash : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void homeTrashFolder_data();
    void homeTrashFolder();
    void infoPathText_data();
    void infoPathText();

    void folderGoesToHomeTrash_data();
    void folderGoesToHomeTrash();
    void trashFoldersAreTheUsersOnly();
    void takenNamesGetACounter();
    void longNameFitsWithItsInfo();
    void linkTrashedNotItsTarget();
    void missingEntryTouchesNothing();
    void folderHoldingTheTrashIsRefused();
    void infoFolderWithoutWritePermission();
    void fullDisk();

    void otherVolumeTrash_data();
    void otherVolumeTrash();
    void otherVolumeTrashOfAnotherUserRefused();
    void readOnlyVolumeRefused();
    void volumeTopNotWritableRefused();
    void mountPointRefused();

private:
    std::unique_ptr<TestDir> m_dir;
    std::unique_ptr<EnvironmentScope> m_dataHome;
    // Native bytes of the expected home trash, data/Trash inside the test folder; init does not
    // create it.
    QByteArray m_trash;
};

void TstTrash::init()
{
    m_dir = std::make_unique<TestDir>();
    m_dataHome = std::make_unique<EnvironmentScope>("XDG_DATA_HOME", m_dir->nativePath("data"));
    m_trash = m_dir->nativePath("data/Trash");
}

void TstTrash::cleanup()
{
    // Reset in the reverse order of init, so the XDG_DATA_HOME scope ends before the folder it
    // points into is removed.
    m_dataHome.reset();
    m_dir.reset();
}

void TstTrash::homeTrashFolder_data()
{
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("expected");
    QTest::newRow("data home") << QByteArray("/srv/data") << QByteArray("/home/marie")
                               << u"/srv/data/Trash"_qs;
    // A value ending in a slash gives no doubled slash before Trash.
    QTest::newRow("trailing slash")
        << QByteArray("/srv/data/") << QByteArray("/home/marie") << u"/srv/data/Trash"_qs;
    QTest::newRow("unset: the home's")
        << QByteArray() << QByteArray("/home/marie") << u"/home/marie/.local/share/Trash"_qs;
    // A relative XDG_DATA_HOME is ignored just as an unset one is, falling back to
    // .local/share/Trash under HOME.
    QTest::newRow("relative: ignored")
        << QByteArray("data") << QByteArray("/home/marie") << u"/home/marie/.local/share/Trash"_qs;
}

void TstTrash::homeTrashFolder()
{
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, home);
    QFETCH(QString, expected);
    // Both variables are set for this row only and end with the function.
    EnvironmentScope data("XDG_DATA_HOME", dataHome);
    EnvironmentScope homeScope("HOME", home);
    QCOMPARE(transfer::homeTrashFolder(), expected);
}

void TstTrash::infoPathText_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain") << QByteArray("/data/DUPONT") << QByteArray("/data/DUPONT");
    QTest::newRow("space") << QByteArray("/data/DUPONT Marie")
                           << QByteArray("/data/DUPONT%20Marie");
    QTest::newRow("accents as UTF-8 bytes")
        << QByteArray("/data/H\xc3\xa9l\xc3\xa8ne") << QByteArray("/data/H%C3%A9l%C3%A8ne");
    QTest::newRow("RFC 2396 marks stay")
        << QByteArray("/a-b_c.d!e~f*g'h(i)") << QByteArray("/a-b_c.d!e~f*g'h(i)");
    // Each byte outside letters, digits, '/' and the listed marks becomes %XX with upper-case hex.
    // So '%' itself turns into %25, and '=' and '#' cannot confuse the key line.
    QTest::newRow("shell and URL characters")
        << QByteArray("/x/\"$;&?#%[]=+,:@")
        << QByteArray("/x/%22%24%3B%26%3F%23%25%5B%5D%3D%2B%2C%3A%40");
    // Raw line breaks are encoded, so they cannot split the Path line of a .trashinfo.
    QTest::newRow("line break") << QByteArray("/x/a\nb\r") << QByteArray("/x/a%0Ab%0D");
    // Bytes are encoded as they stand, with no UTF-8 check, so any name the file system holds can
    // be written.
    QTest::newRow("byte that is not UTF-8") << QByteArray("/x/\xff\xfe") << QByteArray("/x/%FF%FE");
    // Paths kept in a volume's own trash are relative to its top and stay relative.
    QTest::newRow("relative to a volume")
        << QByteArray("patients/DUPONT Marie") << QByteArray("patients/DUPONT%20Marie");
}

void TstTrash::infoPathText()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, expected);
    QCOMPARE(transfer::trashInfoPathText(path), expected);
    // Decoding must give back the exact input bytes, so the encoding loses nothing.
    QCOMPARE(QByteArray::fromPercentEncoding(expected), path);
}

// Names chosen to break shell quoting, the line-based .trashinfo, percent decoding or UTF-8
// decoding. The "percent" row holds a literal %25 that must come back unchanged.
void TstTrash::folderGoesToHomeTrash_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("patient") << QByteArray("DUPONT Marie 2019");
    QTest::newRow("accents") << QByteArray("H\xc3\xa9l\xc3\xa8ne L\xc3\x89ON");
    QTest::newRow("quotes") << QByteArray("O'BRIEN \"Jo\"");
    QTest::newRow("shell characters") << QByteArray("$HOME; rm -rf ~ `id` $(id)");
    QTest::newRow("leading dash") << QByteArray("-rf");
    QTest::newRow("line break") << QByteArray("DUPONT\nMarie");
    QTest::newRow("percent") << QByteArray("100%25 DUPONT");
    QTest::newRow("not UTF-8") << QByteArray("DUPONT \xe9ric");
}

void TstTrash::folderGoesToHomeTrash()
{
    QFETCH(QByteArray, name);
    // A file and an empty subfolder, so the whole tree is checked under files/, not only the top
    // entry.
    m_dir->createFileBytes("patients/" + name + "/compte rendu.txt", "bilan");
    m_dir->createDirBytes("patients/" + name + "/radios");
    const QByteArray original = m_dir->nativePath("patients/" + name);
    // The path is built as raw bytes and passed on through decodeFileName. encodeFileName of
    // trashedName must then give back the same bytes, non-UTF-8 names included.
    const QString path = platform::decodeFileName(original);

    // DeletionDate has whole seconds, so the window is widened by a second on each side of the
    // call.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const TrashOutcome result = transfer::moveToTrash(path);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    QCOMPARE(int(result.status), int(Status::Trashed));
    QCOMPARE(result.error, 0);
    QCOMPARE(result.trashFolder, platform::decodeFileName(m_trash));
    QCOMPARE(platform::encodeFileName(result.trashedName), name);
    QVERIFY(!entryExists(original));
    QCOMPARE(readFileBytes(m_trash + "/files/" + name + "/compte rendu.txt"), QByteArray("bilan"));
    QVERIFY(entryExists(m_trash + "/files/" + name + "/radios"));

    // The record is named after the entry's name under files/ with .trashinfo added.
    const QByteArray info = readFileBytes(m_trash + "/info/" + name + ".trashinfo");
    QVERIFY2(info.startsWith("[Trash Info]\n"), info.constData());
    QVERIFY(info.endsWith('\n'));
    const auto keys = infoKeys(info);
    // Exactly Path and DeletionDate after the header.
    QCOMPARE(keys.size(), 2);
    // The original place, absolute, as the file system's bytes.
    QCOMPARE(QByteArray::fromPercentEncoding(keys.value("Path")), original);
    // Path holds no raw space or newline, so the key stays on one line.
    QVERIFY(!keys.value("Path").contains(' '));
    QVERIFY(!keys.value("Path").contains('\n'));
    const QByteArray date = keys.value("DeletionDate");
    // Local time to the second, with no zone and no fraction.
    QVERIFY2(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"_qs)
                 .match(QString::fromLatin1(date))
                 .hasMatch(),
             date.constData());
    const QDateTime deleted = QDateTime::fromString(QString::fromLatin1(date), Qt::ISODate);
    // Dropping before's milliseconds lets a stamp in that same second pass: a before of 12.700 s
    // becomes 12.000 s, which a DeletionDate of 12 s meets.
    QVERIFY(deleted >= before.addMSecs(-before.time().msec()));
    QVERIFY(deleted <= after);
}

void TstTrash::trashFoldersAreTheUsersOnly()
{
    m_dir->createDir(u"patients/DUPONT Marie"_qs);
    // This first trashing also creates the home trash and its two folders.
    QCOMPARE(int(transfer::moveToTrash(m_dir->filePath(u"patients/DUPONT Marie"_qs)).status),
             int(Status::Trashed));
    for (const QByteArray &folder :
         {m_trash, QByteArray(m_trash + "/files"), QByteArray(m_trash + "/info")}) {
        struct stat status;
        QVERIFY(::stat(folder.constData(), &status) == 0);
        // Each trash folder is made 0700; the 0777 mask leaves out the file type and the set-id
        // and sticky bits.
        QCOMPARE(status.st_mode & 0777, 0700u);
    }
    struct stat info;
    QVERIFY(::stat(QByteArray(m_trash + "/info/DUPONT Marie.trashinfo").constData(), &info) == 0);
    // The record itself is 0600.
    QCOMPARE(info.st_mode & 0777, 0600u);
}

void TstTrash::takenNamesGetACounter()
{
    // A name already in files/ without its .trashinfo counts as taken too.
    m_dir->createFile(u"data/Trash/files/MARTIN Paul/orphelin"_qs, "x");
    QList<QByteArray> expected;
    for (int round = 0; round < 3; ++round) {
        m_dir->createFile(u"patients/DUPONT Marie/tour"_qs, QByteArray::number(round));
        const TrashOutcome result =
            transfer::moveToTrash(m_dir->filePath(u"patients/DUPONT Marie"_qs));
        QCOMPARE(int(result.status), int(Status::Trashed));
        // Each round recreates the folder the previous round trashed. The first keeps its name and
        // later rounds get .2 and .3, from round + 1.
        const QByteArray name = round == 0 ? QByteArray("DUPONT Marie")
                                           : "DUPONT Marie." + QByteArray::number(round + 1);
        QCOMPARE(result.trashedName, QString::fromUtf8(name));
        // Each trashed copy keeps the content of its own round, so no round overwrote another.
        QCOMPARE(readFileBytes(m_trash + "/files/" + name + "/tour"), QByteArray::number(round));
        expected.append(name + ".trashinfo");
    }
    m_dir->createDir(u"patients/MARTIN Paul"_qs);
    const TrashOutcome martin = transfer::moveToTrash(m_dir->filePath(u"patients/MARTIN Paul"_qs));
    // The orphan in files/ holds the bare name, so the counter starts at .2 even with no
    // .trashinfo for it.
    QCOMPARE(martin.trashedName, u"MARTIN Paul.2"_qs);
    QCOMPARE(readFileBytes(m_trash + "/files/MARTIN Paul/orphelin"), QByteArray("x"));
    expected.append("MARTIN Paul.2.trashinfo");
    // Sorted before comparing with the listing of info/, which holds no record for the orphan.
    std::sort(expected.begin(), expected.end());
    QCOMPARE(entriesOf(m_trash + "/info"), expected);
}

void TstTrash::longNameFitsWithItsInfo()
{
    // 120 two-byte characters: 240 bytes, too long once ".trashinfo" is added.
    QByteArray name;
    for (int i = 0; i < 120; ++i)
        name += "\xc3\xa9";
    m_dir->createDirBytes("patients/" + name);
    const TrashOutcome result =
        transfer::moveToTrash(platform::decodeFileName(m_dir->nativePath("patients/" + name)));
    QCOMPARE(int(result.status), int(Status::Trashed));
    const QByteArray trashed = platform::encodeFileName(result.trashedName);
    // 10 is the length of ".trashinfo", and 255 bytes is the usual limit for one name on Linux
    // file systems.
    QVERIFY(trashed.size() + 10 <= 255);
    // Only shortened: the kept bytes are a prefix of the original name.
    QVERIFY(name.startsWith(trashed));
    QCOMPARE(trashed.size() % 2, 0); // cut between characters
    // Decoding and re-encoding as UTF-8 gives the same bytes only if no character was split.
    QVERIFY(QString::fromUtf8(trashed).toUtf8() == trashed);
    const auto keys = infoKeys(readFileBytes(m_trash + "/info/" + trashed + ".trashinfo"));
    // Path keeps the full original name even though the trashed name is cut.
    QCOMPARE(QByteArray::fromPercentEncoding(keys.value("Path")),
             m_dir->nativePath("patients/" + name));
}

void TstTrash::linkTrashedNotItsTarget()
{
    m_dir->createFile(u"patients/DUPONT Marie/note"_qs, "n");
    // A relative link to the folder next to it.
    QVERIFY(::symlink("DUPONT Marie", m_dir->nativePath("patients/lien").constData()) == 0);
    const TrashOutcome result = transfer::moveToTrash(m_dir->filePath(u"patients/lien"_qs));
    QCOMPARE(int(result.status), int(Status::Trashed));
    struct stat status;
    // lstat, not stat, so the check sees the link itself in files/ and not what it points to.
    QVERIFY(::lstat(QByteArray(m_trash + "/files/lien").constData(), &status) == 0);
    QVERIFY(S_ISLNK(status.st_mode));
    // The folder the link names keeps its file where it was.
    QCOMPARE(readFileBytes(m_dir->nativePath("patients/DUPONT Marie/note")), QByteArray("n"));
}

void TstTrash::missingEntryTouchesNothing()
{
    m_dir->createDir(u"patients"_qs);
    // Missing in an existing folder, missing parent folder and an empty path all give NotFound
    // with ENOENT.
    for (const QString &path : {m_dir->filePath(u"patients/ABSENT"_qs),
                                m_dir->filePath(u"nulle part/ABSENT"_qs), QString()}) {
        const TrashOutcome result = transfer::moveToTrash(path);
        QCOMPARE(int(result.status), int(Status::NotFound));
        QCOMPARE(result.error, ENOENT);
    }
    // No data folder appears, so a missing source is detected before any trash folder is made.
    QVERIFY(!entryExists(m_dir->nativePath("data")));
}

void TstTrash::folderHoldingTheTrashIsRefused()
{
    // The trash lies inside the folder: it cannot go into itself.
    m_dir->createFile(u"data/notes"_qs, "n");
    const TrashOutcome result = transfer::moveToTrash(m_dir->filePath(u"data"_qs));
    QCOMPARE(int(result.status), int(Status::Failed));
    QCOMPARE(result.error, EINVAL);
    QCOMPARE(readFileBytes(m_dir->nativePath("data/notes")), QByteArray("n"));
    QCOMPARE(entriesOf(m_trash + "/info"), QList<QByteArray>());
}

void TstTrash::infoFolderWithoutWritePermission()
{
    // Qt's own moveToTrash retries for ever here; this one says no at once.
    m_dir->createFile(u"patients/DUPONT Marie/note"_qs, "n");
    // files/ and info/ already exist, so the refusal comes from info/ being 0500 and not from
    // making folders.
    m_dir->createDirs({u"data/Trash/files"_qs, u"data/Trash/info"_qs});
    // The test folder is handed over and opened to 0755 so the ordinary user running the move can
    // reach it.
    QVERIFY(giveToNobody(m_dir->nativePath("")));
    m_dir->setPermissions(QString(), 0755);
    m_dir->setPermissions(u"data/Trash/info"_qs, 0500);
    const QString path = m_dir->filePath(u"patients/DUPONT Marie"_qs);
    // runUnprivileged gives no value when it cannot run the lambda as an ordinary user; otherwise
    // it gives the lambda's bool.
    const std::optional<bool> refused = runUnprivileged([&] {
        const TrashOutcome result = transfer::moveToTrash(path);
        return result.status == Status::Failed && result.error == EACCES;
    });
    QVERIFY2(refused.has_value(), "could not run as an ordinary user");
    QVERIFY(*refused);
    // Nothing moved and nothing half-written: the entry keeps its file and both trash folders stay
    // empty.
    QCOMPARE(readFileBytes(m_dir->nativePath("patients/DUPONT Marie/note")), QByteArray("n"));
    QCOMPARE(entriesOf(m_trash + "/info"), QList<QByteArray>());
    QCOMPARE(entriesOf(m_trash + "/files"), QList<QByteArray>());
}

void TstTrash::fullDisk()
{
    // A tmpfs mounted for this test; SKIP_OR_FAIL_WITHOUT decides whether a missing mount skips
    // the test or fails it.
    SmallTmpfs disk;
    if (!disk.isMounted())
        SKIP_OR_FAIL_WITHOUT(disk);
    const QByteArray root = platform::encodePath(disk.path());
    // The home trash is placed on the small volume itself, so the move stays within it.
    EnvironmentScope data("XDG_DATA_HOME", root + "/data");
    QVERIFY(::mkdir(QByteArray(root + "/data").constData(), 0700) == 0);
    // The trash folders are made before the disk is filled, so creating them is not what fails.
    QVERIFY(::mkdir(QByteArray(root + "/data/Trash").constData(), 0700) == 0);
    QVERIFY(::mkdir(QByteArray(root + "/data/Trash/files").constData(), 0700) == 0);
    QVERIFY(::mkdir(QByteArray(root + "/data/Trash/info").constData(), 0700) == 0);
    QVERIFY(::mkdir(QByteArray(root + "/DUPONT Marie").constData(), 0755) == 0);
    QVERIFY(writeFileBytes(disk.path() + u"/DUPONT Marie/note"_qs, "bilan"));
    QVERIFY(disk.fillUpTo(0));

    const TrashOutcome result = transfer::moveToTrash(disk.path() + u"/DUPONT Marie"_qs);
    QCOMPARE(int(result.status), int(Status::Failed));
    // ENOSPC is reported, the note stays in place, and neither info/ nor files/ holds anything.
    QCOMPARE(result.error, ENOSPC);
    QCOMPARE(readFileBytes(root + "/DUPONT Marie/note"), QByteArray("bilan"));
    QCOMPARE(entriesOf(root + "/data/Trash/info"), QList<QByteArray>());
    QCOMPARE(entriesOf(root + "/data/Trash/files"), QList<QByteArray>());
}

void TstTrash::otherVolumeTrash_data()
{
    QTest::addColumn<QByteArray>("shared");
    QTest::addColumn<QByteArray>("expectedTrash");
    // The effective uid names the per-user trash: .Trash-<uid> at the volume's top, or <uid>
    // inside a shared .Trash.
    const QByteArray uid = QByteArray::number(::geteuid());
    QTest::newRow("no .Trash: .Trash-$uid") << QByteArray() << ".Trash-" + uid;
    QTest::newRow("sticky .Trash: .Trash/$uid") << QByteArray("sticky") << ".Trash/" + uid;
    // A shared .Trash is used only when it is a real folder with the sticky bit. A plain one or a
    // link, even to a sticky folder, falls back to .Trash-<uid>.
    QTest::newRow(".Trash not sticky: not used") << QByteArray("plain") << ".Trash-" + uid;
    QTest::newRow(".Trash a link: not used") << QByteArray("link") << ".Trash-" + uid;
}

void TstTrash::otherVolumeTrash()
{
    QFETCH(QByteArray, shared);
    QFETCH(QByteArray, expectedTrash);
    SmallTmpfs volume;
    if (!volume.isMounted())
        SKIP_OR_FAIL_WITHOUT(volume);
    const QByteArray top = platform::encodePath(volume.path());
    if (shared == "sticky" || shared == "plain") {
        QVERIFY(::mkdir(QByteArray(top + "/.Trash").constData(), 0777) == 0);
        // chmod after mkdir sets the exact mode, since the umask may clear bits from the mode
        // given to mkdir.
        QVERIFY(::chmod(QByteArray(top + "/.Trash").constData(),
                        shared == "sticky" ? 01777 : 0777) == 0);
    } else if (shared == "link") {
        QVERIFY(::mkdir(QByteArray(top + "/partage").constData(), 01777) == 0);
        QVERIFY(::chmod(QByteArray(top + "/partage").constData(), 01777) == 0);
        // The link points at a sticky, world-writable folder, so being a link is the only thing
        // that rejects it.
        QVERIFY(::symlink("partage", QByteArray(top + "/.Trash").constData()) == 0);
    }
    QVERIFY(::mkdir(QByteArray(top + "/patients").constData(), 0755) == 0);
    QVERIFY(::mkdir(QByteArray(top + "/patients/DUPONT Marie").constData(), 0755) == 0);

    const TrashOutcome result = transfer::moveToTrash(volume.path() + u"/patients/DUPONT Marie"_qs);
    QCOMPARE(int(result.status), int(Status::Trashed));
    const QByteArray trash = top + '/' + expectedTrash;
    QCOMPARE(result.trashFolder, QString::fromUtf8(trash));
    QVERIFY(entryExists(trash + "/files/DUPONT Marie"));
    QVERIFY(!entryExists(top + "/patients/DUPONT Marie"));
    // Relative to the top of the volume.
    const auto keys = infoKeys(readFileBytes(trash + "/info/DUPONT Marie.trashinfo"));
    QCOMPARE(keys.value("Path"), QByteArray("patients/DUPONT%20Marie"));
    // The home trash is not involved.
    QVERIFY(!entryExists(m_trash));
    // Nothing was written through the link into the folder it points to.
    if (shared == "link")
        QCOMPARE(entriesOf(top + "/partage"), QList<QByteArray>());
}

void TstTrash::otherVolumeTrashOfAnotherUserRefused()
{
    // chown to another user needs root, and running as root the user's own trash name is .Trash-0.
    if (::geteuid() != 0)
        QSKIP("needs root to give the trash folder to another user");
    SmallTmpfs volume;
    if (!volume.isMounted())
        SKIP_OR_FAIL_WITHOUT(volume);
    const QByteArray top = platform::encodePath(volume.path());
    QVERIFY(::mkdir(QByteArray(top + "/.Trash-0").constData(), 0777) == 0);
    // A .Trash-0 owned by kNobody is not the user's own, so the result is NoTrash; the folder is
    // neither used nor replaced.
    QVERIFY(::chown(QByteArray(top + "/.Trash-0").constData(), kNobody, kNobody) == 0);
    QVERIFY(::mkdir(QByteArray(top + "/DUPONT Marie").constData(), 0755) == 0);
    const TrashOutcome result = transfer::moveToTrash(volume.path() + u"/DUPONT Marie"_qs);
    QCOMPARE(int(result.status), int(Status::NoTrash));
    // The entry stays where it was and nothing lands in the other user's folder.
    QVERIFY(entryExists(top + "/DUPONT Marie"));
    QCOMPARE(entriesOf(top + "/.Trash-0"), QList<QByteArray>());
}

void TstTrash::readOnlyVolumeRefused()
{
    SmallTmpfs volume;
    if (!volume.isMounted())
        SKIP_OR_FAIL_WITHOUT(volume);
    const QByteArray top = platform::encodePath(volume.path());
    QVERIFY(::mkdir(QByteArray(top + "/DUPONT Marie").constData(), 0755) == 0);
    // Remounted read-only after the folder is made, so neither a .Trash-<uid> nor the move can be
    // written.
    QVERIFY(volume.remountReadOnly());
    const TrashOutcome result = transfer::moveToTrash(volume.path() + u"/DUPONT Marie"_qs);
    QCOMPARE(int(result.status), int(Status::NoTrash));
    QCOMPARE(result.error, EROFS);
    QVERIFY(entryExists(top + "/DUPONT Marie"));
    // Refused as NoTrash with EROFS, and not routed to the home trash instead.
    QVERIFY(!entryExists(m_trash));
}

void TstTrash::volumeTopNotWritableRefused()
{
    // The user may move the folder (its parent is theirs) but may not make a trash at the
    // top of the volume: refused, nothing copied to the home trash, nothing deleted.
    SmallTmpfs volume;
    if (!volume.isMounted())
        SKIP_OR_FAIL_WITHOUT(volume);
    const QByteArray top = platform::encodePath(volume.path());
    // At 0755 only the owner of the top can create the volume's .Trash-<uid>.
    QVERIFY(::chmod(top.constData(), 0755) == 0);
    QVERIFY(::mkdir(QByteArray(top + "/patients").constData(), 0755) == 0);
    QVERIFY(::mkdir(QByteArray(top + "/patients/DUPONT Marie").constData(), 0755) == 0);
    // The patients folder and the test folder are handed over to the ordinary user that runs the
    // move.
    QVERIFY(giveToNobody(top + "/patients"));
    QVERIFY(giveToNobody(m_dir->nativePath("")));
    m_dir->setPermissions(QString(), 0755);
    const QString path = volume.path() + u"/patients/DUPONT Marie"_qs;
    const std::optional<bool> refused = runUnprivileged([&] {
        const TrashOutcome result = transfer::moveToTrash(path);
        return result.status == Status::NoTrash && result.error == EACCES;
    });
    QVERIFY2(refused.has_value(), "could not run as an ordinary user");
    QVERIFY(*refused);
    QVERIFY(entryExists(top + "/patients/DUPONT Marie"));
    // The home trash is never created, so no copy across volumes was started.
    QVERIFY(!entryExists(m_trash));
}

void TstTrash::mountPointRefused()
{
    SmallTmpfs volume;
    if (!volume.isMounted())
        SKIP_OR_FAIL_WITHOUT(volume);
    const QByteArray top = platform::encodePath(volume.path());
    QVERIFY(::mkdir(QByteArray(top + "/dedans").constData(), 0755) == 0);
    // The volume's top is itself a mount point and cannot be moved: EBUSY, and its content stays.
    const TrashOutcome result = transfer::moveToTrash(volume.path());
    QCOMPARE(int(result.status), int(Status::Failed));
    QCOMPARE(result.error, EBUSY);
    QVERIFY(entryExists(top + "/dedans"));
}

QTEST_GUILESS_MAIN(TstTrash)
#include "tst_trash.moc"
