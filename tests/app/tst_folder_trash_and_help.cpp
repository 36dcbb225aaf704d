// Sending the current line's folder to the trash (a temporary home trash) with Ctrl+Del,
// and the two help items, on real widgets with a scripted desktop.
#include "tests/app/folder_actions_fixture.h"

#include <QAction>
#include <QDir>

// Each test builds the form through the fixture, acts on it, then checks what the scripted desktop
// recorded, the lines of the list, or the entries under the temporary folder.
class TstFolderTrashAndHelp : public FolderActionsTest
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls initTestCase and cleanupTestCase once for the class, and init and cleanup
    // around every test function, so each test starts from a fresh fixture.
    void initTestCase() { setUpCase(); }
    void cleanupTestCase() { tearDownCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void ctrlDelSendsToTheTrash();
    void ctrlDelOnAVanishedFolder();
    void trashRefusedKeepsTheFolder();
    void revisionNotes();
    void nestingHelp();
};

void TstFolderTrashAndHelp::ctrlDelSendsToTheTrash()
{
    MainWindow &form = makeForm(u"dura"_qs);
    const MainWindowUi &ui = form.ui();
    selectLine(u"DURAND Paul"_qs);
    ui.resultList->setFocus();
    // Focus is polled rather than assumed, because the Ctrl+Del key click below is sent to the
    // result list and the check depends on it arriving there.
    QTRY_VERIFY(ui.resultList->hasFocus());
    QTest::keyClick(ui.resultList, Qt::Key_Delete, Qt::ControlModifier);

    // No question asked; the list rebuilt without it; restorable from the trash.
    QCOMPARE(m_desktop->dialogs().size(), 0);
    QCOMPARE(m_desktop->errorBoxes().size(), 0);
    // The search "dura" lists two lines before the trash (see trashRefusedKeepsTheFolder); only
    // DURAND Anne Marie is left afterwards.
    QCOMPARE(lines(), QStringList{u"DURAND Anne Marie"_qs});
    QVERIFY(!entryExists(patient(u"DURAND Paul"_qs)));
    // The trash keeps the folder's contents under files/ and a matching .trashinfo under info/, as
    // the freedesktop trash layout does.
    QVERIFY(entryExists(m_dir->filePath(u"data/Trash/files/DURAND Paul/compte rendu.txt"_qs)));
    QVERIFY(entryExists(m_dir->filePath(u"data/Trash/info/DURAND Paul.trashinfo"_qs)));
}

void TstFolderTrashAndHelp::ctrlDelOnAVanishedFolder()
{
    MainWindow &form = makeForm(u"dura"_qs);
    const MainWindowUi &ui = form.ui();
    selectLine(u"DURAND Paul"_qs);
    // The folder is removed on disk after it was selected, so the line is still shown when the
    // action fires.
    QVERIFY(QDir(patient(u"DURAND Paul"_qs)).removeRecursively());
    ui.actionFolderTrash->trigger();
    QCOMPARE(lastErrorText(), errorBoxText(u"Le dossier \"DURAND Paul\" n'existe plus"_qs));
    QCOMPARE(lines(), QStringList{u"DURAND Anne Marie"_qs});
    // Nothing else was touched.
    QVERIFY(entryExists(patient(u"DURAND Anne Marie"_qs)));
    QVERIFY(entryExists(m_dir->filePath(u"patients"_qs)));
    // No trash info folder appears, so nothing was moved toward the trash.
    QVERIFY(!entryExists(m_dir->filePath(u"data/Trash/info"_qs)));
}

void TstFolderTrashAndHelp::trashRefusedKeepsTheFolder()
{
    // A trash whose info folder is a file: refused, even to root.
    m_dir->createFile(u"data/Trash/info"_qs, "");
    MainWindow &form = makeForm(u"dura"_qs);
    selectLine(u"DURAND Paul"_qs);
    form.ui().actionFolderTrash->trigger();
    QCOMPARE(lastErrorText(),
             errorBoxText(u"Le dossier \"DURAND Paul\" n'a pas pu être mis à la corbeille : un "
                          u"élément du chemin n'est pas un dossier. Il n'a pas été supprimé"_qs));
    QVERIFY(entryExists(patient(u"DURAND Paul"_qs) + u"/compte rendu.txt"_qs));
    // After the refusal the folder keeps its file and the list still shows both lines.
    QCOMPARE(lines(), (QStringList{u"DURAND Anne Marie"_qs, u"DURAND Paul"_qs}));
}

void TstFolderTrashAndHelp::revisionNotes()
{
    MainWindow &form = makeForm(QString());
    form.ui().actionHelpRevisions->trigger();
    QCOMPARE(lastErrorText(), errorBoxText(u"Le fichier \""_qs + exeFolder() +
                                           u"_REVISIONS.TXT\" est introuvable"_qs));
    // With no file there, an error box is shown and no text file is handed to the desktop.
    QCOMPARE(m_desktop->openedTextFiles(), QStringList());

    m_dir->createFile(u"bin/_REVISIONS.TXT"_qs, "22.2.3 : corrections\r\n");
    form.ui().actionHelpRevisions->trigger();
    QCOMPARE(m_desktop->openedTextFiles(), QStringList{exeFolder() + u"_REVISIONS.TXT"_qs});
    // The count stays at one, the box from the first trigger: a successful open adds none.
    QCOMPARE(m_desktop->errorBoxes().size(), 1);

    // A text editor that fails once started says so afterwards.
    platform::LaunchReport failed;
    failed.outcome = platform::LaunchReport::Outcome::Failed;
    failed.exitStatus = 3;
    m_desktop->setLaunchReport(failed);
    form.ui().actionHelpRevisions->trigger();
    // Right after the trigger there is still a single box, because the failure comes later through
    // the launch report.
    QCOMPARE(m_desktop->errorBoxes().size(), 1);
    // Two reports are awaited: the earlier successful open's and this failed one; the exit status
    // 3 appears as "code 3" in the message.
    QTRY_COMPARE(m_desktop->launchReportsDelivered(), 2);
    QCOMPARE(m_desktop->errorBoxes().size(), 2);
    QCOMPARE(m_desktop->errorBoxes().last().text,
             errorBoxText(u"Impossible d'ouvrir le fichier \""_qs + exeFolder() +
                          u"_REVISIONS.TXT\" : aucun programme n'est prévu sur ce bureau pour "
                          u"l'ouvrir (xdg-open, code 3)"_qs));
}

void TstFolderTrashAndHelp::nestingHelp()
{
    MainWindow &form = makeForm(QString());
    // The answer is scripted before the trigger, since the help item asks the desktop for a dialog
    // and gets that button back.
    m_desktop->setNextAnswer(Desktop::Button::Ok);
    form.ui().actionHelpNesting->trigger();
    QCOMPARE(m_desktop->dialogs().size(), 1);
    const ScriptedDesktop::DialogCall &call = m_desktop->dialogs().first();
    // The help text separates its lines with CRLF pairs, so a blank line is "\r\n\r\n".
    QCOMPARE(call.text, u"Le déplacement sert à imbriquer les dossiers du même patient\r\n\r\n"
                        u"Pour déplacer un dossier dans un autre\r\n\r\nSélectionner le "
                        u"\"premier dossier\" à la souris et glisser la barre sous le nom du "
                        u"\"dossier de destination\""_qs);
    QCOMPARE(int(call.kind), int(Desktop::DialogKind::Information));
    QCOMPARE(call.buttons, Desktop::Buttons(Desktop::Button::Ok));
}

QTEST_MAIN(TstFolderTrashAndHelp)
#include "tst_folder_trash_and_help.moc"
