// The main window's controller on real widgets (offscreen), with a scripted desktop.
#include "app/captioned_panel.h"
#include "app/directory_edit.h"
#include "app/icons.h"
#include "app/main_window.h"
#include "app/main_window_ui.h"
#include "app/result_list_model.h"
#include "app/result_list_view.h"
#include "app/theme.h"
#include "app/tray_notice.h"
#include "platform/exe_identity.h"
#include "search/folder_search.h"
#include "tests/support/app/scripted_desktop.h"
#include "tests/support/file_helpers.h"
#include "tests/support/search/gated_searcher.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// Each case builds its window through makeForm over the desktop that init creates, and cleanup
// destroys the two in a set order.
class TstMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startsEmpty();
    void commandLine_data();
    void commandLine();
    void startsAtOnceWithASlowFolder();
    void typingSearches();
    void slowFolderSearchesInTheBackground();
    void closedDuringASearch();
    void actionWaitsForASlowFolder();
    void actionSearchCanBeLeft_data();
    void actionSearchCanBeLeft();
    void silentFolderIsSaidSo_data();
    void silentFolderIsSaidSo();
    void programTextRunsNoSearch();
    void modeSwitch();
    void escape_data();
    void escape();
    void historyKeys_data();
    void historyKeys();
    void stayOnTopTwice();
    void panelCloseButton();
    void optionPictures_data();
    void optionPictures();
    void accentsOptionRerunsTheSearch();
    void searchesFollowTheAccentsOption_data();
    void searchesFollowTheAccentsOption();
    void button1_data();
    void button1();
    void quitCloses();
    void missingStartFolderFindsNothing();

private:
    MainWindow &makeForm(const QStringList &arguments = {});
    void typeInSearchBox(const QString &text);
    QStringList lines() const;

    // Holds bin/, where the executable path points and where the settings and history files live,
    // and patients/, whose subfolders the searches find.
    QTemporaryDir m_dir;
    // The start folder that makeForm writes into each new window.
    QString m_patients;
    // Created again for each case in init. cleanup reads its failures only after the window is
    // gone.
    std::unique_ptr<ScriptedDesktop> m_desktop;
    // Owned here so that cleanup, or a case itself, can destroy the window before the desktop or a
    // GatedSearcher that it uses.
    std::unique_ptr<MainWindow> m_form;
};

void TstMainWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir root(m_dir.path());
    QVERIFY(root.mkpath(QStringLiteral("bin")));
    // The executable path points into bin/, where init deletes Palvoric.INI and liste.txt, so no
    // case sees settings or history left by an earlier one.
    platform::overrideExecutablePath(m_dir.filePath(QStringLiteral("bin/Palvoric")));
    // The window as the program shows it, with its theme.
    QVERIFY(applyTheme(*qApp, QString::fromLatin1(kThemeName)));
    m_patients = m_dir.filePath(QStringLiteral("patients"));
    // The names include a surname in lower case, an accent, and a surname contained in another one
    // (MARTIN in DUMARTIN), so begins-with and contains searches give different lists.
    for (const char *name : {"DUPONT Marie 2019", "DUPONT Jean", "dupont Léa", "DURAND Paul",
                             "MARTIN Paul", "Martinez Ana", "DUMARTIN Luc", ".cache"})
        QVERIFY(root.mkpath(QStringLiteral("patients/") + QString::fromUtf8(name)));
}

void TstMainWindow::init()
{
    // Each case starts as on a first run: no settings, no history.
    for (const char *name : {"bin/Palvoric.INI", "bin/liste.txt"})
        QFile::remove(m_dir.filePath(QString::fromLatin1(name)));
    // A new desktop for each case, so recorded dialogs, error boxes and queued answers start
    // empty.
    m_desktop = std::make_unique<ScriptedDesktop>();
}

void TstMainWindow::cleanup()
{
    // The window goes first: its tray icon talks to the desktop until the end.
    const bool hadForm = m_form != nullptr;
    m_form.reset();
    // Failures are read before the desktop is destroyed, and they are checked only when a window
    // was built.
    const QStringList failures = m_desktop->failures();
    m_desktop.reset();
    if (hadForm)
        QCOMPARE(failures, QStringList());
}

MainWindow &TstMainWindow::makeForm(const QStringList &arguments)
{
    // Replaces any earlier window. The reference returned stays valid until m_form is reset.
    m_form = std::make_unique<MainWindow>(*m_desktop, arguments);
    // Before the window is shown, as a stored start folder would be.
    m_form->ui().startFolderEdit->setText(m_patients);
    m_form->show();
    m_form->activateWindow();
    // Only a warning: cases that need focus wait for it themselves with QTRY_VERIFY.
    if (!QTest::qWaitForWindowActive(m_form.get()))
        qWarning("the window did not become active");
    return *m_form;
}

void TstMainWindow::typeInSearchBox(const QString &text)
{
    // keyClicks sends real key events to the line edit, which is what starts a typing search.
    // setEditText does not start one (see programTextRunsNoSearch).
    QTest::keyClicks(m_form->ui().searchBox->lineEdit(), text);
}

