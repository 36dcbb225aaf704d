// The window's composition as a user meets it: layout, tab order, shortcuts and their
// scopes, the context menu, the drop target over the whole window, the browse button.
#include "app/captioned_panel.h"
#include "app/directory_edit.h"
#include "app/icons.h"
#include "app/main_window.h"
#include "app/result_list_view.h"
#include "app/shell_drop_target.h"
#include "app/theme.h"
#include "platform/exe_identity.h"
#include "tests/support/app/scripted_desktop.h"
#include "tests/support/file_helpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <memory>

// A Qt Test suite for the main window, built over a ScriptedDesktop. initTestCase builds a
// temporary tree once: a bin folder that the executable path points into, three patient folders
// and an empty facture.pdf. init builds a new desktop and window before every test function and
// data row, and cleanup tears them down and checks that the desktop recorded no failures. The
// ScriptedDesktop takes the window's dialogs, clipboard writes, folder choices and folder
// openings, answers them as a test scripted, and records them so the tests can compare. Most tests
// are data-driven: a _data slot fills rows that the test of the same name reads with QFETCH.
class TstMainWindowUi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls initTestCase once before anything else, and calls init and cleanup around
    // every test function and every data row.
    void initTestCase();
    void init();
    void cleanup();

    void layoutFollowsStartFolderPanel();
    void resizeChangesListAndWidths();
    void tabOrder();
    // Each _data slot fills the table that its same-named test reads with QFETCH, and the test
    // runs once per row.
    void shortcuts_data();
    void shortcuts();
    void altLettersTypeNothing_data();
    void altLettersTypeNothing();
    void buttonKeys_data();
    void buttonKeys();
    void menuItems_data();
    void menuItems();
    void optionsMenu();
    void rightClickKeepsSelection();
    void drops_data();
    void drops();
    void browse_data();
    void browse();
    void browseKeys_data();
    void browseKeys();

private:
    // The whole test case shares this one tree, and every test expects it unchanged; QTemporaryDir
    // removes it when the test object is destroyed.
    QTemporaryDir m_dir;
    // Rebuilt in init. It must outlive m_form, because the window keeps a reference to it; cleanup
    // releases them in that order.
    std::unique_ptr<ScriptedDesktop> m_desktop;
    // The window under test, rebuilt for each test so that no focus, check state or result list
    // carries over.
    std::unique_ptr<MainWindow> m_form;
};

void TstMainWindowUi::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir root(m_dir.path());
    // Only the folder is created; the overridden executable path names an entry inside it, and no
    // file is written there.
    QVERIFY(root.mkpath(QStringLiteral("bin")));
    platform::overrideExecutablePath(m_dir.filePath(QStringLiteral("bin/Palvoric")));
    // The window as the program shows it, with its theme.
    QVERIFY(applyTheme(*qApp, QString::fromLatin1(kThemeName)));
    // All three names start with "DU", so typing "du" lists three lines, which buttonKeys and
    // rightClickKeepsSelection rely on; "dupont" matches two of them.
    for (const char *name : {"DUPONT Marie 2019", "DUPONT Jean", "DURAND Paul"})
        QVERIFY(root.mkpath(QStringLiteral("patients/") + QString::fromUtf8(name)));
    // An empty file. drops uses it as a dropped path, and browse uses it as a field value that is
    // not a folder.
    QVERIFY(writeFileBytes(m_dir.filePath(QStringLiteral("facture.pdf")), QByteArray()));
}

