// The real window on a real X server: shown, searched, its context menu opened, then the
// search box's drop-down list, and a screenshot of each written next to the build for a
// person to look at.
#include "app/captioned_panel.h"
#include "app/directory_edit.h"
#include "app/main_window.h"
#include "app/result_list_view.h"
#include "app/theme.h"
#include "platform/exe_identity.h"
#include "tests/support/app/scripted_desktop.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

class TstSmokeWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void showSearchAndMenu();

private:
    QTemporaryDir m_dir;
};

void TstSmokeWindow::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(m_dir.isValid());
    // The program's own files go to a folder of the test's: a copy of this executable,
    // which carries the program's version section, stands for the program.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("bin")));
    const QString exe = m_dir.filePath(QStringLiteral("bin/Palvoric"));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), exe));
    platform::overrideExecutablePath(exe);
    for (const char *name : {"DUPONT Marie 2019", "DUPONT Jean", "dupont Léa", "DURAND Paul",
                             "Dumas Élodie", "MARTIN Paul"})
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("patients/") + QString::fromUtf8(name)));
    QVERIFY(applyTheme(*qApp, QString::fromLatin1(kThemeName)));
}

void TstSmokeWindow::showSearchAndMenu()
{
    ScriptedDesktop desktop;
    MainWindow form(desktop, {});
    const MainWindowUi &ui = form.ui();
    ui.startFolderEdit->setText(m_dir.filePath(QStringLiteral("patients")));
    form.move(40, 40);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A bare X server has no window manager to give the window the focus.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QString version =
        QStringLiteral("%1.%2").arg(PALVORIC_VERSION_MAJOR).arg(PALVORIC_VERSION_MINOR);
    QVERIFY2(form.windowTitle().startsWith(u"PALVORIC " + version + u" | Kestrane ***{:-  | "),
             qPrintable(form.windowTitle()));

    QTRY_VERIFY(ui.searchBox->lineEdit()->hasFocus());
    QTest::keyClicks(ui.searchBox->lineEdit(), QStringLiteral("du"));
    QCOMPARE(ui.resultList->count(), 5);
    QCOMPARE(ui.resultList->currentLine(), 0);

    ui.listContextMenu->popup(ui.resultList->mapToGlobal(QPoint(40, 30)));
    QTRY_VERIFY(ui.listContextMenu->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(ui.listContextMenu));
    // "Aide" highlighted, its picture on the highlight's blue.
    ui.listContextMenu->setActiveAction(ui.helpMenu->menuAction());
    QTRY_COMPARE(ui.listContextMenu->activeAction(), ui.helpMenu->menuAction());
    ui.listContextMenu->repaint();
    // Let the menu finish drawing before the picture is taken.
    QTRY_VERIFY(!ui.listContextMenu->grab().isNull());

    const QString dir = qEnvironmentVariable("PALVORIC_SCREENSHOT_DIR", QDir::tempPath());
    auto screenshot = [&](const QString &name) {
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        return !shot.isNull() && shot.copy(0, 0, 700, 560).save(dir + u'/' + name);
    };
    QVERIFY(screenshot(QStringLiteral("smoke-window.png")));

    ui.listContextMenu->close();
    QTRY_VERIFY(!ui.listContextMenu->isVisible());
    // The sizes as drawn on the screen, once the window is drawn again where the menu was.
    // The list: the rows of its lines and of its background, at a column clear of the
    // text, make whole lines; under them the panel's face shows, not half a line.
    QWidget *viewport = ui.resultList->viewport();
    const QPoint listTop = viewport->mapToGlobal(QPoint(viewport->width() - 4, 0));
    const QPalette listPalette = ui.resultList->palette();
    const QList<QColor> listColours{listPalette.color(QPalette::Base),
                                    listPalette.color(QPalette::Active, QPalette::Highlight),
                                    listPalette.color(QPalette::Inactive, QPalette::Highlight)};
    QImage screen;
    auto drawnListRows = [&] {
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        int rows = 0;
        while (rows < ui.resultPanel->height() &&
               listColours.contains(screen.pixelColor(listTop.x(), listTop.y() + rows)))
            ++rows;
        return rows;
    };
    QTRY_COMPARE(drawnListRows(), viewport->height());
    const int lineHeight = ui.resultList->lineHeight();
    QVERIFY2(
        viewport->height() % lineHeight == 0,
        qPrintable(
            QStringLiteral("%1 rows for lines of %2").arg(viewport->height()).arg(lineHeight)));
    // The start-folder field: 26 pixels from the top row of its border to the bottom one.
    QLineEdit *field = ui.startFolderEdit->lineEdit();
    const QPoint fieldTop = field->mapToGlobal(QPoint(field->width() / 2, 0));
    const QColor fieldBorder(0x7A, 0x7A, 0x7A);
    int firstBorderRow = -1;
    int lastBorderRow = -1;
    for (int y = fieldTop.y() - 6; y < fieldTop.y() + field->height() + 6; ++y) {
        if (screen.pixelColor(fieldTop.x(), y) == fieldBorder) {
            if (firstBorderRow < 0)
                firstBorderRow = y;
            lastBorderRow = y;
        }
    }
    QCOMPARE(lastBorderRow - firstBorderRow + 1, 26);

    // The history under the search box, in the box's font.
    ui.searchBox->addItems({QStringLiteral("DUPONT Jean"), QStringLiteral("Dumas Élodie")});
    ui.searchBox->setCurrentIndex(-1);
    ui.searchBox->showPopup();
    QTRY_VERIFY(ui.searchBox->view()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(ui.searchBox->view()->window()));
    QTRY_VERIFY(!ui.searchBox->view()->grab().isNull());
    QVERIFY(screenshot(QStringLiteral("smoke-history.png")));
    ui.searchBox->hidePopup();
    QVERIFY(desktop.failures().isEmpty());
}

QTEST_MAIN(TstSmokeWindow)
#include "tst_smoke_window.moc"