QStringList TstMainWindow::lines() const
{
    // Reads the model rather than the view, so cases compare the texts of the lines in their
    // order.
    return m_form->ui().resultModel->lines();
}

void TstMainWindow::startsEmpty()
{
    MainWindow &form = makeForm();
    const MainWindowUi &ui = form.ui();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(ui.searchBox->currentText(), QString());
    QCOMPARE(ui.resultList->count(), 0);
    // The caption the result panel shows before any search.
    QCOMPARE(ui.resultPanel->caption(), QStringLiteral("Liste des sous-dossiers trouvés :"));
    // QTRY because focus reaches the search box through events after the window becomes active.
    QTRY_VERIFY(ui.searchBox->lineEdit()->hasFocus());
    // Only a fragment of the title and its start are fixed.
    QVERIFY(form.windowTitle().contains(QStringLiteral(" | Kestrane ***{:-  | ")));
    QVERIFY(form.windowTitle().startsWith(QStringLiteral("PALVORIC ")));
}

void TstMainWindow::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QStringList>("expected");
    // Two arguments are joined by a blank into one search text.
    QTest::newRow("two arguments")
        << QStringList{u"DUPONT"_qs, u"Jean"_qs} << "DUPONT Jean" << QStringList{u"DUPONT Jean"_qs};
    // One argument gives a begins-with search that ignores case, with the lines sorted without
    // regard to case; DURAND and DUMARTIN are left out.
    QTest::newRow("surname") << QStringList{u"dupont"_qs} << "dupont"
                             << QStringList{u"DUPONT Jean"_qs, u"dupont Léa"_qs,
                                            u"DUPONT Marie 2019"_qs};
    // One character is put in the box, but it lists no lines.
    QTest::newRow("one character: no search") << QStringList{u"D"_qs} << "D" << QStringList();
}

void TstMainWindow::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, searchText);
    QFETCH(QStringList, expected);
    MainWindow &form = makeForm(arguments);
    const MainWindowUi &ui = form.ui();
    QCOMPARE(ui.searchBox->currentText(), searchText);
    QTRY_COMPARE(lines(), expected);
    // The first line becomes current when the list is not empty, otherwise there is none (-1).
    QCOMPARE(ui.resultList->currentLine(), expected.isEmpty() ? -1 : 0);
}

// Started with a text on a folder that does not answer yet: the window shows at once and
// says it searches; the list comes when the folder answers.
void TstMainWindow::startsAtOnceWithASlowFolder()
{
    GatedSearcher folder;
    // Built without makeForm so that the gated searcher is in place before the window is shown,
    // and the command-line search reaches it.
    m_form = std::make_unique<MainWindow>(*m_desktop, QStringList{u"dupont"_qs});
    m_form->ui().startFolderEdit->setText(m_patients);
    m_form->replaceSearcher(folder.searcher());
    m_form->show();
    const MainWindowUi &ui = m_form->ui();
    // The window is already shown while the gated folder still holds the read: the caption says it
    // is searching and the list is empty.
    QVERIFY(folder.waitUntilBegun(u"dupont"_qs));
    QCOMPARE(ui.resultPanel->caption(), QStringLiteral("Recherche de \"dupont\"..."));
    QCOMPARE(ui.resultList->count(), 0);

    // open() lets the read for that text finish. The gated searcher then gives one line, the text
    // followed by " trouvé".
    folder.open(u"dupont"_qs);
    QTRY_COMPARE(lines(), QStringList{u"dupont trouvé"_qs});
    QCOMPARE(ui.resultPanel->caption(),
             QStringLiteral("1 dossier(s) trouvé(s) commençant par \"dupont\""));
    m_form.reset(); // its search before the folder
}