void TstMainWindowUi::init()
{
    // A new desktop on each run, so scripted answers and recorded clipboard writes, dialogs and
    // chooser starts begin empty.
    m_desktop = std::make_unique<ScriptedDesktop>();
    m_form = std::make_unique<MainWindow>(*m_desktop, QStringList());
    // Searches then run under patients; drops and browseKeys compare the field against this exact
    // value afterwards.
    m_form->ui().startFolderEdit->setText(m_dir.filePath(QStringLiteral("patients")));
    // This size fixes the numbers in the layout tests: panel heights 65 + 60 + 235 add up to the
    // 360 height.
    m_form->resize(338, 360);
    m_form->show();
    // Focus and key events reach the widgets only once the window is exposed, so every test
    // depends on this wait.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TstMainWindowUi::cleanup()
{
    // The window goes first: its tray icon talks to the desktop until the end.
    m_form.reset();
    // The failures are copied before the desktop is destroyed. Both resets happen before the
    // comparison, so a failing QCOMPARE, which returns early, still leaves nothing alive.
    const QStringList failures = m_desktop->failures();
    m_desktop.reset();
    QCOMPARE(failures, QStringList());
}

void TstMainWindowUi::layoutFollowsStartFolderPanel()
{
    const MainWindowUi &ui = m_form->ui();
    // The panels stack at full width: the start folder takes 65, search takes 60, and the result
    // panel gets what is left, 360 - 125 = 235.
    QCOMPARE(ui.startFolderPanel->geometry(), QRect(0, 0, 338, 65));
    QCOMPARE(ui.searchPanel->geometry(), QRect(0, 65, 338, 60));
    QCOMPARE(ui.resultPanel->geometry(), QRect(0, 125, 338, 235));
    // Every child sits below its panel's caption band.
    QVERIFY(ui.searchBox->geometry().top() >= ui.searchPanel->bandRect().bottom());
    QVERIFY(ui.resultList->geometry().top() >= ui.resultPanel->bandRect().bottom());

    // The action is checkable and starts checked, so this trigger hides the panel. QTRY waits for
    // a layout pass that may come later.
    ui.actionShowStartFolder->trigger();
    // With the panel hidden, search moves to the top and the result panel grows to 360 - 60 = 300.
    QTRY_COMPARE(ui.searchPanel->geometry(), QRect(0, 0, 338, 60));
    QCOMPARE(ui.resultPanel->geometry(), QRect(0, 60, 338, 300));
    // A second trigger shows the panel again and restores the first geometry.
    ui.actionShowStartFolder->trigger();
    QTRY_COMPARE(ui.searchPanel->geometry(), QRect(0, 65, 338, 60));
    QCOMPARE(ui.resultPanel->geometry(), QRect(0, 125, 338, 235));
}

void TstMainWindowUi::resizeChangesListAndWidths()
{
    const MainWindowUi &ui = m_form->ui();
    const int searchWidth = ui.searchBox->width();
    const QSize buttonSize = ui.searchButton->size();
    // Both sides grow by 100. The 100 extra pixels of height all go to the result panel (235 + 100
    // = 335), while the other panels keep their heights.
    m_form->resize(438, 460);
    QTRY_COMPARE(ui.resultPanel->height(), 335);
    QCOMPARE(ui.searchPanel->height(), 60);
    QCOMPARE(ui.startFolderPanel->height(), 65);
    // The 100 extra pixels of width likewise go only to the search box; the button keeps its size
    // and the copy button stays against the search panel's right content edge.
    QCOMPARE(ui.searchBox->width(), searchWidth + 100); // the search box takes it all
    QCOMPARE(ui.searchButton->size(), buttonSize);
    QCOMPARE(ui.copyButton->geometry().right(), ui.searchPanel->contentsRect().right());
}

void TstMainWindowUi::tabOrder()
{
    const MainWindowUi &ui = m_form->ui();
    // Focus goes to the line edit inside the start-folder editor, not to the composite widget, so
    // that is what the order lists.
    QWidget *folderField = ui.startFolderEdit->lineEdit();
    const QList<QWidget *> order = {folderField,        ui.searchButton,
                                    ui.beginsWithCheck, ui.searchBox->lineEdit(),
                                    ui.copyButton,      ui.resultList};
    folderField->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(folderField->hasFocus());
    // There are six presses for six widgets. The index i % size wraps to 0 on the last press, so
    // the sixth Tab, from the result list, must land back on the folder field and close the cycle.
    for (int i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *expected = order.at(i % order.size());
        // On failure, the message names the widget that actually holds focus and the press number.
        QVERIFY2(expected->hasFocus(), qPrintable(QApplication::focusWidget()->objectName() +
                                                  QStringLiteral(" at ") + QString::number(i)));
    }
    // With its panel hidden, the start-folder field takes no focus.
    ui.actionShowStartFolder->trigger();
    // Tab from the list wraps straight to the search button, which shows that the hidden folder
    // field is skipped.
    ui.resultList->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ui.resultList, Qt::Key_Tab);
    QVERIFY(ui.searchButton->hasFocus());
}

