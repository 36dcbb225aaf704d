// Opening a folder or a file through xdg-open, observed with a fake xdg-open first on
// PATH that records the arguments it was given, byte for byte, or that fails as a desktop
// without a file browser makes it fail; and what is reported of it afterwards.
#include "platform/desktop_launch.h"
#include "platform/native_names.h"
#include "tests/support/environment_scope.h"
#include "tests/support/file_helpers.h"
#include "tests/support/testdir.h"

#include <QDir>
#include <QTest>

#include <csignal>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes each argument to its own file, then the count, then "done".
const QByteArray kRecordingScript = "#!/bin/sh\n"
                                    "i=0\n"
                                    "for a in \"$@\"; do\n"
                                    "    i=$((i + 1))\n"
                                    "    printf '%s' \"$a\" > \"$PALVORIC_XDG_RECORD/arg$i\"\n"
                                    "done\n"
                                    "printf '%s' \"$#\" > \"$PALVORIC_XDG_RECORD/count\"\n"
                                    ": > \"$PALVORIC_XDG_RECORD/done\"\n";

using platform::LaunchReport;
using Outcome = LaunchReport::Outcome;

// The report of an opening, once the event loop has delivered it.
struct Awaited
{
    // Empty until the handler first runs; a later call would overwrite it.
    std::optional<LaunchReport> report;
    // Lets a test check the handler ran exactly once, or never.
    int calls = 0;

    // The handler captures this, so the Awaited must outlive the opening; each test keeps it on
    // its stack until after its last wait.
    platform::LaunchHandler handler()
    {
        return [this](const LaunchReport &given) {
            report = given;
            ++calls;
        };
    }
};

} // namespace

class TstDesktopLaunch : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every test, to record the starting current directory.
    void initTestCase();
    void init();
    void cleanup();

    void pathIsOneArgument_data();
    void pathIsOneArgument();
    void relativePathMadeAbsolute();
    void noXdgOpen();
    void xdgOpenThatCannotStart_data();
    void xdgOpenThatCannotStart();
    void reportsHowItEnded_data();
    void reportsHowItEnded();
    void stillRunningWhenTheWatchEnds();
    void laterOutputStillHasAReader();

private:
    void installXdgOpen(const QByteArray &script, unsigned mode);
    // The path of a file the fake script writes in the record folder.
    QByteArray record(const QByteArray &name) const { return m_dir->nativePath("record/" + name); }

    // Restored after each test, since some tests change the current directory.
    QString m_oldCurrent;
    std::unique_ptr<TestDir> m_dir;
    std::unique_ptr<EnvironmentScope> m_path;
    // The fake scripts write their files into the folder this variable names.
    std::unique_ptr<EnvironmentScope> m_record;
};

void TstDesktopLaunch::initTestCase()
{
    m_oldCurrent = QDir::currentPath();
}

void TstDesktopLaunch::init()
{
    m_dir = std::make_unique<TestDir>();
    // bin receives the fake xdg-open, record what it writes, and patients serves as the folder to
    // open.
    m_dir->createDirs({u"bin"_qs, u"record"_qs, u"patients"_qs});
    // bin goes first on PATH so the fake xdg-open is found before any installed one; the rest of
    // PATH is kept so the script can still find its tools.
    m_path = std::make_unique<EnvironmentScope>("PATH",
                                                m_dir->nativePath("bin") + ':' + qgetenv("PATH"));
    m_record =
        std::make_unique<EnvironmentScope>("PALVORIC_XDG_RECORD", m_dir->nativePath("record"));
}

void TstDesktopLaunch::cleanup()
{
    // Undone explicitly: QDir::setCurrent is not an environment variable and no scope covers it.
    QDir::setCurrent(m_oldCurrent);
    m_record.reset();
    m_path.reset(); // also undoes the tests' own changes of PATH
    m_dir.reset();
}

// Written first, then given its mode; a mode of 0644 leaves it not executable.
void TstDesktopLaunch::installXdgOpen(const QByteArray &script, unsigned mode)
{
    m_dir->createFile(u"bin/xdg-open"_qs, script);
    m_dir->setPermissions(u"bin/xdg-open"_qs, mode);
}