void TstMainWindow::typingSearches()
{
    MainWindow &form = makeForm();
    const MainWindowUi &ui = form.ui();
    // One character searches nothing and leaves the first caption.
    typeInSearchBox(QStringLiteral("d"));
    QCOMPARE(ui.resultList->count(), 0);
    QCOMPARE(ui.resultPanel->caption(), QStringLiteral("Liste des sous-dossiers trouvés :"));
    typeInSearchBox(QStringLiteral("u"));
    // Two characters run a begins-with search: the lines are sorted without regard to case and the
    // first one becomes current.
    QTRY_COMPARE(lines(), (QStringList{u"DUMARTIN Luc"_qs, u"DUPONT Jean"_qs, u"dupont Léa"_qs,
                                       u"DUPONT Marie 2019"_qs, u"DURAND Paul"_qs}));
    QCOMPARE(ui.resultPanel->caption(),
             QStringLiteral("5 dossier(s) trouvé(s) commençant par \"du\""));
    QCOMPARE(ui.resultList->currentLine(), 0);
    typeInSearchBox(QStringLiteral("p"));
    QTRY_COMPARE(lines(),
                 (QStringList{u"DUPONT Jean"_qs, u"dupont Léa"_qs, u"DUPONT Marie 2019"_qs}));
    // Deleting runs it too; down to one character, the last list and caption stay.
    QTest::keyClick(ui.searchBox->lineEdit(), Qt::Key_Backspace);
    // Back to "du", so the five lines come back.
    QTRY_COMPARE(ui.resultList->count(), 5);
    QTest::keyClick(ui.searchBox->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(ui.searchBox->currentText(), QStringLiteral("d"));
    QCOMPARE(ui.resultList->count(), 5);
    QCOMPARE(ui.resultPanel->caption(),
             QStringLiteral("5 dossier(s) trouvé(s) commençant par \"du\""));
}

// A folder slower than the typing: each letter shows at once, the list keeps the lines
// the user sees, and only the last text's result ever fills it.
void TstMainWindow::slowFolderSearchesInTheBackground()
{
    MainWindow &form = makeForm();
    const MainWindowUi &ui = form.ui();
    typeInSearchBox(QStringLiteral("du"));
    QTRY_COMPARE(ui.resultList->count(), 5);
    GatedSearcher folder;
    // From here each read waits for folder.open(). The five "du" lines are still on show.
    form.replaceSearcher(folder.searcher());

    typeInSearchBox(QStringLiteral("p"));
    QCOMPARE(ui.searchBox->currentText(), QStringLiteral("dup"));
    // isSearching is true while the gated read is pending. The old lines and the current line stay
    // meanwhile.
    QVERIFY(form.isSearching());
    QCOMPARE(ui.resultPanel->caption(), QStringLiteral("Recherche de \"dup\"..."));
    QCOMPARE(ui.resultList->count(), 5);
    QCOMPARE(ui.resultList->currentLine(), 0);
    // A new letter replaces the pending search: the "dup" read is cancelled and "dupo" begins.
    typeInSearchBox(QStringLiteral("o"));
    QCOMPARE(ui.resultPanel->caption(), QStringLiteral("Recherche de \"dupo\"..."));
    QVERIFY(folder.waitUntilBegun(QStringLiteral("dupo")));
    QVERIFY(folder.wasCancelled(QStringLiteral("dup")));

    // dupo answers first, then the cancelled dup. Only the dupo result may fill the list, so the
    // late answer must be dropped.
    folder.open(QStringLiteral("dupo"));
    folder.open(QStringLiteral("dup"));
    QTRY_COMPARE(lines(), QStringList{QStringLiteral("dupo trouvé")});
    QCOMPARE(ui.resultPanel->caption(),
             QStringLiteral("1 dossier(s) trouvé(s) commençant par \"dupo\""));
    QVERIFY(!form.isSearching());
    QCOMPARE(ui.resultList->currentLine(), 0);
}

void TstMainWindow::closedDuringASearch()
{
    MainWindow &form = makeForm();
    const MainWindowUi &ui = form.ui();
    typeInSearchBox(QStringLiteral("du"));
    QTRY_COMPARE(ui.resultList->count(), 5);
    GatedSearcher folder;
    form.replaceSearcher(folder.searcher());
    typeInSearchBox(QStringLiteral("p"));
    QVERIFY(folder.waitUntilBegun(QStringLiteral("dup")));
    // close() succeeds even with a read pending, and the window cancels that read.
    QVERIFY(form.close());
    QTRY_VERIFY(folder.wasCancelled(QStringLiteral("dup")));
    // The late answer, which comes after the close, must not touch the list, so it still has five
    // lines.
    folder.open(QStringLiteral("dup"));
    QCoreApplication::processEvents();
    QCOMPARE(ui.resultList->count(), 5);
}

// F5 on a slow folder: the action's search is done when the action returns.
void TstMainWindow::actionWaitsForASlowFolder()
{
    MainWindow &form = makeForm();
    const MainWindowUi &ui = form.ui();
    typeInSearchBox(QStringLiteral("du"));
    GatedSearcher folder;
    form.replaceSearcher(folder.searcher());
    // Answered while the action waits, the window's events running meanwhile.
    QTimer::singleShot(0, this, [&] { folder.open(QStringLiteral("du")); });
    // trigger() returns only after the read was answered, so lines() is checked without QTRY.
    ui.actionSearch->trigger();
    QCOMPARE(lines(), QStringList{QStringLiteral("du trouvé")});
    QCOMPARE(ui.resultPanel->caption(),
             QStringLiteral("1 dossier(s) trouvé(s) commençant par \"du\""));
}

// The four ways a user leaves a blocked F5 wait, stored as int in the rows of
// actionSearchCanBeLeft.
enum class Leave { Escape, Typing, ControlQ, CloseBox };

void TstMainWindow::actionSearchCanBeLeft_data()
{
    QTest::addColumn<int>("leaveAs");
    QTest::newRow("Esc") << int(Leave::Escape);
    QTest::newRow("a new text") << int(Leave::Typing);
    QTest::newRow("Ctrl+Q") << int(Leave::ControlQ);
    QTest::newRow("close box") << int(Leave::CloseBox);
}

// F5 on a folder that never answers, whatever it is told: the user leaves the wait. No
// other key or click acts meanwhile.
void TstMainWindow::actionSearchCanBeLeft()
{
    QFETCH(int, leaveAs);
    const auto leave = Leave(leaveAs);
    MainWindow &form = makeForm();
    const MainWindowUi &ui = form.ui();
    typeInSearchBox(QStringLiteral("du"));
    QTRY_COMPARE(ui.resultList->count(), 5);
    GatedSearcher folder;
    // The folder ignores cancellation, so only the window's own way out can end the wait.
    folder.ignoreCancellation();
    form.replaceSearcher(folder.searcher());
    // Whatever fails, the window and its worker go before the folder they read.
    const auto answerAtLast = qScopeGuard([&] {
        // Both reads are released so the worker can finish before the window is destroyed, and the
        // window goes before the folder.
        folder.open(QStringLiteral("du"));
        folder.open(QStringLiteral("dup"));
        m_form.reset();
    });
    QLineEdit *field = ui.searchBox->lineEdit();

    // Stays -1 if the timer's body gave up at waitUntilBegun.
    int requestsDuringWait = -1;
    // The timer fires only once the event loop turns, so its body runs inside the wait that
    // trigger() enters below.
    QTimer::singleShot(0, this, [&] {
        if (!folder.waitUntilBegun(QStringLiteral("du")))
            return;
        // The search button, F5 and Return during the wait must not send a second request.
        QTest::mouseClick(ui.searchButton, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_F5);
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
        // Expected to be 1: only the action's own request was sent.
        requestsDuringWait = int(folder.requests().size());
        switch (leave) {
        case Leave::Escape:
            QTest::keyClick(ui.resultList, Qt::Key_Escape);
            break;
        case Leave::Typing:
            QTest::keyClicks(field, QStringLiteral("p"));
            break;
        case Leave::ControlQ:
            QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
            break;
        case Leave::CloseBox:
            form.close();
            break;
        }
    });
    // Blocks until one of the ways out ends the wait.
    ui.actionSearch->trigger();
    QCOMPARE(requestsDuringWait, 1);
    switch (leave) {
    case Leave::Escape:
        // Esc keeps the old lines and text, but the caption warns that the list may be out of
        // date.
        QCOMPARE(ui.resultPanel->caption(),
                 QStringLiteral("Recherche de \"du\" interrompue : la liste n'est peut-être "
                                "plus à jour"));
        QCOMPARE(ui.resultList->count(), 5);
        QCOMPARE(ui.searchBox->currentText(), QStringLiteral("du"));
        QVERIFY(form.isVisible());
        break;
    case Leave::Typing:
        // Its search comes once the folder lets the worker go.
        QCOMPARE(ui.searchBox->currentText(), QStringLiteral("dup"));
        QCOMPARE(ui.resultPanel->caption(), QStringLiteral("Recherche de \"dup\"..."));
        break;
    case Leave::ControlQ:
    case Leave::CloseBox:
        // QTRY because the window hides through events after the wait ends.
        QTRY_VERIFY(!form.isVisible());
        break;
    }
    // The folder answers at last: nothing of the search that was left shows.
    folder.open(QStringLiteral("du"));
    // Releasing "du" frees the worker, which then starts the pending "dup".
    if (leave == Leave::Typing)
        QVERIFY(folder.waitUntilBegun(QStringLiteral("dup")));
    QCoreApplication::processEvents();
    // No line from the abandoned "du" search reaches the list.
    QVERIFY(!lines().contains(QStringLiteral("du trouvé")));
}

// A folder that keeps its read waiting: after a few seconds the caption says that the
// start folder does not answer, not that nothing was found; the answer brings the count.
void TstMainWindow::silentFolderIsSaidSo_data()
{
    // readFails chooses whether the gated read fails or answers once the caption has turned to the
    // not-answering text.
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<QString>("captionAtLast");
    QTest::addColumn<int>("linesAtLast");
    QTest::newRow("it answers at last")
        << false << QStringLiteral("1 dossier(s) trouvé(s) commençant par \"dup\"") << 1;
    // Never "0 dossier(s)": the patient's folder may well be there.
    QTest::newRow("its server gives up")
        << true
        << QStringLiteral("Le dossier de départ n'a pas répondu : la liste de \"dup\" est "
                          "peut-être incomplète")
        << 0;
}

void TstMainWindow::silentFolderIsSaidSo()
{
    QFETCH(bool, readFails);
    QFETCH(QString, captionAtLast);
    QFETCH(int, linesAtLast);
    MainWindow &form = makeForm();
    const MainWindowUi &ui = form.ui();
    typeInSearchBox(QStringLiteral("du"));
    QTRY_COMPARE(ui.resultList->count(), 5);
    GatedSearcher folder;
    form.replaceSearcher(folder.searcher());
    // Releases the read and destroys the window even when a check fails first.
    const auto answerAtLast = qScopeGuard([&] {
        folder.open(QStringLiteral("dup"));
        m_form.reset();
    });
    typeInSearchBox(QStringLiteral("p"));
    QVERIFY(folder.waitUntilBegun(QStringLiteral("dup")));
    QCOMPARE(ui.resultPanel->caption(), QStringLiteral("Recherche de \"dup\"..."));

    // A 10 s timeout, longer than the few seconds after which the window changes the caption. The
    // old five lines stay meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(
        ui.resultPanel->caption(),
        QStringLiteral("Le dossier de départ ne répond pas : recherche de \"dup\" en attente..."),
        10000);
    QCOMPARE(ui.resultList->count(), 5);
    // A failed read gives the may-be-incomplete caption and an empty list, never a count of zero.
    if (readFails)
        folder.fail(QStringLiteral("dup"));
    else
        folder.open(QStringLiteral("dup"));
    QTRY_COMPARE(ui.resultPanel->caption(), captionAtLast);
    QCOMPARE(ui.resultList->count(), linesAtLast);
}