void TstMainWindowUi::shortcuts_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("runs");
    // Modifiers are kept as int so they fit the int column; the test turns them back with
    // Qt::KeyboardModifiers.
    const int ctrl = Qt::ControlModifier;
    const int alt = Qt::AltModifier;
    struct Row
    {
        const char *action;
        int key;
        int modifiers;
    };
    // These shortcuts fire only while the result list has focus.
    const Row listOnly[] = {
        {"actionFolderOpen", Qt::Key_O, ctrl},       {"actionRefresh", Qt::Key_F5, 0},
        {"actionFolderTrash", Qt::Key_Delete, ctrl}, {"actionStayOnTop", Qt::Key_A, alt},
        {"actionShowStartFolder", Qt::Key_D, alt},   {"actionQuit", Qt::Key_Q, ctrl}};
    // Each action gets three rows, one per focus. runs is 1 only for "list", so for example
    // "actionRefresh in search" expects F5 to trigger nothing.
    for (const Row &row : listOnly) {
        for (const char *focus : {"list", "search", "folder"}) {
            const int runs = QByteArray(focus) == "list" ? 1 : 0;
            QTest::addRow("%s in %s", row.action, focus)
                << focus << row.key << row.modifiers << row.action << runs;
        }
    }
    // Ctrl+C is the exception: it triggers the copy action whichever of the three widgets has
    // focus.
    for (const char *focus : {"list", "search", "folder"})
        QTest::addRow("Copy in %s", focus)
            << focus << int(Qt::Key_C) << ctrl << "actionFolderCopyName" << 1;
    // AltGr never matches a shortcut.
    QTest::newRow("AltGr+A") << "list" << int(Qt::Key_A) << int(Qt::GroupSwitchModifier)
                             << "actionStayOnTop" << 0;
    // The extra Alt keeps Ctrl+C from matching, so nothing fires even in the search box.
    QTest::newRow("Ctrl+Alt+C") << "search" << int(Qt::Key_C) << (ctrl | alt)
                                << "actionFolderCopyName" << 0;
}

void TstMainWindowUi::shortcuts()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, action);
    QFETCH(int, runs);
    const MainWindowUi &ui = m_form->ui();
    // The action is looked up by its object name, so a renamed action fails at QVERIFY instead of
    // crashing.
    auto *target = m_form->findChild<QAction *>(action);
    QVERIFY(target);
    // Keep the window open and the handlers quiet: only the shortcut's delivery counts.
    target->disconnect(m_form.get());
    QSignalSpy triggered(target, &QAction::triggered);
    QWidget *widget = focus == QLatin1String("list")     ? static_cast<QWidget *>(ui.resultList)
                      : focus == QLatin1String("search") ? ui.searchBox->lineEdit()
                                                         : ui.startFolderEdit->lineEdit();
    // Selected text in the search box means that, if Ctrl+C reached the line edit there, there
    // would be something to copy.
    ui.searchBox->setEditText(QStringLiteral("dupont"));
    ui.searchBox->lineEdit()->selectAll();
    widget->setFocus();
    QTRY_VERIFY(widget->hasFocus());
    QTest::keyClick(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // runs is 0 or 1, so this also catches a shortcut that was delivered twice.
    QCOMPARE(triggered.size(), runs);
    // A key that is no shortcut there reaches the element: Ctrl+C in the search box
    // never copies its own selected text.
    if (action == QLatin1String("actionFolderCopyName") && runs == 1)
        QVERIFY(m_desktop->clipboardHistory().isEmpty());
}