// Each name would be split, expanded, matched or read as an option if the path went through a
// shell or was split into words.
void TstDesktopLaunch::pathIsOneArgument_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("textFile");
    QTest::newRow("patient") << QByteArray("DUPONT Marie 2019") << false;
    QTest::newRow("spaces") << QByteArray("  DUPONT   Marie  ") << false;
    QTest::newRow("quotes") << QByteArray("O'BRIEN \"Jo\"") << false;
    QTest::newRow("dollar and command")
        << QByteArray("$HOME $(touch pwned) `touch pwned`") << false;
    QTest::newRow("semicolon") << QByteArray("DUPONT; touch pwned") << false;
    QTest::newRow("leading dash") << QByteArray("--help") << false;
    QTest::newRow("line break") << QByteArray("DUPONT\nMarie") << false;
    QTest::newRow("glob") << QByteArray("*") << false;
    // A byte that is not valid UTF-8 must reach xdg-open unchanged.
    QTest::newRow("not UTF-8") << QByteArray("DUPONT \xe9ric") << false;
    // Text-file rows go through openFileInTextEditor, which must also end in the same single
    // argument.
    QTest::newRow("text file") << QByteArray("_REVISIONS.TXT") << true;
    QTest::newRow("text file, shell characters") << QByteArray("notes; $(touch pwned).txt") << true;
}

void TstDesktopLaunch::pathIsOneArgument()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, textFile);
    installXdgOpen(kRecordingScript, 0755);
    // Any "touch pwned" run by a shell would create its file here, where the final checks look.
    QDir::setCurrent(m_dir->path());
    // The path goes in as bytes, is decoded to a QString, and must be encoded back to exactly
    // these bytes.
    const QByteArray target = m_dir->nativePath("patients/" + name);
    const QString path = platform::decodeFileName(target);
    QVERIFY(textFile ? platform::openFileInTextEditor(path)
                     : platform::openFolderInFileBrowser(path));
    // The script writes "done" last, so once it exists the count and the arguments are complete.
    QTRY_VERIFY(entryExists(record("done")));
    // One argument: the path was not split at spaces, line breaks or by a glob.
    QCOMPARE(readFileBytes(record("count")), QByteArray("1"));
    QCOMPARE(readFileBytes(record("arg1")), target);
    // Nothing was run by a shell on the way.
    QVERIFY(!entryExists(m_dir->nativePath("pwned")));
    QVERIFY(!entryExists(m_dir->nativePath("patients/pwned")));
}

void TstDesktopLaunch::relativePathMadeAbsolute()
{
    installXdgOpen(kRecordingScript, 0755);
    QVERIFY(QDir::setCurrent(m_dir->filePath(u"patients"_qs)));
    // "-rf" is a relative name; made absolute against the current directory it starts with "/" and
    // cannot be read as options.
    QVERIFY(platform::openFolderInFileBrowser(u"-rf"_qs));
    QTRY_VERIFY(entryExists(record("done")));
    QCOMPARE(readFileBytes(record("arg1")), m_dir->nativePath("patients/-rf"));
}

void TstDesktopLaunch::noXdgOpen()
{
    // Only the empty bin folder on PATH: no xdg-open anywhere.
    qputenv("PATH", m_dir->nativePath("bin"));
    // With no xdg-open on PATH both openings return false.
    QVERIFY(!platform::openFolderInFileBrowser(m_dir->filePath(u"patients"_qs)));
    QVERIFY(!platform::openFileInTextEditor(m_dir->filePath(u"patients"_qs)));
}