void TstMainWindow::programTextRunsNoSearch()
{
    MainWindow &form = makeForm();
    const MainWindowUi &ui = form.ui();
    // setEditText changes the box without key events, so no search runs.
    ui.searchBox->setEditText(QStringLiteral("DUPONT"));
    QCOMPARE(ui.resultList->count(), 0);
    // The action runs it.
    ui.actionSearch->trigger();
    // The three DUPONT lines, found whatever their case.
    QCOMPARE(ui.resultList->count(), 3);
}

void TstMainWindow::modeSwitch()
{
    MainWindow &form = makeForm();
    const MainWindowUi &ui = form.ui();
    typeInSearchBox(QStringLiteral("mar"));
    QTRY_COMPARE(lines(), (QStringList{u"MARTIN Paul"_qs, u"Martinez Ana"_qs}));
    // The click unchecks begins-with. The search panel's caption changes, and "mar" runs again as
    // a contains search, which adds DUMARTIN Luc and DUPONT Marie 2019.
    QTest::mouseClick(ui.beginsWithCheck, Qt::LeftButton);
    QVERIFY(!ui.beginsWithCheck->isChecked());
    QCOMPARE(ui.searchPanel->caption(),
             QStringLiteral("Rechercher les sous-dossiers contenants ..."));
    QCOMPARE(lines(), (QStringList{u"DUMARTIN Luc"_qs, u"DUPONT Marie 2019"_qs, u"MARTIN Paul"_qs,
                                   u"Martinez Ana"_qs}));
    QCOMPARE(ui.resultPanel->caption(),
             QStringLiteral("4 dossier(s) trouvé(s) contenants \"mar\""));
    // Set by the program, the box runs its handler too.
    ui.beginsWithCheck->setChecked(true);
    QCOMPARE(ui.searchPanel->caption(),
             QStringLiteral("Rechercher les sous-dossiers commençant par ..."));
    // Back in begins-with mode, only the two MARTIN lines.
    QCOMPARE(ui.resultList->count(), 2);
}

