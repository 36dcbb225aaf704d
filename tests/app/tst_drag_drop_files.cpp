// Files dropped from the file browser onto the window, moved into the folder of the
// list's current line.
#include "folderops/dropped_files.h"
#include "tests/app/drag_drop_fixture.h"
#include "tests/support/tree_snapshot.h"

#include <QAbstractButton>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// Each test function runs on a fresh window: init builds it and cleanup closes it, so one data
// row's answers, dialogs or current line never carry into the next.
class TstDragDropFiles : public DragDropTest
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all test functions, unlike init below, which runs before each function and
    // before each data row.
    void initTestCase() { setUpCase(); }
    void init() { makeWindow(); }
    void cleanup() { closeWindow(); }

    void droppedFiles_data();
    void droppedFiles();
    void droppedWithoutCurrentLine();
    void copyStoppedFromItsProgressWindow();
};

// Each row lists the dropped names, the answer to the confirmation, the names expected in refusal
// messages in their order, and the names expected in Q's folder afterwards.
void TstDragDropFiles::droppedFiles_data()
{
    QTest::addColumn<QStringList>("dropped"); // names in the desk folder
    QTest::addColumn<Desktop::Button>("answer");
    QTest::addColumn<QStringList>("refused"); // items named in a message, in order
    QTest::addColumn<QStringList>("moved");
    // Also dropped: the desk's radio.jpg as another machine names it, and a web link.
    QTest::addColumn<bool>("otherLinks");
    QTest::newRow("confirmed") << QStringList{u"scanner.pdf"_qs, u"radio.jpg"_qs}
                               << Desktop::Button::Ok << QStringList()
                               << QStringList{u"scanner.pdf"_qs, u"radio.jpg"_qs} << false;
    // On Cancel nothing moves and no refusal is shown, so the moved and refused lists are both
    // empty.
    QTest::newRow("cancelled") << QStringList{u"scanner.pdf"_qs, u"radio.jpg"_qs}
                               << Desktop::Button::Cancel << QStringList() << QStringList()
                               << false;
    // bilan.pdf is refused with the copy-error message and stays on the desk, while the files
    // dropped around it still move.
    QTest::newRow("a name that exists")
        << QStringList{u"scanner.pdf"_qs, u"bilan.pdf"_qs, u"radio.jpg"_qs} << Desktop::Button::Ok
        << QStringList{u"bilan.pdf"_qs} << QStringList{u"scanner.pdf"_qs, u"radio.jpg"_qs} << false;
    // The examens folder, made non-empty in droppedFiles, is refused like a file that exists, and
    // the two files around it still move.
    QTest::newRow("a folder among files")
        << QStringList{u"scanner.pdf"_qs, u"examens"_qs, u"radio.jpg"_qs} << Desktop::Button::Ok
        << QStringList{u"examens"_qs} << QStringList{u"scanner.pdf"_qs, u"radio.jpg"_qs} << false;
    // The same path on another machine: not the local file of that name, which stays.
    QTest::newRow("another machine's file among them")
        << QStringList{u"scanner.pdf"_qs} << Desktop::Button::Ok << QStringList()
        << QStringList{u"scanner.pdf"_qs} << true;
}

// Answers are queued in the order the dialogs come: the Ok for the warning about other links
// first, then the confirmation answer, then one Ok per refusal. The expected dialog list is built
// in that same order.
void TstDragDropFiles::droppedFiles()
{
    QFETCH(QStringList, dropped);
    QFETCH(Desktop::Button, answer);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, moved);
    QFETCH(bool, otherLinks);
    const QString desk = m_dir->filePath(QStringLiteral("bureau"));
    QList<QUrl> others;
    // The first link has the desk's path but the host serveur, so it must be listed in the warning
    // and not taken for the local radio.jpg, which stays because the moved list names only
    // scanner.pdf.
    if (otherLinks)
        others = {QUrl(u"file://serveur"_qs + desk + u"/radio.jpg"_qs),
                  QUrl(u"https://example.org/radio.jpg"_qs)};
    QVERIFY(QDir().mkpath(desk + QStringLiteral("/examens")));
    QVERIFY(writeFileBytes(desk + QStringLiteral("/examens/sang.pdf"), "sang"));
    QVERIFY(writeFileBytes(desk + QStringLiteral("/scanner.pdf"), "scanner"));
    QVERIFY(writeFileBytes(desk + QStringLiteral("/radio.jpg"), "radio"));
    QVERIFY(writeFileBytes(desk + QStringLiteral("/bilan.pdf"), "autre bilan"));
    list()->setCurrentLine(1); // Q
    // The snapshots are taken after the files are written, so the expected trees below are derived
    // from them.
    const TreeSnapshot deskBefore = snapshotTree(desk);
    const TreeSnapshot patientsBefore = snapshotTree(m_patients);

    QStringList paths;
    for (const QString &name : dropped)
        paths.append(desk + u'/' + name);
    QList<ExpectedDialog> dialogs;
    QStringList otherTexts;
    for (const QUrl &link : others)
        otherTexts.append(link.toDisplayString());
    if (!others.isEmpty()) {
        m_desktop->setNextAnswer(Desktop::Button::Ok);
        dialogs.append({Desktop::DialogKind::Warning,
                        u"Ces éléments ne sont pas des fichiers de cet ordinateur : ils ne seront "
                        "pas déplacés.\r\n\r\n"_qs +
                            otherTexts.join(u"\r\n"_qs)});
    }
    m_desktop->setNextAnswer(answer);
    // For example, the row with bilan.pdf queues Ok for the confirmation and then one more Ok for
    // its single refusal.
    for (qsizetype i = 0; i < refused.size(); ++i)
        m_desktop->setNextAnswer(Desktop::Button::Ok);
    dropFiles(paths, others);

    // The count covers every dropped local path, refused ones too: the folder row expects
    // "Déplacer 3 fichier(s)" though only 2 move.
    dialogs.append({Desktop::DialogKind::Confirmation,
                    QStringLiteral("Déplacer %1 fichier(s)\r\n\r\nvers\r\n\r\n%2")
                        .arg(dropped.size())
                        .arg(patient(kQ))});
    for (const QString &name : refused)
        dialogs.append({Desktop::DialogKind::Information,
                        QStringLiteral("Erreur en copie : le fichier ") + name +
                            QStringLiteral(" existe peut être déjà sur la "
                                           "cible !")});
    expectDialogs(dialogs);

    // Each moved name's entry goes to the key kQ + "/" + name with the desk's content and leaves
    // the desk snapshot, so scanner.pdf is expected under Q with the bytes "scanner".
    TreeSnapshot deskExpected = deskBefore;
    TreeSnapshot patientsExpected = patientsBefore;
    for (const QString &name : moved) {
        const QByteArray key = name.toUtf8();
        patientsExpected.insert(kQ.toUtf8() + '/' + key, deskBefore.value(key));
        deskExpected.remove(key);
    }
    QCOMPARE(treeDifference(deskExpected, snapshotTree(desk), false), QString());
    QCOMPARE(treeDifference(patientsExpected, snapshotTree(m_patients), false), QString());
    // The list keeps its lines and its current line.
    QCOMPARE(lines(), (QStringList{kP, kQ, kR}));
    QCOMPARE(list()->currentLine(), 1);
}

