// The copy of one dropped file: never over an existing name, never a partial file under
// the final name, content, permissions and time kept, a failed sync reported.
#include "platform/native_names.h"
#include "tests/support/child_process.h"
#include "tests/support/file_helpers.h"
#include "tests/support/patient_files.h"
#include "tests/support/prerequisite.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/testdir.h"
#include "tests/support/tree_snapshot.h"
#include "transfer/file_copy.h"
#include "transfer/move_records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace files;
using namespace platform;
using namespace transfer;

namespace {

// Reduces the snapshot of one path to a single TreeEntry, so two files can be compared whole
// (content, mode and time) with one QCOMPARE.
TreeEntry entryOf(const QString &path)
{
    return snapshotTree(encodePath(path)).value(QByteArray());
}

// "1" for a good copy, "0 <error>" otherwise.
int childMain(const QStringList &args)
{
    // Answers go to standard output, which the parent reads back as ChildResult::standardOutput.
    QTextStream out(stdout);
    // The verb plus exactly two paths; any other argument list falls through to exit code 2.
    if (args.value(0) == QLatin1String("copy") && args.size() == 3) {
        int error = 0;
        const bool copied = copyOneFile(args.at(1), args.at(2), &error);
        // On failure the errno follows "0 ", so the parent can compare against QStringLiteral("0
        // %1").arg(EIO) with no parsing.
        out << (copied ? QStringLiteral("1") : QStringLiteral("0 %1").arg(error)) << '\n';
        // Exit code 0 only means the command was understood; whether the copy worked is in the
        // printed line.
        return 0;
    }
    // "copy-killed SOURCE DESTINATION": killed halfway through the copy.
    if (args.value(0) == QLatin1String("copy-killed") && args.size() == 3) {
        // The full source size is read up front so the progress callback can tell when half of it
        // has been written.
        const qint64 total = QFileInfo(args.at(1)).size();
        qint64 done = 0;
        // No error slot and no CopiedFile are wanted here; the lambda gets the byte count of each
        // chunk as it is written.
        copyOneFile(args.at(1), args.at(2), nullptr, nullptr, [&](qint64 bytes) {
            done += bytes;
            // For a 3 MiB source the kill comes after the first chunk that brings the total to 1.5
            // MiB or more, so the destination is partly written but not finished.
            if (done * 2 >= total)
                ::kill(::getpid(), SIGKILL);
            // Returning true lets the copy go on until SIGKILL stops the whole process.
            return true;
        });
        // Reached only if the kill never happened; the parent then sees a finished child where it
        // expects none.
        return 3;
    }
    // Runs QFile::copy in a child so its behaviour under the injected sync faults can be set
    // beside copyOneFile's.
    if (args.value(0) == QLatin1String("qfile-copy") && args.size() == 3) {
        out << (QFile::copy(args.at(1), args.at(2)) ? "1" : "0") << '\n';
        return 0;
    }
    // Exit code 2 marks an unknown verb or a wrong argument count.
    return 2;
}

} // namespace

// Drives copyOneFile, deleteCopiedFile and removeLeftoverCopies on real files, some in a child
// process that carries injected faults; each slot makes its own temporary directory.
class TstSafeMoveFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keepsContentModeAndTime_data();
    void keepsContentModeAndTime();
    void neverReplaces_data();
    void neverReplaces();
    void refusesWhatIsNotAFile_data();
    void refusesWhatIsNotAFile();
    void keepsNamesThatAreNotUtf8();
    void fullDiskLeavesNothing();
    void failingSyncLeavesNothing_data();
    void failingSyncLeavesNothing();
    void worksWithoutUnnamedFiles();
    void qfileCopyLosesTimeAndIgnoresSync();
    void killedCopyLeavesNothingAfterRestart();
    void deletesOnlyWhatWasCopied_data();
    void deletesOnlyWhatWasCopied();
};

