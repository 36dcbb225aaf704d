// What a screen reader is told of the window: every element named in French, the panels
// as groups named by their captions, the count of what was found as the description of
// the list and of the search box, kept up to date as the user types.
#include "tests/app/folder_actions_fixture.h"

#include "app/captioned_panel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Reads one kind of text from a widget's accessibility interface. A widget without an interface
// gives a marker text that matches no expected name, so the comparison fails and shows why instead
// of using a null pointer.
QString accessibleText(QWidget *widget, QAccessible::Text kind)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : u"<no interface>"_qs;
}

// The elements by a path of object names; "close" and "browse" are the buttons of the
// start-folder panel and field, "edit" a field's own line edit.
QWidget *element(const MainWindowUi &ui, const QString &path)
{
    // Paths are matched as exact texts. A path not listed here falls through to nullptr, which
    // names() rejects with QVERIFY before reading any text.
    if (path == u"startFolderPanel")
        return ui.startFolderPanel;
    if (path == u"searchPanel")
        return ui.searchPanel;
    if (path == u"resultPanel")
        return ui.resultPanel;
    if (path == u"close")
        return ui.startFolderPanel->closeButton();
    if (path == u"startFolderEdit")
        return ui.startFolderEdit->lineEdit();
    if (path == u"browse")
        return ui.startFolderEdit->browseButton();
    if (path == u"searchBox")
        return ui.searchBox;
    // The combo box and its inner line edit are two elements. Here the inner field is asked for
    // its name, while searchBoxIsLabelled checks the combo box itself for its label relation.
    if (path == u"searchBox edit")
        return ui.searchBox->lineEdit();
    // The combo box's drop-down view is the element named as the list of earlier searches.
    if (path == u"history")
        return ui.searchBox->view();
    if (path == u"result panel's close")
        return ui.resultPanel->closeButton();
    if (path == u"searchButton")
        return ui.searchButton;
    if (path == u"beginsWithCheck")
        return ui.beginsWithCheck;
    if (path == u"copyButton")
        return ui.copyButton;
    if (path == u"resultList")
        return ui.resultList;
    return nullptr;
}

} // namespace

// Each Qt Test hook calls the fixture's matching step. The French locale and theme are set once
// per run, and each test or data row gets a new temporary folder, clock and scripted desktop.
class TstAccessibleNames : public FolderActionsTest
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setUpCase(); }
    void cleanupTestCase() { tearDownCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void names_data();
    void names();
    void searchBoxIsLabelled();
    void panelsAreGroups();
    void countFollowsTheSearch();
};

// Each row pairs an element path with the French accessible name it should have after the window
// has searched "dupont m".
void TstAccessibleNames::names_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("start-folder panel")
        << u"startFolderPanel"_qs << u"Dans le dossier de départ suivant ..."_qs;
    QTest::newRow("search panel") << u"searchPanel"_qs
                                  << u"Rechercher les sous-dossiers commençant par ..."_qs;
    // Three of the fixture's patients begin with "dupont m": DUPONT Marie 2019, DUPONT
    // Marie-Claire and DUPONT Mariette. DUPONT, DUPONTIER Luc and MARTIN Marie do not, which gives
    // the count of 3.
    QTest::newRow("result panel, its count")
        << u"resultPanel"_qs << u"3 dossier(s) trouvé(s) commençant par \"dupont m\""_qs;
    QTest::newRow("panel's close button") << u"close"_qs << u"Masquer le dossier de départ"_qs;
    QTest::newRow("start-folder field") << u"startFolderEdit"_qs << u"Dossier de départ"_qs;
    QTest::newRow("browse button") << u"browse"_qs << u"Parcourir les dossiers"_qs;
    QTest::newRow("search box's field") << u"searchBox edit"_qs << u"Nom cherché"_qs;
    QTest::newRow("search history") << u"history"_qs << u"Recherches précédentes"_qs;
    QTest::newRow("hidden close button") << u"result panel's close"_qs << u"Fermer"_qs;
    QTest::newRow("search button") << u"searchButton"_qs << u"Chercher"_qs;
    QTest::newRow("check box") << u"beginsWithCheck"_qs << u"Début"_qs;
    QTest::newRow("copy button") << u"copyButton"_qs << u"Copier le nom du dossier dans le PP"_qs;
    QTest::newRow("result list") << u"resultList"_qs << u"Dossiers trouvés"_qs;
}

void TstAccessibleNames::names()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    // Each row builds its own window, since init gives every row a new fixture.
    MainWindow &form = makeForm(u"dupont m"_qs);
    QWidget *widget = element(form.ui(), path);
    QVERIFY(widget);
    // QTRY_COMPARE keeps processing events while it retries, because a name such as the result
    // panel's count is set only once the search's lines have come in.
    QTRY_COMPARE(accessibleText(widget, QAccessible::Name), name);
}

// An editable combo box reads out its text as its name; its label names it.
void TstAccessibleNames::searchBoxIsLabelled()
{
    MainWindow &form = makeForm(u"dupont m"_qs);
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(form.ui().searchBox);
    QVERIFY(box);
    QStringList labels;
    // Collects the name of every element related to the box as its label. Exactly one is expected,
    // the field's own label.
    for (const auto &[label, relation] : box->relations(QAccessible::Label))
        labels.append(label->text(QAccessible::Name));
    QCOMPARE(labels, QStringList{u"Nom cherché"_qs});
}

void TstAccessibleNames::panelsAreGroups()
{
    MainWindow &form = makeForm(u"dupont m"_qs);
    const MainWindowUi &ui = form.ui();
    // The casts give the initializer list the single element type QWidget * that the loop variable
    // takes.
    for (QWidget *panel :
         {static_cast<QWidget *>(ui.startFolderPanel), static_cast<QWidget *>(ui.searchPanel),
          static_cast<QWidget *>(ui.resultPanel)}) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(panel);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Grouping);
    }
}

// Only the first check retries. Once the list's description has been set, the line edit's
// description is expected to be there already, so a plain QCOMPARE follows.
void TstAccessibleNames::countFollowsTheSearch()
{
    MainWindow &form = makeForm(u"dupont m"_qs);
    const MainWindowUi &ui = form.ui();
    const QString count = u"3 dossier(s) trouvé(s) commençant par \"dupont m\""_qs;
    QTRY_COMPARE(accessibleText(ui.resultList, QAccessible::Description), count);
    QCOMPARE(accessibleText(ui.searchBox->lineEdit(), QAccessible::Description), count);

    // Typing after the command-line text "dupont m" gives "dupont marie-". Of the patients, only
    // DUPONT Marie-Claire begins with that, hence a count of 1.
    QTest::keyClicks(ui.searchBox->lineEdit(), u"arie-"_qs);
    const QString fewer = u"1 dossier(s) trouvé(s) commençant par \"dupont marie-\""_qs;
    // The check waits on the panel's name. The three descriptions are then compared without
    // waiting, so they must already have changed along with it.
    QTRY_COMPARE(accessibleText(ui.resultPanel, QAccessible::Name), fewer);
    QCOMPARE(accessibleText(ui.resultList, QAccessible::Description), fewer);
    QCOMPARE(accessibleText(ui.searchBox, QAccessible::Description), fewer);
    QCOMPARE(accessibleText(ui.searchBox->lineEdit(), QAccessible::Description), fewer);
}

QTEST_MAIN(TstAccessibleNames)
#include "tst_accessible_names.moc"
