// Qt's own texts in French: the folder chooser (which shows no title) and the text
// fields' context menu, from the translations the system's Qt brings.
#include "app/qt_desktop.h"
#include "app/qt_translations.h"
#include "tests/app/modal_driver.h"
#include "tests/support/prerequisite.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The captions a window shows, without their "&" and the shortcut after a tab.
QStringList captionsOf(const QWidget *window)
{
    // Collects the texts of visible labels and buttons, with ampersands removed. Hidden widgets
    // are skipped, so captions of parts the dialog does not show do not count.
    QStringList captions;
    for (const auto *label : window->findChildren<QLabel *>()) {
        if (label->isVisible())
            captions.append(label->text().remove(u'&'));
    }
    for (const auto *button : window->findChildren<QAbstractButton *>()) {
        // Buttons without text, such as icon-only tool buttons, are left out.
        if (button->isVisible() && !button->text().isEmpty())
            captions.append(button->text().remove(u'&'));
    }
    return captions;
}

} // namespace

class TstQtTranslations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void folderChooser();
    void textFieldMenu();

private:
    // Built on a named connection that was never opened, so no session bus service takes part.
    QtDesktop m_desktop{QDBusConnection(QStringLiteral("no bus"))};
    ModalDriver m_driver;
};

void TstQtTranslations::initTestCase()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Without the French catalogue, the test is skipped or failed, depending on whether a missing
    // prerequisite counts as a fault.
    if (!QFileInfo(folder + QStringLiteral("/qtbase_fr.qm")).isFile())
        SKIP_OR_FAIL(
            QStringLiteral(
                "Qt's French translations are not installed (package qt6-translations-l10n)"),
            missingPrerequisiteIsAFault());
    // Installed once for the whole application, before either test runs.
    QVERIFY(installQtTranslations(*qApp));
}

void TstQtTranslations::folderChooser()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // A subfolder is created so the listing has an entry whose type can be read.
    const QString patient = root.filePath(QStringLiteral("DUPONT Marie 2019"));
    QVERIFY(QDir().mkdir(patient));
    // These starting values remain if the dialog never appears or never lists the folder, so each
    // check then fails with a telling value.
    QString title = QStringLiteral("<not shown>");
    QStringList captions;
    QString folderType = QStringLiteral("<not listed>");
    m_driver.run([&] { return m_desktop.chooseFolder(nullptr, root.path()); },
                 [&](QDialog *dialog) {
                     title = dialog->windowTitle();
                     captions = captionsOf(dialog);
                     // The "Type" column of a folder, once the listing has reached it.
                     if (auto *model = dialog->findChild<QFileSystemModel *>()) {
                         // The file system model fills its listing asynchronously. qWaitFor polls
                         // until the type column has text or its timeout runs out.
                         const bool listed = QTest::qWaitFor([&] {
                             folderType = model->type(model->index(patient));
                             return !folderType.isEmpty();
                         });
                         if (!listed)
                             folderType = QStringLiteral("<not listed>");
                     }
                     dialog->reject();
                 });
    QVERIFY(m_driver.acted());
    // The folder chooser must show an empty window title.
    QCOMPARE(title, QString());
    QCOMPARE(folderType, QStringLiteral("Dossier"));
    // The French captions must all be present and the English ones absent, so a partial
    // translation fails.
    for (const char *french :
         {"Voir dans :", "Dossier :", "Fichiers de type :", "Choisir", "Annuler"}) {
        QVERIFY2(captions.contains(QString::fromUtf8(french)),
                 qPrintable(captions.join(QStringLiteral(" | "))));
    }
    for (const char *english : {"Look in:", "Directory:", "Files of type:", "Choose", "Cancel"})
        QVERIFY2(!captions.contains(QString::fromUtf8(english)), english);
}

void TstQtTranslations::textFieldMenu()
{
    QLineEdit field(QStringLiteral("DUPONT Marie"));
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList captions;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            captions.append(action->text().section(u'\t', 0, 0).remove(u'&'));
    }
    // The menu must hold exactly these captions in this order, with separators dropped and
    // shortcuts after the tab cut off.
    QCOMPARE(captions, (QStringList{QStringLiteral("Annuler"), QStringLiteral("Rétablir"),
                                    QStringLiteral("Couper"), QStringLiteral("Copier"),
                                    QStringLiteral("Coller"), QStringLiteral("Supprimer"),
                                    QStringLiteral("Tout sélectionner")}));
}

QTEST_MAIN(TstQtTranslations)
#include "tst_qt_translations.moc"