void TstMainWindow::escape_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("popup");
    QTest::addColumn<bool>("clears");
    // Esc anywhere in the window, the search box's drop-down list included, empties the box
    // and moves to it; the Esc that only closes a menu is the menu's.
    QTest::newRow("list") << "list"
                          << "none" << true;
    QTest::newRow("start-folder field") << "field"
                                        << "none" << true;
    QTest::newRow("search box's drop-down list") << "search"
                                                 << "drop-down list" << true;
    QTest::newRow("list's context menu") << "list"
                                         << "list menu" << false;
    QTest::newRow("submenu of the list's context menu") << "list"
                                                        << "options submenu" << false;
    QTest::newRow("search box's context menu") << "search"
                                               << "text menu" << false;
    QTest::newRow("start-folder field's context menu") << "field"
                                                       << "text menu" << false;
}

void TstMainWindow::escape()
{
    QFETCH(QString, focus);
    QFETCH(QString, popup);
    QFETCH(bool, clears);
    MainWindow &form = makeForm();
    const MainWindowUi &ui = form.ui();
    // History entries so that the drop-down list has something to open. clearEditText removes the
    // text that adding items into the editable box put in it.
    ui.searchBox->addItems({u"DUPONT Jean"_qs, u"MARTIN Paul"_qs});
    ui.searchBox->clearEditText();
    typeInSearchBox(QStringLiteral("dup"));
    QTRY_COMPARE(ui.resultList->count(), 3); // the search may finish after the keys
    QWidget *focused = focus == u"list"    ? static_cast<QWidget *>(ui.resultList)
                       : focus == u"field" ? ui.startFolderEdit->lineEdit()
                                           : ui.searchBox->lineEdit();
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());
    // A tray notice is shown so the case can see whether focus entering the search box removes it.
    form.trayNotice().notify(QStringLiteral("DUPONT Jean"), QStringLiteral("Copié"));
    QVERIFY(m_desktop->trayIconPresent());

    QWidget *target = focused;
    // The list menu opens from a context-menu event sent to the viewport, as a right click would.
    if (popup == u"list menu" || popup == u"options submenu") {
        const QPoint at(10, 10);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at,
                                    ui.resultList->viewport()->mapToGlobal(at));
        QApplication::sendEvent(ui.resultList->viewport(), &menuEvent);
        QTRY_VERIFY(ui.listContextMenu->isVisible());
        target = ui.listContextMenu;
        if (popup == u"options submenu") {
            // Right arrow on the active options item opens its submenu.
            ui.listContextMenu->setActiveAction(ui.optionsMenu->menuAction());
            QTest::keyClick(ui.listContextMenu, Qt::Key_Right);
            QTRY_VERIFY(ui.optionsMenu->isVisible());
            target = ui.optionsMenu;
        }
    } else if (popup == u"text menu") {
        const QPoint at(5, 5);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, focused->mapToGlobal(at));
        QApplication::sendEvent(focused, &menuEvent);
        // A text field's own context menu is not one of the window's members, so it is fetched as
        // the application's active popup.
        QTRY_VERIFY(QApplication::activePopupWidget());
        target = QApplication::activePopupWidget();
    } else if (popup == u"drop-down list") {
        ui.searchBox->showPopup();
        QTRY_VERIFY(ui.searchBox->view()->isVisible());
        target = ui.searchBox->view();
    }

    QTest::keyClick(target, Qt::Key_Escape);
    // Either the popup closed, or the key went to the focused widget, which stays visible.
    QTRY_VERIFY(!target->isVisible() || target == focused);
    // The list keeps its lines and its caption either way.
    QCOMPARE(ui.resultList->count(), 3);
    QCOMPARE(ui.resultPanel->caption(),
             QStringLiteral("3 dossier(s) trouvé(s) commençant par \"dup\""));
    if (clears) {
        QCOMPARE(ui.searchBox->currentText(), QString());
        QTRY_VERIFY(ui.searchBox->lineEdit()->hasFocus());
        // The focus entering the search box took the tray icon out.
        QCOMPARE(m_desktop->trayIconPresent(), focus == u"search");
    } else {
        QCOMPARE(ui.searchBox->currentText(), QStringLiteral("dup"));
        QVERIFY(m_desktop->trayIconPresent());
        if (QApplication::activePopupWidget())
            QApplication::activePopupWidget()->close(); // the menu above a submenu
        QTRY_VERIFY(focused->hasFocus());
    }
}