void TstDesktopLaunch::xdgOpenThatCannotStart_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<bool>("handedOver"); // false: refused before any process is made
    QTest::addColumn<int>("error");
    // A file without execute rights is refused before any process is made, so the handler is never
    // called.
    QTest::newRow("not executable") << kRecordingScript << 0644u << false << 0;
    // The file is run but the kernel cannot find its interpreter, so the report carries ENOENT.
    QTest::newRow("missing interpreter")
        << QByteArray("#!/nonexistent/interpreter\n") + kRecordingScript << 0755u << true << ENOENT;
    // Executable bytes that form no valid program give ENOEXEC.
    QTest::newRow("not a program") << QByteArray("\x7f"
                                                 "ELF garbage")
                                   << 0755u << true << ENOEXEC;
}

void TstDesktopLaunch::xdgOpenThatCannotStart()
{
    QFETCH(QByteArray, script);
    QFETCH(unsigned, mode);
    QFETCH(bool, handedOver);
    QFETCH(int, error);
    // Only bin on PATH, so no installed xdg-open can stand in for the fake one.
    qputenv("PATH", m_dir->nativePath("bin"));
    installXdgOpen(script, mode);
    Awaited awaited;
    QCOMPARE(platform::openFolderInFileBrowser(m_dir->filePath(u"patients"_qs), awaited.handler()),
             handedOver);
    // A report comes only when the opening was handed over.
    if (handedOver) {
        QTRY_VERIFY(awaited.report.has_value());
        QCOMPARE(awaited.report->outcome, Outcome::NotStarted);
        QCOMPARE(awaited.report->error, error);
        QVERIFY(awaited.report->failed());
    }
    // Nothing is told of a program never asked.
    QTest::qWait(0);
    QCOMPARE(awaited.calls, handedOver ? 1 : 0);
    QVERIFY(!entryExists(record("done")));
}

void TstDesktopLaunch::reportsHowItEnded_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QByteArray>("errorOutput"); // "$1" stands for the path

    // An exit status of 0 counts as success.
    QTest::newRow("opened") << QByteArray("#!/bin/sh\nexit 0\n") << int(Outcome::Succeeded) << 0
                            << 0 << QByteArray();
    // The error output is kept even when the opening succeeds.
    QTest::newRow("opened, with warnings")
        << QByteArray("#!/bin/sh\necho 'Gtk-WARNING: cannot open display' >&2\nexit 0\n")
        << int(Outcome::Succeeded) << 0 << 0 << QByteArray("Gtk-WARNING: cannot open display\n");
    // A non-zero exit is a failure and keeps that status; "$1" is replaced by the path in the
    // check.
    QTest::newRow("no file browser")
        << QByteArray("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\n"
                      "exit 3\n")
        << int(Outcome::Failed) << 3 << 0
        << QByteArray("xdg-open: no method available for opening '$1'\n");
    QTest::newRow("failed silently")
        << QByteArray("#!/bin/sh\nexit 4\n") << int(Outcome::Failed) << 4 << 0 << QByteArray();
    // Killed by a signal: the exit status stays 0 and the signal number is reported.
    QTest::newRow("killed") << QByteArray("#!/bin/sh\nkill -9 $$\n") << int(Outcome::Failed) << 0
                            << int(SIGKILL) << QByteArray();
    // Only the start of a long output is kept.
    QTest::newRow("long output") << QByteArray(
                                        "#!/bin/sh\ni=0\nwhile [ $i -lt 60 ]; do\n"
                                        "    echo 'une ligne de message de 40 octets .....' >&2\n"
                                        "    i=$((i + 1))\ndone\nexit 1\n")
                                 << int(Outcome::Failed) << 1 << 0
                                 << QByteArray("une ligne de message de 40 octets .....\n")
                                        .repeated(60)
                                        .first(platform::kLaunchErrorOutputLimit);
}

