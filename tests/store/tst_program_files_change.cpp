// A change of one of the program's files waits for the lock of its folder, and says so in
// the user's words when another holder keeps it.
#include "errors/system_error_text.h"
#include "store/ini_file.h"
#include "store/program_files_change.h"
#include "tests/support/file_helpers.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace store;
using namespace std::chrono_literals;

class TstProgramFilesChange : public QObject
{
    Q_OBJECT
private slots:
    void refusedWhileAnotherHolderKeepsTheLock_data();
    void refusedWhileAnotherHolderKeepsTheLock();
};

void TstProgramFilesChange::refusedWhileAnotherHolderKeepsTheLock_data()
{
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("said");
    QTest::newRow("a write") << int(LockRefusal::CannotWrite)
                             << QStringLiteral("Impossible d'écrire dans %1");
    QTest::newRow("a new file") << int(LockRefusal::CannotCreate)
                                << QStringLiteral("Impossible de créer le fichier \"%1\". ") +
                                       errors::asSentence(errors::systemErrorText(ETIMEDOUT));
}

void TstProgramFilesChange::refusedWhileAnotherHolderKeepsTheLock()
{
    QFETCH(int, refusal);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("liste.txt"));
    // Another thread waits like another process.
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        const ProgramFilesChange change(file);
        held = true;
        while (!release)
            std::this_thread::sleep_for(1ms);
    });
    QTRY_VERIFY(held.load());
    QCOMPARE(userErrorOf([&] { ProgramFilesChange change(file, LockRefusal(refusal), 50ms); }),
             said.arg(file));
    release = true;
    holder.join();
    // Free again: the change is made.
    QCOMPARE(userErrorOf([&] { ProgramFilesChange change(file, LockRefusal(refusal), 50ms); }),
             QString());
}

QTEST_GUILESS_MAIN(TstProgramFilesChange)

#include "tst_program_files_change.moc"