void TstMainWindow::historyKeys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("picked");
    // The history as loaded: DUPONT Jean, DURAND Paul, MARTIN Paul. The keys are written
    // D (Down), U (Up), A (Alt+Down, which opens the list), E (Enter), X (Esc).
    QTest::newRow("at start, Down") << ""
                                    << "D"
                                    << "DUPONT Jean";
    QTest::newRow("at start, Up") << ""
                                  << "U"
                                  << "";
    QTest::newRow("after the last entry, Esc, Down") << "DDD"
                                                     << "XD"
                                                     << "DUPONT Jean";
    QTest::newRow("after the last entry, Esc, Down, Down") << "DDD"
                                                           << "XDD"
                                                           << "DURAND Paul";
    QTest::newRow("after the last entry, Esc, Up") << "DDD"
                                                   << "XU"
                                                   << "";
    QTest::newRow("after the second entry, Esc, Down, Up") << "DD"
                                                           << "XDU"
                                                           << "DUPONT Jean";
    QTest::newRow("after the last entry, Esc, the list opened, Down, Enter") << "DDD"
                                                                             << "XADE"
                                                                             << "DUPONT Jean";
    QTest::newRow("after the last entry, the list opened, Esc, Down") << "DDDA"
                                                                      << "XD"
                                                                      << "DUPONT Jean";
}

void TstMainWindow::historyKeys()
{
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, picked);
    // liste.txt in bin/ is the history that the search box loads, one entry per CRLF-ended line.
    QVERIFY(writeFileBytes(m_dir.filePath(QStringLiteral("bin/liste.txt")),
                           "DUPONT Jean\r\nDURAND Paul\r\nMARTIN Paul\r\n"));
    MainWindow &form = makeForm();
    const MainWindowUi &ui = form.ui();
    QCOMPARE(ui.searchBox->count(), 3);
    QTRY_VERIFY(ui.searchBox->lineEdit()->hasFocus());
    // Each letter of a key string becomes one key press, sent to whichever widget takes the keys
    // at that moment.
    auto press = [&](QChar key) {
        // While the list is open, its keys go to the list.
        QWidget *target = ui.searchBox->view()->isVisible()
                              ? static_cast<QWidget *>(ui.searchBox->view())
                              : ui.searchBox->lineEdit();
        switch (key.unicode()) {
        case u'D':
            QTest::keyClick(target, Qt::Key_Down);
            break;
        case u'U':
            QTest::keyClick(target, Qt::Key_Up);
            break;
        case u'A':
            QTest::keyClick(target, Qt::Key_Down, Qt::AltModifier);
            // Alt+Down must have opened the list before the next key is sent to it.
            QTRY_VERIFY(ui.searchBox->view()->isVisible());
            break;
        case u'E':
            QTest::keyClick(target, Qt::Key_Return);
            QTRY_VERIFY(!ui.searchBox->view()->isVisible());
            break;
        case u'X':
            QTest::keyClick(target, Qt::Key_Escape);
            // Esc always empties the box, whether it comes from the line edit or from the open
            // list.
            QCOMPARE(ui.searchBox->currentText(), QString());
            QTRY_VERIFY(!ui.searchBox->view()->isVisible());
            break;
        }
    };
    for (const QChar key : before)
        press(key);
    // before moves through the history into its starting state, and keys is the part under test.
    // The rows show that after Esc, Down starts again from the first entry and Up gives an empty
    // box.
    for (const QChar key : keys)
        press(key);
    QCOMPARE(ui.searchBox->currentText(), picked);
    // A pick runs the search for it.
    if (!picked.isEmpty())
        QTRY_COMPARE(lines(), QStringList{picked});
}