void TstMainWindowUi::altLettersTypeNothing_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // typed is the suffix expected after the key: empty where Alt swallows the letter, "e" where a
    // character is typed.
    QTest::addColumn<QString>("typed");
    const int alt = Qt::AltModifier;
    // The menu's two Alt shortcuts, pressed where they do nothing, and letters that are
    // no shortcut at all: the fields keep their text.
    for (const char *focus : {"search", "folder"}) {
        QTest::addRow("Alt+A in %s", focus) << focus << int(Qt::Key_A) << alt << "";
        QTest::addRow("Alt+D in %s", focus) << focus << int(Qt::Key_D) << alt << "";
        QTest::addRow("Alt+X in %s", focus) << focus << int(Qt::Key_X) << alt << "";
        QTest::addRow("Alt+Shift+E in %s", focus)
            << focus << int(Qt::Key_E) << (alt | int(Qt::ShiftModifier)) << "";
        // AltGr is no Alt: its characters are typed.
        QTest::addRow("AltGr+E in %s", focus)
            << focus << int(Qt::Key_E) << int(Qt::GroupSwitchModifier) << "e";
        QTest::addRow("plain letter in %s", focus) << focus << int(Qt::Key_E) << 0 << "e";
    }
}

// One Alt or AltGr combination, or plain letter, is pressed in one text field; the field must gain
// exactly the expected suffix, and no option may change.
void TstMainWindowUi::altLettersTypeNothing()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, typed);
    const MainWindowUi &ui = m_form->ui();
    // Read before any key, so a search-box row can show that the start folder was left alone.
    const QString folder = ui.startFolderEdit->text();
    ui.searchBox->setEditText(QStringLiteral("dupont"));
    QLineEdit *field = focus == QLatin1String("search") ? ui.searchBox->lineEdit()
                                                        : ui.startFolderEdit->lineEdit();
    const QString before = field->text();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // The cursor moves to the end without selecting, so a typed letter is appended, e.g. "dupont"
    // + "e" gives "duponte", instead of replacing a selection.
    field->end(false);
    QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(field->text(), before + typed);
    // No option changed either: these keys act in the list alone.
    QVERIFY(!ui.actionStayOnTop->isChecked());
    QVERIFY(ui.actionShowStartFolder->isChecked());
    if (focus == QLatin1String("search"))
        QCOMPARE(ui.startFolderEdit->text(), folder);
}

void TstMainWindowUi::buttonKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The two counts say how many times the search button is clicked and how many times the copy
    // action fires for that key.
    QTest::addColumn<int>("searchPresses");
    QTest::addColumn<int>("copyPresses");
    const int keypad = Qt::KeypadModifier;
    // Enter and Space press the button that has the focus.
    QTest::newRow("Enter on the search button")
        << "search button" << int(Qt::Key_Return) << 0 << 1 << 0;
    QTest::newRow("keypad Enter on the search button")
        << "search button" << int(Qt::Key_Enter) << keypad << 1 << 0;
    QTest::newRow("Space on the search button")
        << "search button" << int(Qt::Key_Space) << 0 << 1 << 0;
    QTest::newRow("Enter on the copy button")
        << "copy button" << int(Qt::Key_Return) << 0 << 0 << 1;
    QTest::newRow("keypad Enter on the copy button")
        << "copy button" << int(Qt::Key_Enter) << keypad << 0 << 1;
    QTest::newRow("Space on the copy button") << "copy button" << int(Qt::Key_Space) << 0 << 0 << 1;
    // No default button: Enter elsewhere presses none.
    QTest::newRow("Enter in the search box") << "search box" << int(Qt::Key_Return) << 0 << 0 << 0;
    QTest::newRow("Enter on the check box") << "check box" << int(Qt::Key_Return) << 0 << 0 << 0;
    // In the list Enter opens the current line (as a double click), which presses no button.
    QTest::newRow("Enter in the list") << "list" << int(Qt::Key_Return) << 0 << 0 << 0;
    QTest::newRow("Shift+Enter on the search button")
        << "search button" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 0 << 0;
}