// Each of the five contents runs twice, once within one file system and once onto a small tmpfs,
// so there are ten rows.
void TstSafeMoveFile::keepsContentModeAndTime_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("across");
    for (const bool across : {false, true}) {
        const char *where = across ? "across file systems" : "same file system";
        QTest::addRow("text, %s", where) << QByteArray("Ordonnance\r\n") << 0640u << across;
        QTest::addRow("empty, %s", where) << QByteArray() << 0600u << across;
        // 3 MiB plus 5 bytes, so the size is not a round multiple and the copy needs more than one
        // chunk.
        QTest::addRow("several chunks, %s", where)
            << patternBytes('x', 3 * 1024 * 1024 + 5) << 0644u << across;
        // A 0444 source must give a read-only copy, so the copy cannot end up with the
        // destination's default mode.
        QTest::addRow("read-only, %s", where) << QByteArray("lecture seule") << 0444u << across;
        QTest::addRow("executable, %s", where) << QByteArray("#!/bin/sh\n") << 0755u << across;
    }
}

void TstSafeMoveFile::keepsContentModeAndTime()
{
    QFETCH(QByteArray, content);
    QFETCH(uint, mode);
    QFETCH(bool, across);
    QTemporaryDir dir;
    // 8 MiB is enough for the largest row, which is just over 3 MiB.
    SmallTmpfs disk(8 * 1024 * 1024);
    // Rows on one file system run without the mount; only the across rows depend on it.
    if (across && !disk.isMounted())
        SKIP_OR_FAIL_WITHOUT(disk);
    const QString source = dir.filePath(QStringLiteral("scanner 2022.pdf"));
    QVERIFY(writeNativeFile(source, content, mode));
    // Across file systems, the tmpfs root itself is the target folder.
    const QString target = across ? disk.path() : dir.filePath(QStringLiteral("DUPONT Marie"));
    QVERIFY(QDir().mkpath(target));
    const QString destination = target + QStringLiteral("/scanner 2022.pdf");

    // Starts at -1 so the check after the copy shows that success leaves the error slot alone.
    int error = -1;
    QVERIFY(copyOneFile(source, destination, &error));
    QCOMPARE(error, -1); // untouched on success
    const TreeEntry copied = entryOf(destination);
    // The whole entry must match: content, mode and modification time.
    QCOMPARE(copied, entryOf(source));
    QCOMPARE(copied.mode, mode);
    // The time is checked to the nanosecond, so a copy rounded to whole seconds would fail here.
    QCOMPARE(copied.modifiedNs, qint64(1600000000) * 1000000000 + 123456789);
    // Only the final name is left in the folder, with no temporary name beside it.
    QCOMPARE(entriesOf(target), QStringList{QStringLiteral("scanner 2022.pdf")});
}

void TstSafeMoveFile::neverReplaces_data()
{
    QTest::addColumn<QString>("taken");
    QTest::newRow("a file") << "file";
    QTest::newRow("an empty folder") << "empty";
    QTest::newRow("a full folder") << "full";
    QTest::newRow("a dangling link") << "link";
    QTest::newRow("the source itself") << "itself";
}

// Each row occupies the destination name in a different way, and copyOneFile must refuse with
// EEXIST without touching anything.
void TstSafeMoveFile::neverReplaces()
{
    QFETCH(QString, taken);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("DUPONT Marie"));
    QVERIFY(QDir().mkpath(target));
    const QString destination = target + QStringLiteral("/bilan.pdf");
    QString source = dir.filePath(QStringLiteral("bilan.pdf"));
    QVERIFY(writeNativeFile(source, "nouveau bilan"));
    if (taken == QLatin1String("file")) {
        // The old file gets other content, mode and time, so any overwrite, even a partial one,
        // would show in the tree difference.
        QVERIFY(writeNativeFile(destination, "ancien bilan", 0600, 1500000000));
    } else if (taken == QLatin1String("link")) {
        // The link points nowhere, so a check that follows links would see the name as free; it
        // must still count as taken.
        QCOMPARE(::symlink("nulle-part", encodePath(destination).constData()), 0);
    } else if (taken == QLatin1String("itself")) {
        // Source and destination are then the same path, which must be refused rather than copied
        // onto itself.
        source = destination;
        QVERIFY(writeNativeFile(destination, "le seul bilan"));
    } else {
        QVERIFY(QDir().mkpath(destination));
        if (taken == QLatin1String("full"))
            QVERIFY(writeNativeFile(destination + QStringLiteral("/page1.jpg"), "page"));
    }
    // The whole directory is snapshotted, so a stray temporary file or a changed source would also
    // show up.
    const TreeSnapshot before = snapshotTree(dir.path());
    int error = 0;
    QVERIFY(!copyOneFile(source, destination, &error));
    // Every row, folders and the source itself included, gives the same EEXIST.
    QCOMPARE(error, EEXIST);
    QCOMPARE(treeDifference(before, snapshotTree(dir.path())), QString());
}