// With no current line, a single warning is expected and the whole temporary folder, patients
// included, must be unchanged.
void TstDragDropFiles::droppedWithoutCurrentLine()
{
    const QString file = m_dir->filePath(QStringLiteral("scanner.pdf"));
    QVERIFY(writeFileBytes(file, "scanner"));
    list()->setCurrentLine(-1);
    const TreeSnapshot before = snapshotTree(m_dir->path());
    m_desktop->setNextAnswer(Desktop::Button::Ok);
    dropFiles({file});
    expectDialogs({{Desktop::DialogKind::Warning,
                    QStringLiteral("Vous devez sélectionner un dossier cible")}});
    QCOMPARE(treeDifference(before, snapshotTree(m_dir->path())), QString());
}

// A large scan copied as slowly as over a share: its progress window shows, the user
// presses Cancel, and the copy stops with the scan whole on the desktop, nothing of it in
// the patient's folder, and the next dropped file left where it was.
void TstDragDropFiles::copyStoppedFromItsProgressWindow()
{
    const QString desk = m_dir->filePath(QStringLiteral("bureau"));
    QVERIFY(QDir().mkpath(desk));
    // 4 << 20 is 4,194,304 bytes, large enough for the move to report progress before it ends.
    QVERIFY(writeFileBytes(desk + QStringLiteral("/scanner.pdf"), QByteArray(4 << 20, 's')));
    QVERIFY(writeFileBytes(desk + QStringLiteral("/radio.jpg"), "radio"));
    list()->setCurrentLine(1); // Q
    const TreeSnapshot deskBefore = snapshotTree(desk);
    const TreeSnapshot patientsBefore = snapshotTree(m_patients);
    // After its first part, the copy goes on only as long as nobody asks it to stop.
    m_form->replaceDroppedFileMove(
        [](const QString &source, const QString &target, const transfer::MoveProgress &progress) {
            // The real move runs with a progress callback that, at its first report, keeps calling
            // the window's progress every millisecond while that returns true, then returns false.
            return folderops::moveDroppedFile(source, target, [&](qint64 done, qint64 total) {
                // The 30-second bound stops the loop if Cancel is never pressed, so the test
                // cannot hang.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (progress(done, total) && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return false;
            });
        });
    QString shownLabel;
    QTimer pressCancel;
    // Every 10 ms the timer looks for a visible progress window; when it finds one it records its
    // label, clicks its first button and stops, so Cancel is pressed only once.
    connect(&pressCancel, &QTimer::timeout, this, [&] {
        auto *dialog = m_form->findChild<QProgressDialog *>();
        if (!dialog || !dialog->isVisible())
            return;
        shownLabel = dialog->labelText();
        const auto buttons = dialog->findChildren<QAbstractButton *>();
        if (!buttons.isEmpty())
            buttons.first()->click();
        pressCancel.stop();
    });
    // Started before the drop so the timer is already running when the progress window appears.
    pressCancel.start(10);
    // Only the confirmation is answered: no refusal message is expected for radio.jpg.
    m_desktop->setNextAnswer(Desktop::Button::Ok);
    dropFiles({desk + QStringLiteral("/scanner.pdf"), desk + QStringLiteral("/radio.jpg")});
    expectDialogs(
        {{Desktop::DialogKind::Confirmation,
          QStringLiteral("Déplacer 2 fichier(s)\r\n\r\nvers\r\n\r\n%1").arg(patient(kQ))}});
    QCOMPARE(shownLabel,
             QStringLiteral("Déplacement de \"scanner.pdf\"\nvers \"%1\"").arg(patient(kQ)));
    // Both trees must match their snapshots: scanner.pdf whole on the desk, radio.jpg not moved,
    // nothing added in Q.
    QCOMPARE(treeDifference(deskBefore, snapshotTree(desk), false), QString());
    QCOMPARE(treeDifference(patientsBefore, snapshotTree(m_patients), false), QString());
}

QTEST_MAIN(TstDragDropFiles)

#include "tst_drag_drop_files.moc"
