// The three filters of the context menu on real widgets: the search text each derives
// from the current line and the lines the search then lists.
#include "tests/app/folder_actions_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

// Form creation, line selection, lines() and the scripted desktop come from FolderActionsTest.
// Each hook below passes Qt Test's per-function or per-case call on to the fixture's matching
// set-up or tear-down.
class TstListFilters : public FolderActionsTest
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setUpCase(); }
    void cleanupTestCase() { tearDownCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void filters_data();
    void filters();
    void filterWarnings();
};

void TstListFilters::filters_data()
{
    // Each row gives the search that fills the list, the line made current, the object name of the
    // context-menu action, the mode, then the search text and the lines expected after the action.
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("beginsWith");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QStringList>("expected");

    const QStringList marieFamily{u"DUPONT Marie 2019"_qs, u"DUPONT Marie-Claire"_qs,
                                  u"DUPONT Mariette"_qs};
    // dupont holds every line that a begins-with search on "DUPONT" is expected to list, longer
    // surnames such as DUPONTIER included. marieFamily is the part of it whose first name starts
    // with Marie.
    const QStringList dupont =
        QStringList{u"DUPONT"_qs, u"DUPONT Jean"_qs, u"DUPONTIER Luc"_qs} + marieFamily;
    QTest::newRow("same surname: longer surnames too")
        << u"dupont"_qs << u"DUPONT Marie 2019"_qs << u"actionFilterSurname"_qs << true
        << u"DUPONT"_qs << dupont;
    QTest::newRow("same surname and first name")
        << u"dupont"_qs << u"DUPONT Marie 2019"_qs << u"actionFilterFullName"_qs << true
        << u"DUPONT Marie"_qs << marieFamily;
    // The first-name filter writes "* Marie" with a wildcard surname, so lines with another
    // surname, or with Marie as a later name, are listed too.
    QTest::newRow("same first name, whatever the surname")
        << u"dupont"_qs << u"DUPONT Marie 2019"_qs << u"actionFilterFirstName"_qs << true
        << u"* Marie"_qs << marieFamily + QStringList{u"MARTIN Marie"_qs, u"DURAND Anne Marie"_qs};
    // The same search text and lines when the check box was off before the filter ran.
    QTest::newRow("same first name in mode contains")
        << u"dupont"_qs << u"DUPONT Marie 2019"_qs << u"actionFilterFirstName"_qs << false
        << u"* Marie"_qs << marieFamily + QStringList{u"MARTIN Marie"_qs, u"DURAND Anne Marie"_qs};
    // The surname filter stops at the first blank, so "LE GALL Yann" gives "LE", and a begins-with
    // search then lists LEROY as well.
    QTest::newRow("compound surname cut at its blank")
        << u"le"_qs << u"LE GALL Yann"_qs << u"actionFilterSurname"_qs << true << u"LE"_qs
        << QStringList{u"LE GALL Yann"_qs, u"LEROY Yann"_qs};
    // For the same line the first-name filter takes the second piece, "GALL": the line is split at
    // blanks, whatever the real surname is.
    QTest::newRow("first name of a compound surname")
        << u"le"_qs << u"LE GALL Yann"_qs << u"actionFilterFirstName"_qs << true << u"* GALL"_qs
        << QStringList{u"LE GALL Yann"_qs};
    // A line with no blank has no first name: the search text stays as typed and the list does not
    // change.
    QTest::newRow("single piece: nothing happens")
        << u"dupont"_qs << u"DUPONT"_qs << u"actionFilterFirstName"_qs << true << u"dupont"_qs
        << dupont;
}

void TstListFilters::filters()
{
    QFETCH(QString, search);
    QFETCH(QString, line);
    QFETCH(QString, item);
    QFETCH(bool, beginsWith);
    QFETCH(QString, searchText);
    QFETCH(QStringList, expected);
    MainWindow &form = makeForm(search);
    const MainWindowUi &ui = form.ui();
    if (!beginsWith)
        ui.beginsWithCheck->setChecked(false); // runs the search again, in mode contains
    selectLine(line);
    auto *action = form.findChild<QAction *>(item);
    QVERIFY(action);
    action->trigger();
    QCOMPARE(ui.searchBox->currentText(), searchText);
    QCOMPARE(sorted(lines()), sorted(expected));
    // The filter leaves the begins-with mode as the row set it.
    QCOMPARE(ui.beginsWithCheck->isChecked(), beginsWith);
    // No dialog opens when a filter succeeds.
    QCOMPARE(m_desktop->dialogs().size(), 0);
}

void TstListFilters::filterWarnings()
{
    MainWindow &form = makeForm(u"x"_qs);
    const MainWindowUi &ui = form.ui();
    // Each warning below is answered with Ok from the queued answer.
    m_desktop->setNextAnswer(Desktop::Button::Ok);
    ui.actionFilterSurname->trigger();
    // With "x" nothing is listed, so the surname filter warns that the list is empty instead of
    // filtering.
    QCOMPARE(m_desktop->dialogs().last().text, u"La liste est vide !"_qs);

    ui.searchBox->setEditText(u"dura"_qs);
    ui.actionSearch->trigger();
    // Line -1 leaves the list filled but with no current line, which is the case each filter must
    // warn about.
    ui.resultList->setCurrentLine(-1);
    for (QAction *filter :
         {ui.actionFilterSurname, ui.actionFilterFullName, ui.actionFilterFirstName}) {
        m_desktop->setNextAnswer(Desktop::Button::Ok);
        filter->trigger();
        QCOMPARE(m_desktop->dialogs().last().text,
                 u"Vous devez sélectionner une ligne dans la liste"_qs);
        QCOMPARE(int(m_desktop->dialogs().last().kind), int(Desktop::DialogKind::Warning));
    }
    // Four dialogs: the empty-list warning, plus one warning for each filter.
    QCOMPARE(m_desktop->dialogs().size(), 4);
    // The search text and the list stay as they were.
    QCOMPARE(ui.searchBox->currentText(), u"dura"_qs);
    // The filters refused to run, so the two lines from the "dura" search are still there.
    QCOMPARE(lines().size(), 2);
}

QTEST_MAIN(TstListFilters)
#include "tst_list_filters.moc"