// Paths are relative to the temporary directory, and each row expects its own errno.
void TstSafeMoveFile::refusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<int>("error");
    QTest::newRow("a folder") << "radios"
                              << "DUPONT Marie/radios" << EISDIR;
    QTest::newRow("a named pipe") << "tube"
                                  << "DUPONT Marie/tube" << EINVAL;
    // "parti.pdf" is never created.
    QTest::newRow("a vanished file") << "parti.pdf"
                                     << "DUPONT Marie/parti.pdf" << ENOENT;
    // "DURAND Paul" is never created, so the folder the copy would go into is missing.
    QTest::newRow("a vanished target folder") << "bilan.pdf"
                                              << "DURAND Paul/bilan.pdf" << ENOENT;
    QTest::newRow("a target that is a file") << "bilan.pdf"
                                             << "facture.pdf/bilan.pdf" << ENOTDIR;
    // A destination that ends in a slash has no file name and is refused with EINVAL.
    QTest::newRow("no name") << "bilan.pdf"
                             << "DUPONT Marie/" << EINVAL;
}

// Builds a fixed tree (a folder, a nested folder, two files and a named pipe), then checks the
// errno of the refused copy and that the tree is unchanged.
void TstSafeMoveFile::refusesWhatIsNotAFile()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(int, error);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("DUPONT Marie"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("radios/2022"))));
    QVERIFY(writeNativeFile(dir.filePath(QStringLiteral("radios/2022/genou.jpg")), "jpeg"));
    QVERIFY(writeNativeFile(dir.filePath(QStringLiteral("bilan.pdf")), "bilan"));
    QVERIFY(writeNativeFile(dir.filePath(QStringLiteral("facture.pdf")), "facture"));
    // Opening a pipe for reading would wait for a writer: the copy must not.
    QCOMPARE(::mkfifo(encodePath(dir.filePath(QStringLiteral("tube"))).constData(), 0600), 0);
    const TreeSnapshot before = snapshotTree(dir.path());
    int got = 0;
    // Both paths are joined to the temporary directory, so a refusal can only come from what was
    // set up here.
    QVERIFY(!copyOneFile(dir.filePath(source), dir.filePath(destination), &got));
    QCOMPARE(got, error);
    // A refusal must leave nothing behind, not even an empty destination file.
    QCOMPARE(treeDifference(before, snapshotTree(dir.path())), QString());
}

void TstSafeMoveFile::keepsNamesThatAreNotUtf8()
{
    // TestDir rather than QTemporaryDir, because the cleanup must also remove names that are not
    // UTF-8.
    TestDir dir;
    // The work is done in raw bytes, so the names never pass through a UTF-8 round trip before the
    // copy.
    const QByteArray root = encodePath(dir.path());
    const QByteArray folder = root + "/LEF\xC8VRE Zo\xE9";
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    // The paths given to copyOneFile are QStrings made from the raw bytes; the listing at the end
    // checks that the copy lands under exactly those bytes.
    const QString source = decodeFileName(QByteArray(root + "/r\xE9sultats.txt"));
    QVERIFY(writeNativeFile(source, "r\xE9sultats"));
    const QString destination = decodeFileName(QByteArray(folder + "/r\xE9sultats.txt"));
    QVERIFY(copyOneFile(source, destination));
    QCOMPARE(entryOf(destination), entryOf(source));
    // Lists the folder as raw byte names, so the new file's name is checked byte for byte.
    QCOMPARE(entriesOf(dir.nativePath("LEF\xC8VRE Zo\xE9")), QList<QByteArray>{"r\xE9sultats.txt"});
}