void TstMainWindowUi::buttonKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, searchPresses);
    QFETCH(int, copyPresses);
    const MainWindowUi &ui = m_form->ui();
    // "du" matches all three patient folders; QTRY allows the list to fill after the keystrokes.
    QTest::keyClicks(ui.searchBox->lineEdit(), QStringLiteral("du"));
    QTRY_COMPARE(ui.resultList->count(), 3); // the search may finish after the keys
    QSignalSpy searchClicks(ui.searchButton, &QAbstractButton::clicked);
    // A copy-button press is counted through actionFolderCopyName's triggered signal, not through
    // the button's own clicked signal.
    QSignalSpy copies(ui.actionFolderCopyName, &QAction::triggered);
    // Each comparison matches the QString against a UTF-16 literal, with no conversion from
    // Latin-1.
    QWidget *widget = focus == u"search button" ? static_cast<QWidget *>(ui.searchButton)
                      : focus == u"copy button" ? ui.copyButton
                      : focus == u"search box"  ? ui.searchBox->lineEdit()
                      : focus == u"check box"   ? static_cast<QWidget *>(ui.beginsWithCheck)
                                                : ui.resultList;
    widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(widget->hasFocus());
    QTest::keyClick(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(searchClicks.size(), searchPresses);
    QCOMPARE(copies.size(), copyPresses);
    // What the buttons do: the search ran again, the current line's name was copied.
    QCOMPARE(ui.resultList->count(), 3);
    // An opening copies the name too.
    const qsizetype openings = focus == u"list" ? 1 : 0;
    QCOMPARE(m_desktop->openedFolders().size(), openings);
    QCOMPARE(m_desktop->clipboardHistory().size(), qsizetype(copyPresses) + openings);
    // The begins-with box stays checked afterwards, so Enter on it toggles nothing.
    QVERIFY(ui.beginsWithCheck->isChecked());
}

void TstMainWindowUi::menuItems_data()
{
    QTest::addColumn<QString>("name");
    // caption is compared with iconText; shortcut is the part of text() after the tab, and an
    // empty string means no shortcut is shown.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Icon>("picture");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("open") << "actionFolderOpen"
                          << "Ouvrir le dossier pointé" << Icon::OpenFolder << "Ctrl+O";
    // This row checks the menu's own copy action, which is a different object from
    // actionFolderCopyName in the shortcut tests.
    QTest::newRow("copy") << "actionMenuCopyName"
                          << "Copier le nom du dossier dans le PP" << Icon::Clipboard << "Ctrl+C";
    QTest::newRow("surname") << "actionFilterSurname"
                             << "Portant le même NOM" << Icon::Man << "";
    QTest::newRow("full name") << "actionFilterFullName"
                               << "Portants les mêmes Nom et Prénom" << Icon::Profile << "";
    QTest::newRow("first name") << "actionFilterFirstName"
                                << "selon le prénom" << Icon::Woman << "";
    QTest::newRow("refresh") << "actionRefresh"
                             << "Rafraichir" << Icon::CircularArrows << "F5";
    QTest::newRow("delete") << "actionFolderTrash"
                            << "Supprimer" << Icon::RedCross << "Ctrl+Suppr";
    QTest::newRow("on top") << "actionStayOnTop"
                            << "Toujours en avant" << Icon::StackedWindows << "Alt+A";
    QTest::newRow("panel") << "actionShowStartFolder"
                           << "Afficher le dossier de départ de la recherche ..." << Icon::Folder
                           << "Alt+D";
    QTest::newRow("logs") << "actionTidyLogs"
                          << "Créer des fichier LOG" << Icon::FilmReels << "";
    QTest::newRow("accents") << "actionIgnoreAccents"
                             << "Ignorer les accents" << Icon::StruckAccent << "";
    QTest::newRow("nesting help") << "actionHelpNesting"
                                  << "Déplacer un dossier dans la liste" << Icon::Folder << "";
    QTest::newRow("revisions") << "actionHelpRevisions"
                               << "Révisions" << Icon::Pencil << "";
    QTest::newRow("quit") << "actionQuit"
                          << "Quitter" << Icon::Door << "Ctrl+Q";
}