void TstDesktopLaunch::reportsHowItEnded()
{
    QFETCH(QByteArray, script);
    QFETCH(int, outcome);
    QFETCH(int, exitStatus);
    QFETCH(int, signal);
    QFETCH(QByteArray, errorOutput);
    installXdgOpen(script, 0755);
    const QString path = m_dir->filePath(u"patients"_qs);
    Awaited awaited;
    // Watched for longer than any of these scripts runs: each report comes when the
    // script ends.
    QVERIFY(platform::openFolderInFileBrowser(path, awaited.handler(), std::chrono::minutes(5)));
    // The report comes through the event loop, never from within the call.
    QCOMPARE(awaited.calls, 0);
    // QTRY_VERIFY keeps running the event loop until the report arrives or its timeout passes.
    QTRY_VERIFY(awaited.report.has_value());
    QCOMPARE(int(awaited.report->outcome), outcome);
    QCOMPARE(awaited.report->exitStatus, exitStatus);
    QCOMPARE(awaited.report->signal, signal);
    // The opened path is m_dir's patients folder, so "$1" becomes its native bytes; replace also
    // changes errorOutput in place.
    QCOMPARE(awaited.report->errorOutput, errorOutput.replace("$1", m_dir->nativePath("patients")));
    // failed() is true exactly for the Failed outcome in these rows.
    QCOMPARE(awaited.report->failed(), outcome == int(Outcome::Failed));
    QTest::qWait(0);
    QCOMPARE(awaited.calls, 1);
}

void TstDesktopLaunch::stillRunningWhenTheWatchEnds()
{
    // A file browser run by xdg-open itself: it ends only when its window is closed, here
    // when the test says so.
    installXdgOpen("#!/bin/sh\n"
                   "while [ ! -e \"$PALVORIC_XDG_RECORD/close\" ]; do sleep 0.05; done\n"
                   ": > \"$PALVORIC_XDG_RECORD/done\"\n"
                   "exit 5\n",
                   0755);
    Awaited awaited;
    // The 300 ms watch ends while the script is still looping, so the report says Running.
    QVERIFY(platform::openFolderInFileBrowser(m_dir->filePath(u"patients"_qs), awaited.handler(),
                                              std::chrono::milliseconds(300)));
    QTRY_VERIFY(awaited.report.has_value());
    QCOMPARE(awaited.report->outcome, Outcome::Running);
    // Running is not counted as a failure.
    QVERIFY(!awaited.report->failed());
    QVERIFY(!entryExists(record("done")));
    // What it does after the watch is no longer told.
    QVERIFY(writeFileBytes(m_dir->filePath(u"record/close"_qs), QByteArray()));
    // The script now exits with status 5, but no second report comes: calls stays 1.
    QTRY_VERIFY(entryExists(record("done")));
    QTest::qWait(0);
    QCOMPARE(awaited.calls, 1);
}

void TstDesktopLaunch::laterOutputStillHasAReader()
{
    // xdg-open ends at once, leaving behind a file browser that holds its standard error
    // and writes to it later: it must not die of SIGPIPE for want of a reader.
    installXdgOpen("#!/bin/sh\n"
                   "(\n"
                   "    while [ ! -e \"$PALVORIC_XDG_RECORD/close\" ]; do sleep 0.05; done\n"
                   "    i=0\n"
                   "    while [ $i -lt 3 ]; do echo 'browser: still here' >&2; i=$((i + 1)); done\n"
                   "    : > \"$PALVORIC_XDG_RECORD/done\"\n"
                   ") &\n"
                   "exit 0\n",
                   0755);
    Awaited awaited;
    // The watch outlasts xdg-open, which exits at once while its background part lives on.
    QVERIFY(platform::openFolderInFileBrowser(m_dir->filePath(u"patients"_qs), awaited.handler(),
                                              std::chrono::minutes(5)));
    QTRY_VERIFY(awaited.report.has_value());
    // xdg-open's own exit status of 0 is reported even though its background part still holds
    // standard error.
    QCOMPARE(awaited.report->outcome, Outcome::Succeeded);
    // The background part now writes three lines to standard error; a pipe with no reader would
    // raise SIGPIPE and end it before it writes "done".
    QVERIFY(writeFileBytes(m_dir->filePath(u"record/close"_qs), QByteArray()));
    QTRY_VERIFY(entryExists(record("done")));
}

// A QCoreApplication is enough: the reports and the QTRY waits need an event loop but no display.
QTEST_GUILESS_MAIN(TstDesktopLaunch)
#include "tst_desktop_launch.moc"