void TstSafeMoveFile::fullDiskLeavesNothing()
{
    // The default tmpfs is 1 MiB, which a 3 MiB source cannot fit into.
    SmallTmpfs disk; // 1 MiB
    if (!disk.isMounted())
        SKIP_OR_FAIL_WITHOUT(disk);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("scanner.pdf"));
    const QByteArray content = patternBytes('s', 3 * 1024 * 1024);
    QVERIFY(writeNativeFile(source, content));
    // Free space is taken before the attempt so it can be checked that space is fully released
    // afterwards.
    const qint64 freeBefore = disk.freeBytes();
    int error = 0;
    QVERIFY(!copyOneFile(source, disk.path() + QStringLiteral("/scanner.pdf"), &error));
    // A full disk is reported as ENOSPC, not as a generic failure.
    QCOMPARE(error, ENOSPC);
    // Neither the final name nor a temporary name is left on the full disk.
    QCOMPARE(entriesOf(disk.path()), QStringList());
    // Equal free space shows that no partly written data still holds blocks on the tmpfs.
    QCOMPARE(disk.freeBytes(), freeBefore);
    // A failed copy must leave the source's content as it was.
    QCOMPARE(entryOf(source).content, content);
}

void TstSafeMoveFile::failingSyncLeavesNothing_data()
{
    // "fsync" makes only the sync fail; adding "tmpfile" also makes unnamed files unavailable, so
    // the copy goes through a hidden name.
    QTest::addColumn<QString>("faults");
    QTest::newRow("unnamed temporary file") << "fsync";
    QTest::newRow("hidden temporary name") << "fsync,tmpfile";
}

void TstSafeMoveFile::failingSyncLeavesNothing()
{
    QFETCH(QString, faults);
    // The faults are injected into a child process through its environment, so the test cannot run
    // without the fault library.
    if (faultLibraryPath().isEmpty())
        SKIP_OR_FAIL(QStringLiteral("the fault library was not built"),
                     missingPrerequisiteIsAFault());
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("bilan.pdf"));
    QVERIFY(writeNativeFile(source, "bilan sanguin"));
    const QString target = dir.filePath(QStringLiteral("DUPONT Marie"));
    QVERIFY(QDir().mkpath(target));
    const TreeSnapshot before = snapshotTree(dir.path());
    const ChildResult child =
        runChild({QStringLiteral("copy"), source, target + QStringLiteral("/bilan.pdf")},
                 faultEnvironment(faults));
    QVERIFY(child.finished);
    // The message on standard error shows that the fault really fired, so a pass cannot come from
    // a sync that was never called.
    QVERIFY2(child.standardError.contains("palvoric-faults: fsync failed with EIO"),
             child.standardError.constData());
    // The child must report failure with EIO, the error the injected sync returned.
    QCOMPARE(child.standardOutput.trimmed(), QStringLiteral("0 %1").arg(EIO).toUtf8());
    // A hidden name came and went: the folder's time may differ, nothing else.
    QCOMPARE(treeDifference(before, snapshotTree(dir.path()), false), QString());
}

// Where the file system has no unnamed files, the copy goes through a hidden name that
// never stays behind.
void TstSafeMoveFile::worksWithoutUnnamedFiles()
{
    if (faultLibraryPath().isEmpty())
        SKIP_OR_FAIL(QStringLiteral("the fault library was not built"),
                     missingPrerequisiteIsAFault());
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("bilan.pdf"));
    // 100000 bytes with mode 0640, so both content and mode are checked on the fallback path.
    QVERIFY(writeNativeFile(source, patternBytes('b', 100000), 0640));
    const QString target = dir.filePath(QStringLiteral("DUPONT Marie"));
    QVERIFY(QDir().mkpath(target));
    const ChildResult child =
        runChild({QStringLiteral("copy"), source, target + QStringLiteral("/bilan.pdf")},
                 faultEnvironment(QStringLiteral("tmpfile")));
    QVERIFY(child.finished);
    // Confirms that the attempt at an unnamed file failed with EOPNOTSUPP, so the hidden-name path
    // was really taken.
    QVERIFY2(child.standardError.contains("with O_TMPFILE failed with EOPNOTSUPP"),
             child.standardError.constData());
    // The fallback still reports a good copy.
    QCOMPARE(child.standardOutput.trimmed(), QByteArray("1"));
    QCOMPARE(entryOf(target + QStringLiteral("/bilan.pdf")), entryOf(source));
    // The hidden name was renamed away or removed, leaving only the final name.
    QCOMPARE(entriesOf(target), QStringList{QStringLiteral("bilan.pdf")});
}