void TstMainWindowUi::menuItems()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(Icon, picture);
    QFETCH(QString, shortcut);
    auto *item = m_form->findChild<QAction *>(name);
    QVERIFY(item);
    QCOMPARE(item->iconText(), caption);
    // The mapping back to the Icon enum must match, and the QIcon must also be non-null, so a
    // picture that fails to load is caught.
    QCOMPARE(actionIcon(item), picture);
    QVERIFY(!item->icon().isNull());
    // section takes what follows the first tab. A text such as a caption, a tab, then Ctrl+O gives
    // "Ctrl+O"; a text with no tab gives an empty string.
    const QString shown = item->text().section(QLatin1Char('\t'), 1);
    QCOMPARE(shown, shortcut);
    // Reachable from the context menu, directly or through a submenu.
    QMenu *menu = m_form->ui().listContextMenu;
    // The search covers the top level and one level of submenus only; an item nested deeper would
    // not be found.
    bool found = menu->actions().contains(item);
    for (QAction *entry : menu->actions())
        found = found || (entry->menu() && entry->menu()->actions().contains(item));
    QVERIFY(found);
    // The menu's default entry is the open-folder action.
    QCOMPARE(menu->defaultAction(), m_form->ui().actionFolderOpen);
}

// The options, in their order, each a check mark; on a first start the accents count.
void TstMainWindowUi::optionsMenu()
{
    const MainWindowUi &ui = m_form->ui();
    QCOMPARE(ui.optionsMenu->actions(),
             (QList<QAction *>{ui.actionStayOnTop, ui.actionShowStartFolder, ui.actionTidyLogs,
                               ui.actionIgnoreAccents}));
    // On failure, the message names the option that is not checkable.
    for (QAction *option : ui.optionsMenu->actions())
        QVERIFY2(option->isCheckable(), qPrintable(option->objectName()));
    QVERIFY(!ui.actionIgnoreAccents->isChecked());
}

void TstMainWindowUi::rightClickKeepsSelection()
{
    const MainWindowUi &ui = m_form->ui();
    // Typing fills three lines, and the current line starts at the first one.
    QTest::keyClicks(ui.searchBox->lineEdit(), QStringLiteral("du"));
    QCOMPARE(ui.resultList->count(), 3);
    QCOMPARE(ui.resultList->currentLine(), 0);
    // The centre of the third line's rectangle is used for the press, the release and the menu
    // event.
    const QRect third = ui.resultList->visualRect(ui.resultList->model()->index(2, 0));
    QTest::mousePress(ui.resultList->viewport(), Qt::RightButton, {}, third.center());
    QTest::mouseRelease(ui.resultList->viewport(), Qt::RightButton, {}, third.center());
    // QTest mouse helpers send no context-menu event, so one is built and sent by hand after the
    // right click, the same way a mouse would.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, third.center(),
                                ui.resultList->viewport()->mapToGlobal(third.center()));
    QApplication::sendEvent(ui.resultList->viewport(), &menuEvent);
    QTRY_VERIFY(ui.listContextMenu->isVisible());
    // The menu opened over the third line, yet the current line is still the first.
    QCOMPARE(ui.resultList->currentLine(), 0);
    // Closed here so that no open popup remains when cleanup destroys the window.
    ui.listContextMenu->close();
}