void TstMainWindow::stayOnTopTwice()
{
    MainWindow &form = makeForm();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const MainWindowUi &ui = form.ui();
    // Geometry and focus are saved so the case can prove that changing the flag did not create the
    // window again.
    const QRect geometry = form.geometry();
    QWidget *focused = QApplication::focusWidget();
    ui.actionStayOnTop->trigger();
    QVERIFY(form.staysOnTop());
    // Checked, the action has its picture; unchecked, it has none.
    QCOMPARE(actionIcon(ui.actionStayOnTop), Icon::StackedWindows);
    ui.actionStayOnTop->trigger();
    QVERIFY(!form.staysOnTop());
    QCOMPARE(actionIcon(ui.actionStayOnTop), Icon::None);
    // The window was not re-created: still shown, same place and size, same focus.
    QVERIFY(form.isVisible());
    QCOMPARE(form.geometry(), geometry);
    QCOMPARE(QApplication::focusWidget(), focused);
}

void TstMainWindow::panelCloseButton()
{
    MainWindow &form = makeForm();
    const MainWindowUi &ui = form.ui();
    QVERIFY(ui.startFolderPanel->isVisible());
    // The panel's own close button unchecks the action but leaves its picture. Only triggering the
    // action removes it.
    QTest::mouseClick(ui.startFolderPanel->closeButton(), Qt::LeftButton);
    QVERIFY(!ui.startFolderPanel->isVisible());
    QVERIFY(!ui.actionShowStartFolder->isChecked());
    QCOMPARE(actionIcon(ui.actionShowStartFolder), Icon::Folder); // the picture stays as it was
    ui.actionShowStartFolder->trigger();
    QVERIFY(ui.startFolderPanel->isVisible());
    QCOMPARE(actionIcon(ui.actionShowStartFolder), Icon::Folder);
    ui.actionShowStartFolder->trigger();
    QVERIFY(!ui.startFolderPanel->isVisible());
    QCOMPARE(actionIcon(ui.actionShowStartFolder), Icon::None);
}

void TstMainWindow::optionPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Icon>("picture");
    QTest::newRow("logs") << "actionTidyLogs" << Icon::FilmReels;
    QTest::newRow("accents") << "actionIgnoreAccents" << Icon::StruckAccent;
}

void TstMainWindow::optionPictures()
{
    QFETCH(QString, name);
    QFETCH(Icon, picture);
    MainWindow &form = makeForm();
    auto *option = form.findChild<QAction *>(name);
    QVERIFY(option);
    // Set silently (as a stored state is restored), the item keeps its picture.
    option->setChecked(false);
    QCOMPARE(actionIcon(option), picture);
    option->trigger();
    QVERIFY(option->isChecked());
    QCOMPARE(actionIcon(option), picture);
    option->trigger();
    QVERIFY(!option->isChecked());
    // Unchecked by the user, the option loses its picture.
    QCOMPARE(actionIcon(option), Icon::None);
}

// Checking or unchecking the option searches again at once, under the new rule.
void TstMainWindow::accentsOptionRerunsTheSearch()
{
    MainWindow &form = makeForm();
    const MainWindowUi &ui = form.ui();
    typeInSearchBox(QStringLiteral("dupont"));
    QTRY_COMPARE(ui.resultList->count(), 3);
    GatedSearcher folder;
    // Opened before the swap, so the read for "dupont" answers at once.
    folder.open(QStringLiteral("dupont"));
    form.replaceSearcher(folder.searcher());

    // Checking the option searches again for the same text, this time with accents ignored.
    ui.actionIgnoreAccents->trigger();
    QVERIFY(ui.actionIgnoreAccents->isChecked());
    // Done when the action returns: the list holds the new result.
    QCOMPARE(lines(), QStringList{QStringLiteral("dupont trouvé")});
    QList<search::SearchRequest> requests = folder.requests();
    // Exactly one request: the option's own search.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).text, QStringLiteral("dupont"));
    QCOMPARE(requests.at(0).mode, search::SearchMode::BeginsWith);
    QVERIFY(requests.at(0).ignoreAccents);

    ui.actionIgnoreAccents->trigger();
    QVERIFY(!ui.actionIgnoreAccents->isChecked());
    requests = folder.requests();
    // Unchecking sends a second request, this time with accents counted.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(1).text, QStringLiteral("dupont"));
    QVERIFY(!requests.at(1).ignoreAccents);
}