// Why the program does not use QFile::copy: the copy gets the time of the copy, and a sync
// that fails goes unnoticed.
void TstSafeMoveFile::qfileCopyLosesTimeAndIgnoresSync()
{
    // The first half runs in this process with no faults; only the second half needs the fault
    // library.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("bilan.pdf"));
    QVERIFY(writeNativeFile(source, "bilan sanguin"));
    QVERIFY(QFile::copy(source, dir.filePath(QStringLiteral("qt.pdf"))));
    // If QFile::copy ever keeps the time, this check fails with a message instead of passing
    // without proving anything.
    QVERIFY2(entryOf(dir.filePath(QStringLiteral("qt.pdf"))).modifiedNs !=
                 entryOf(source).modifiedNs,
             "QFile::copy now keeps the modification time: this part has nothing to show");
    // copyOneFile, on the same source, must keep the time to the nanosecond.
    QVERIFY(copyOneFile(source, dir.filePath(QStringLiteral("ours.pdf"))));
    QCOMPARE(entryOf(dir.filePath(QStringLiteral("ours.pdf"))).modifiedNs,
             entryOf(source).modifiedNs);

    if (faultLibraryPath().isEmpty())
        SKIP_OR_FAIL(QStringLiteral("the fault library was not built"),
                     missingPrerequisiteIsAFault());
    // Both sync calls fail, so neither kind of sync can succeed unnoticed.
    const QProcessEnvironment failingDisk = faultEnvironment(QStringLiteral("fsync,fdatasync"));
    const ChildResult qt =
        runChild({QStringLiteral("qfile-copy"), source, dir.filePath(QStringLiteral("qt2.pdf"))},
                 failingDisk);
    QVERIFY(qt.finished);
    // QFile::copy reports success even though every sync failed.
    QCOMPARE(qt.standardOutput.trimmed(), QByteArray("1")); // success, on a failing disk
    const ChildResult ours = runChild(
        {QStringLiteral("copy"), source, dir.filePath(QStringLiteral("ours2.pdf"))}, failingDisk);
    QVERIFY(ours.finished);
    // copyOneFile reports the failure with EIO.
    QCOMPARE(ours.standardOutput.trimmed(), QStringLiteral("0 %1").arg(EIO).toUtf8());
    // After the failed sync, no file is left under the final name.
    QVERIFY(!entryExists(dir.filePath(QStringLiteral("ours2.pdf"))));
}

// A copy killed halfway, on a file system without unnamed files, leaves its hidden
// temporary file; the next move into the folder removes it, and only it.
void TstSafeMoveFile::killedCopyLeavesNothingAfterRestart()
{
    if (faultLibraryPath().isEmpty())
        SKIP_OR_FAIL(QStringLiteral("the fault library was not built"),
                     missingPrerequisiteIsAFault());
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("bilan.pdf"));
    QVERIFY(writeNativeFile(source, patternBytes('b', 3 * 1024 * 1024)));
    const QString folder = dir.filePath(QStringLiteral("DUPONT Marie"));
    QVERIFY(QDir().mkpath(folder));
    // Temporary files that are not this machine's dead process's stay.
    const QString running = folder + QStringLiteral("/.palvoric-copy-%1-ab-%2")
                                         .arg(getpid())
                                         .arg(QString::fromUtf8(thisHostName()));
    // A pid paired with another host's name must be left alone whatever that pid is on this
    // machine.
    const QString otherMachine = folder + QStringLiteral("/.palvoric-copy-999999999-ab-serveur");
    // This one carries this test's own live pid and this host's name, so it belongs to a copy that
    // is still running.
    QVERIFY(writeNativeFile(running, "en cours"));
    QVERIFY(writeNativeFile(otherMachine, "en cours ailleurs"));

    // Without unnamed files the child writes under a hidden name, then kills itself halfway.
    const ChildResult child =
        runChild({QStringLiteral("copy-killed"), source, folder + QStringLiteral("/bilan.pdf")},
                 faultEnvironment(QStringLiteral("tmpfile")));
    // A killed child never finishes normally.
    QVERIFY(!child.finished); // killed
    // Three hidden names: the two planted here plus the dead child's leftover.
    QCOMPARE(entriesOf(folder).filter(QStringLiteral(".palvoric-copy-")).size(), 3);

    // Exactly one is removed: the dead child's, as the other two belong to a live process or to
    // another host.
    QCOMPARE(removeLeftoverCopies(folder), 1);
    QCOMPARE(entriesOf(folder),
             (QStringList{QFileInfo(running).fileName(), QFileInfo(otherMachine).fileName()}));
    // The killed copy only read the source, so its content is unchanged.
    QCOMPARE(readFileBytes(source), patternBytes('b', 3 * 1024 * 1024));
}