void TstMainWindowUi::drops_data()
{
    QTest::addColumn<QString>("over");
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");
    // paths is what filesDropped must carry; an empty list means the drop is refused and no signal
    // is emitted.
    QTest::addColumn<QStringList>("paths");
    const QString a = m_dir.filePath(QStringLiteral("facture.pdf"));
    const QString b = m_dir.filePath(QStringLiteral("patients/DUPONT Jean"));
    const QList<QUrl> both = {QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)};
    // "panel" drops onto the search panel itself rather than a child, showing that the window as a
    // whole accepts drops.
    for (const char *over : {"list", "search", "folder", "panel"})
        QTest::addRow("two files over %s", over) << over << both << QString() << QStringList{a, b};
    // The paths come out in the order of the URLs, reversed here.
    QTest::newRow("order kept") << "list" << QList<QUrl>{both.at(1), both.at(0)} << QString()
                                << QStringList{b, a};
    // The https link is dropped from the list and the local file is kept.
    QTest::newRow("web link left out")
        << "list" << QList<QUrl>{QUrl(QStringLiteral("https://example.org/x")), both.at(0)}
        << QString() << QStringList{a};
    // Another machine's file is no local path, whatever its path spells.
    QTest::newRow("only another host's file")
        << "list" << QList<QUrl>{QUrl(QStringLiteral("file://serveur") + a)} << QString()
        << QStringList();
    QTest::newRow("only web links")
        << "search" << QList<QUrl>{QUrl(QStringLiteral("https://example.org/x"))} << QString()
        << QStringList();
    // Text alone, with no URLs, is refused.
    QTest::newRow("plain text") << "search" << QList<QUrl>() << QStringLiteral("DUPONT")
                                << QStringList();
    // A name that is not UTF-8 arrives percent-encoded and keeps its bytes.
    QTest::newRow("name not in UTF-8")
        << "list" << QList<QUrl>{QUrl(QStringLiteral("file:///tmp/Lef%E8vre"))} << QString()
        << QStringList{QStringLiteral("/tmp/Lef") + QChar(0xDCE8) + QStringLiteral("vre")};
}

void TstMainWindowUi::drops()
{
    QFETCH(QString, over);
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);
    QFETCH(QStringList, paths);
    const MainWindowUi &ui = m_form->ui();
    // Picks the widget under the drop, matching the "over" column.
    QWidget *target = over == QLatin1String("list")     ? ui.resultList->viewport()
                      : over == QLatin1String("search") ? ui.searchBox->lineEdit()
                      : over == QLatin1String("folder") ? ui.startFolderEdit->lineEdit()
                                                        : static_cast<QWidget *>(ui.searchPanel);
    QSignalSpy dropped(&m_form->dropTarget(), &ShellDropTarget::filesDropped);
    QMimeData data;
    // The mime data holds only what the row supplies, so a text-only row carries no URLs.
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    // The list is empty: a drop of files asks for a target folder, and nothing moves.
    if (!paths.isEmpty())
        m_desktop->setNextAnswer(Desktop::Button::Ok);
    // These coordinates are in the target widget; the signal must report them mapped into the
    // window, as checked below.
    const QPoint at(5, 6);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    // Refusal happens at drag-enter: it is accepted exactly when the row expects paths.
    QCOMPARE(enter.isAccepted(), !paths.isEmpty());
    // The drop is sent even after a refused enter, to show that refused data is not processed at
    // drop time either.
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    // Read after the drop, so any text the drop inserted would show up here.
    const QString searchText = ui.searchBox->currentText();
    if (paths.isEmpty()) {
        QCOMPARE(dropped.size(), 0);
    } else {
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(dropped.at(0).at(0).toPoint(), target->mapTo(m_form.get(), at));
        QCOMPARE(dropped.at(0).at(1).toStringList(), paths);
        // The drop on an empty list raises exactly one dialog, and this is its text.
        QCOMPARE(m_desktop->dialogs().size(), 1);
        QCOMPARE(m_desktop->dialogs().at(0).text,
                 QStringLiteral("Vous devez sélectionner un dossier cible"));
    }
    // A path never lands in a text field as text.
    QVERIFY(!searchText.contains(QLatin1Char('/')));
    // The start-folder field keeps its value from init whatever was dropped.
    QCOMPARE(ui.startFolderEdit->text(), m_dir.filePath(QStringLiteral("patients")));
}