void TstMainWindow::searchesFollowTheAccentsOption_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<bool>("ignoreAccents");
    struct Row
    {
        const char *how;
        const char *searchText;
    };
    // "dupont" typed first: the current line is "DUPONT Jean".
    const Row rows[] = {{"typing", "dupontj"},
                        {"refresh", "dupont"},
                        {"mode switch", "dupont"},
                        {"surname filter", "DUPONT"},
                        {"full-name filter", "DUPONT Jean"},
                        {"first-name filter", "* Jean"}};
    // Each way of searching is tried with the option on and off, which makes twelve rows.
    for (const Row &row : rows) {
        for (bool ignoreAccents : {true, false})
            QTest::addRow("%s, %s", row.how, ignoreAccents ? "accents ignored" : "accents count")
                << QString::fromUtf8(row.how) << QString::fromUtf8(row.searchText) << ignoreAccents;
    }
}

// Every way the window searches carries the option as it stands.
void TstMainWindow::searchesFollowTheAccentsOption()
{
    QFETCH(QString, how);
    QFETCH(QString, searchText);
    QFETCH(bool, ignoreAccents);
    MainWindow &form = makeForm();
    const MainWindowUi &ui = form.ui();
    typeInSearchBox(QStringLiteral("dupont"));
    QTRY_COMPARE(ui.resultList->currentLineText(), QStringLiteral("DUPONT Jean"));
    ui.actionIgnoreAccents->setChecked(ignoreAccents); // silently: no search of its own
    GatedSearcher folder;
    // The read for the text this row expects answers at once.
    folder.open(searchText);
    form.replaceSearcher(folder.searcher());

    if (how == QLatin1String("typing"))
        typeInSearchBox(QStringLiteral("j"));
    else if (how == QLatin1String("refresh"))
        ui.actionRefresh->trigger();
    else if (how == QLatin1String("mode switch"))
        ui.beginsWithCheck->setChecked(false);
    else if (how == QLatin1String("surname filter"))
        ui.actionFilterSurname->trigger();
    else if (how == QLatin1String("full-name filter"))
        ui.actionFilterFullName->trigger();
    else
        ui.actionFilterFirstName->trigger();

    // Exactly one request, carrying the text and the option as they were set.
    QVERIFY(folder.waitUntilBegun(searchText));
    const QList<search::SearchRequest> requests = folder.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).text, searchText);
    QCOMPARE(requests.at(0).ignoreAccents, ignoreAccents);
    QTRY_COMPARE(lines(), QStringList{searchText + QStringLiteral(" trouvé")});
}

void TstMainWindow::button1_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("notice");
    // Under two characters, the button shows a notice instead of searching.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("one character") << "D" << true;
    QTest::newRow("two characters") << "Du" << false;
}

void TstMainWindow::button1()
{
    QFETCH(QString, text);
    QFETCH(bool, notice);
    MainWindow &form = makeForm();
    const MainWindowUi &ui = form.ui();
    ui.searchBox->setEditText(text);
    ui.searchButton->setFocus();
    if (notice)
        m_desktop->setNextAnswer(Desktop::Button::Ok);
    QTest::mouseClick(ui.searchButton, Qt::LeftButton);
    if (notice) {
        QCOMPARE(m_desktop->dialogs().size(), 1);
        QCOMPARE(m_desktop->dialogs().at(0).text, QStringLiteral("Entrez au moins 2 lettres"));
        QCOMPARE(m_desktop->dialogs().at(0).kind, Desktop::DialogKind::Plain);
        QCOMPARE(m_desktop->dialogs().at(0).buttons, Desktop::Buttons(Desktop::Button::Ok));
        QVERIFY(ui.searchBox->lineEdit()->hasFocus());
        // Focus goes back to the box, with the caret at the end of the text and nothing selected.
        QCOMPARE(ui.searchBox->lineEdit()->cursorPosition(), text.size());
        QVERIFY(!ui.searchBox->lineEdit()->hasSelectedText());
        QCOMPARE(ui.resultList->count(), 0);
    } else {
        QVERIFY(m_desktop->dialogs().isEmpty());
        // "Du" searched as a begins-with search lists the five du lines.
        QCOMPARE(ui.resultList->count(), 5);
    }
}

void TstMainWindow::quitCloses()
{
    MainWindow &form = makeForm();
    QVERIFY(form.isVisible());
    form.ui().actionQuit->trigger();
    // The action hides the window at once.
    QVERIFY(!form.isVisible());
}

void TstMainWindow::missingStartFolderFindsNothing()
{
    // A start folder that is missing is no error: count 0, no box.
    MainWindow &form = makeForm();
    const MainWindowUi &ui = form.ui();
    // Changed after the window is shown. The next typed search reads the new folder.
    ui.startFolderEdit->setText(m_dir.filePath(QStringLiteral("missing")));
    typeInSearchBox(QStringLiteral("du"));
    // No QTRY: an empty list and the zero-count caption are expected as soon as typing returns.
    QCOMPARE(ui.resultList->count(), 0);
    QCOMPARE(ui.resultPanel->caption(),
             QStringLiteral("0 dossier(s) trouvé(s) commençant par \"du\""));
    QVERIFY(m_desktop->errorBoxes().isEmpty());
}

QTEST_MAIN(TstMainWindow)
#include "tst_main_window.moc"