void TstSafeMoveFile::deletesOnlyWhatWasCopied_data()
{
    QTest::addColumn<QString>("change");
    // Whether deleteCopiedFile may remove the source after the copy, given what happened to it
    // during the copy.
    QTest::addColumn<bool>("deleted");
    QTest::newRow("unchanged") << QString() << true;
    QTest::newRow("written during the copy") << QStringLiteral("append") << false;
    // An editor's save: the new version renamed over the one being copied.
    QTest::newRow("replaced during the copy") << QStringLiteral("replace") << false;
    QTest::newRow("removed during the copy") << QStringLiteral("remove") << false;
    // The source is a symbolic link; deleting must remove the link and leave the file it names.
    QTest::newRow("a link, unchanged") << QStringLiteral("link") << true;
}

// Changes the source in the middle of a copy that succeeds, then checks that deleteCopiedFile
// removes the source only if it is still what was copied.
void TstSafeMoveFile::deletesOnlyWhatWasCopied()
{
    QFETCH(QString, change);
    QFETCH(bool, deleted);
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("bilan.pdf"));
    // Over 3 MiB, so there is a second chunk after the change and the change falls inside the
    // copy.
    const QByteArray content(3 * 1024 * 1024 + 5, 'b'); // several chunks of the copy
    QVERIFY(writeNativeFile(real, content));
    QString source = real;
    if (change == u"link") {
        source = dir.filePath(QStringLiteral("raccourci.pdf"));
        // QFile::link makes a symbolic link, so the copy reads the real file through the link.
        QVERIFY(QFile::link(real, source));
    }
    const QString copy = dir.filePath(QStringLiteral("copie.pdf"));
    // The change happens while the copy is under way, after its first chunk.
    bool changed = false;
    const auto duringCopy = [&](qint64 bytes) {
        // A zero-byte report is ignored, and changed makes the change happen just once, after the
        // first chunk with data.
        if (bytes == 0 || changed)
            return true;
        changed = true;
        if (change == u"append") {
            QFile file(source);
            // The lambda's result reports whether the change itself worked.
            return file.open(QIODevice::Append) && file.write("+9 octets") == 9;
        }
        if (change == u"replace") {
            // The rename puts a new file under the source's name, so the name no longer refers to
            // what was being read.
            return writeNativeFile(source + QStringLiteral(".new"), "nouvelle version") &&
                   ::rename(encodePath(source + QStringLiteral(".new")).constData(),
                            encodePath(source).constData()) == 0;
        }
        if (change == u"remove")
            return ::unlink(encodePath(source).constData()) == 0;
        return true;
    };
    int error = 0;
    // Filled in by copyOneFile with what was copied, and used later by deleteCopiedFile to
    // recognise the source.
    CopiedFile copied;
    // The copy itself succeeds in every row; only the deletion is meant to notice the change.
    QVERIFY(copyOneFile(source, copy, &error, &copied, duringCopy));
    // Shows that the change really ran during the copy, not after it.
    QVERIFY(changed);
    // What the source holds after the copy, kept to check that a refused deletion changed nothing;
    // empty if the source was removed.
    const QByteArray sourceAfterCopy = entryExists(source) ? readFileBytes(source) : QByteArray();
    // 0 when the source is still what was copied, and ESTALE when it was appended to, replaced or
    // removed.
    QCOMPARE(deleteCopiedFile(source, copied), deleted ? 0 : ESTALE);
    // The source exists afterwards only if it was neither deleted nor removed during the copy.
    QCOMPARE(entryExists(source), !deleted && change != u"remove");
    // Nothing lost: what the source held at the end is still there, or was copied whole.
    if (!deleted && change != u"remove")
        QCOMPARE(readFileBytes(source), sourceAfterCopy);
    // A source is deleted only when the copy holds all of its original content.
    if (deleted)
        QCOMPARE(readFileBytes(copy), content);
    if (change == u"link")
        QCOMPARE(readFileBytes(real), content); // the link went, not what it named
}

PALVORIC_TEST_MAIN_WITH_CHILD(TstSafeMoveFile, childMain)

#include "tst_safe_move_file.moc"