void TstMainWindowUi::browse_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("answer");
    // start is where the chooser opens: the field's value when that is an existing folder,
    // otherwise "/", as in the file, missing, relative and empty rows.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("after");
    const QString patients = m_dir.filePath(QStringLiteral("patients"));
    const QString other = m_dir.filePath(QStringLiteral("bin"));
    QTest::newRow("chosen") << patients << other << patients << other;
    // An empty answer stands for a cancelled chooser, and the field keeps what it held.
    QTest::newRow("cancelled") << patients << QString() << patients << patients;
    QTest::newRow("field holds a file")
        << m_dir.filePath(QStringLiteral("facture.pdf")) << QString() << "/"
        << m_dir.filePath(QStringLiteral("facture.pdf"));
    QTest::newRow("missing folder") << m_dir.filePath(QStringLiteral("gone")) << QString() << "/"
                                    << m_dir.filePath(QStringLiteral("gone"));
    QTest::newRow("relative path") << "patients" << QString() << "/"
                                   << "patients";
    // An empty field still opens at "/", and the chosen folder fills it.
    QTest::newRow("empty field") << "" << other << "/" << other;
}

void TstMainWindowUi::browse()
{
    QFETCH(QString, field);
    QFETCH(QString, answer);
    QFETCH(QString, start);
    QFETCH(QString, after);
    const MainWindowUi &ui = m_form->ui();
    ui.startFolderEdit->setText(field);
    // Focus is moved away first, so the last check proves that the click returns focus to the
    // field.
    ui.resultList->setFocus();
    // This scripts the chooser's next answer; the desktop records the start folder it was asked to
    // open at.
    m_desktop->setNextFolder(answer);
    QTest::mouseClick(ui.startFolderEdit->browseButton(), Qt::LeftButton);
    // Exactly one chooser call, opened at the expected folder.
    QCOMPARE(m_desktop->chooserStarts(), QStringList{start});
    QCOMPARE(ui.startFolderEdit->text(), after);
    QVERIFY(ui.startFolderEdit->lineEdit()->hasFocus());
}

void TstMainWindowUi::browseKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("browses");
    // The keys of a combo box's list open the chooser from the field.
    QTest::newRow("F4") << int(Qt::Key_F4) << 0 << true;
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier) << true;
    QTest::newRow("Alt+keypad Down")
        << int(Qt::Key_Down) << int(Qt::AltModifier | Qt::KeypadModifier) << true;
    // The other rows, with no modifier or with Shift or Ctrl, must not browse.
    QTest::newRow("Down") << int(Qt::Key_Down) << 0 << false;
    QTest::newRow("Shift+F4") << int(Qt::Key_F4) << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << int(Qt::ControlModifier) << false;
}

// From the keyboard alone: the browse button takes no focus, the field's keys open the
// chooser, and the field's tooltip says which.
void TstMainWindowUi::browseKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, browses);
    const MainWindowUi &ui = m_form->ui();
    const QString patients = m_dir.filePath(QStringLiteral("patients"));
    const QString chosen = m_dir.filePath(QStringLiteral("bin"));
    QCOMPARE(ui.startFolderEdit->browseButton()->focusPolicy(), Qt::NoFocus);
    // value(n) gives an empty string when the tooltip has fewer lines, so a short tooltip fails
    // the comparison instead of indexing out of range.
    const QStringList tip = ui.startFolderEdit->toolTip().split(u'\n');
    QCOMPARE(
        tip.value(0),
        QStringLiteral("Choisissez le dossier Windows ou sont rangés les sous dossiers à trouver"));
    QCOMPARE(tip.value(1), QStringLiteral("Alt+Flèche bas ou F4 : parcourir les dossiers"));

    QWidget *field = ui.startFolderEdit->lineEdit();
    field->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(field->hasFocus());
    // An answer is scripted only when the chooser should open; otherwise no call may be recorded
    // at all.
    if (browses)
        m_desktop->setNextFolder(chosen);
    QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // When the chooser opens, it starts at the field's current folder, patients.
    QCOMPARE(m_desktop->chooserStarts(), browses ? QStringList{patients} : QStringList());
    // After browsing, the field takes the chosen bin folder; otherwise it keeps patients.
    QCOMPARE(ui.startFolderEdit->text(), browses ? chosen : patients);
    // Focus stays on the field whether or not the chooser opened.
    QVERIFY(field->hasFocus());
}

// Expands to a main that creates the application object and runs every slot of the test object.
QTEST_MAIN(TstMainWindowUi)
#include "tst_main_window_ui.moc"
