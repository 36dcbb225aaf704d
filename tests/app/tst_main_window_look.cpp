// The window as the program draws it, with its theme applied: the font, size and colour
// of each element read back from the widgets and from what they paint, and the close
// button of the start-folder panel in its place.
#include "app/captioned_panel.h"
#include "app/directory_edit.h"
#include "app/icons.h"
#include "app/main_window.h"
#include "app/result_list_model.h"
#include "app/result_list_view.h"
#include "app/theme.h"
#include "platform/exe_identity.h"
#include "tests/support/app/scripted_desktop.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TstMainWindowLook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void fonts_data();
    void fonts();
    void captions_data();
    void captions();
    void backgrounds_data();
    void backgrounds();
    void panelCloseButton();
    void fieldAndListAsDrawn_data();
    void fieldAndListAsDrawn();
    void panelBorderAroundTheWholePanel_data();
    void panelBorderAroundTheWholePanel();
    void helpPictureOnTheHighlight();

private:
    QWidget *element(const QString &name) const;

    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedDesktop> m_desktop;
    std::unique_ptr<MainWindow> m_form;
};

void TstMainWindowLook::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("bin")));
    platform::overrideExecutablePath(m_dir.filePath(QStringLiteral("bin/Palvoric")));
    QVERIFY(applyTheme(*qApp, QString::fromLatin1(kThemeName)));
}

void TstMainWindowLook::init()
{
    m_desktop = std::make_unique<ScriptedDesktop>();
    m_form = std::make_unique<MainWindow>(*m_desktop, QStringList());
    m_form->ui().searchBox->addItems({QStringLiteral("DUPONT Jean"), QStringLiteral("MARTIN")});
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TstMainWindowLook::cleanup()
{
    m_form.reset();
    const QStringList failures = m_desktop->failures();
    m_desktop.reset();
    QCOMPARE(failures, QStringList());
}

QWidget *TstMainWindowLook::element(const QString &name) const
{
    const MainWindowUi &ui = m_form->ui();
    if (name == u"window")
        return m_form.get();
    if (name == u"start-folder field")
        return ui.startFolderEdit->lineEdit();
    if (name == u"search box")
        return ui.searchBox->lineEdit();
    if (name == u"search box's drop-down list")
        return ui.searchBox->view();
    if (name == u"search button")
        return ui.searchButton;
    if (name == u"begins-with check box")
        return ui.beginsWithCheck;
    if (name == u"result list")
        return ui.resultList;
    return nullptr;
}

void TstMainWindowLook::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::newRow("window") << "window" << 11 << false;
    // The panel's own font, which its field takes.
    QTest::newRow("start-folder field") << "start-folder field" << 11 << false;
    // The box and its list in the same font.
    QTest::newRow("search box") << "search box" << 13 << true;
    QTest::newRow("search box's drop-down list") << "search box's drop-down list" << 13 << true;
    // The window's font.
    QTest::newRow("search button") << "search button" << 11 << false;
    QTest::newRow("begins-with check box") << "begins-with check box" << 11 << false;
    QTest::newRow("result list") << "result list" << 13 << false;
}

// Tahoma where it is installed, a face of the same size and weight where it is not.
void TstMainWindowLook::fonts()
{
    QFETCH(QString, name);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QWidget *widget = element(name);
    QVERIFY(widget);
    const QFontInfo used = widget->fontInfo();
    QCOMPARE(used.pixelSize(), pixelSize);
    QCOMPARE(used.bold(), bold);
    const QStringList families = widget->font().families();
    QVERIFY2(families.value(0) == u"Tahoma", qPrintable(families.join(u',')));
}

void TstMainWindowLook::captions_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QColor>("band");
    QTest::addColumn<QColor>("text");
    const QColor face = QApplication::palette().color(QPalette::Button);
    QTest::newRow("start folder") << "startFolderPanel" << face << QColor(Qt::black);
    QTest::newRow("search") << "searchPanel" << QColor(0, 0, 255) << QColor(Qt::white);
    QTest::newRow("result list") << "resultPanel" << QColor(0, 128, 0) << QColor(Qt::white);
}

void TstMainWindowLook::captions()
{
    QFETCH(QString, panel);
    QFETCH(QColor, band);
    QFETCH(QColor, text);
    auto *captioned = m_form->findChild<CaptionedPanel *>(panel);
    QVERIFY(captioned);
    const QFontInfo font(captioned->captionFont());
    QCOMPARE(font.pixelSize(), 13);
    QVERIFY(font.bold());
    QCOMPARE(captioned->captionColor(), text);
    // The band as painted: its colour just inside its left edge, before the text.
    const QImage image = captioned->grab().toImage();
    const QRect bandRect = captioned->bandRect();
    QCOMPARE(image.pixelColor(bandRect.left() + 2, bandRect.center().y()), band);
}

void TstMainWindowLook::backgrounds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("background");
    const QPalette palette = QApplication::palette();
    QTest::newRow("window") << "window" << palette.color(QPalette::Button);
    QTest::newRow("start-folder field") << "start-folder field" << palette.color(QPalette::Button);
    QTest::newRow("result list") << "result list" << palette.color(QPalette::ToolTipBase);
}

// The colour painted in a place of the element that holds no text.
void TstMainWindowLook::backgrounds()
{
    QFETCH(QString, name);
    QFETCH(QColor, background);
    QWidget *widget = element(name);
    QVERIFY(widget);
    if (auto *list = qobject_cast<QAbstractItemView *>(widget))
        widget = list->viewport();
    const QImage image = widget->grab().toImage();
    // Away from the text, which starts at the left, and from a frame's edges.
    const QPoint inside(widget->width() - 6, widget->height() / 2);
    if (name == u"window")
        QCOMPARE(
            image.pixelColor(m_form->ui().searchPanel->geometry().bottomLeft() + QPoint(1, -2)),
            background);
    else
        QCOMPARE(image.pixelColor(inside), background);
}

void TstMainWindowLook::panelCloseButton()
{
    const MainWindowUi &ui = m_form->ui();
    CaptionedPanel *panel = ui.startFolderPanel;
    QAbstractButton *close = panel->closeButton();
    QVERIFY(close->isVisible());
    // As a window caption's button: the band's height less 3 wide, 2 less high, 2 pixels
    // inside the band's right edge and 3 below its top.
    const QRect band = panel->bandRect();
    QCOMPARE(band.height(), 23);
    QCOMPARE(close->size(), QSize(20, 18));
    QCOMPARE(close->geometry().right(), band.right() - 2);
    QCOMPARE(close->geometry().top(), band.top() + 3);
    // Within the band, clear of the field under it.
    QVERIFY(band.contains(close->geometry()));
    const QRect field(ui.startFolderEdit->mapTo(panel, QPoint(0, 0)), ui.startFolderEdit->size());
    QVERIFY(!close->geometry().intersects(field));
}

void TstMainWindowLook::fieldAndListAsDrawn_data()
{
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<int>("lines");
    QTest::newRow("the window as laid out") << 360 << 0;
    QTest::newRow("one pixel higher") << 361 << 0;
    QTest::newRow("taller, with lines") << 423 << 30;
    QTest::newRow("much taller, with lines") << 600 << 30;
}

// The start-folder field as high as it is drawn, and the list showing whole lines only:
// its last line is never cut, whatever the window's height.
void TstMainWindowLook::fieldAndListAsDrawn()
{
    QFETCH(int, windowHeight);
    QFETCH(int, lines);
    const MainWindowUi &ui = m_form->ui();
    QStringList names;
    for (int i = 0; i < lines; ++i)
        names.append(QStringLiteral("DUPONT Marie %1").arg(1990 + i));
    ui.resultModel->setLines(names);
    m_form->resize(338, windowHeight);
    QTRY_COMPARE(m_form->height(), windowHeight);
    QTRY_COMPARE(ui.resultPanel->height(), windowHeight - 125);

    // The field: 26 high, 3 pixels under the band, inside the 1-pixel border.
    QCOMPARE(ui.startFolderEdit->geometry(), QRect(4, 29, 330, 26));
    QCOMPARE(ui.startFolderEdit->lineEdit()->height(), 26);

    // The list: from the same place in its panel, whole lines, and no more than one line
    // short of the room there is.
    const QRect list = ui.resultList->geometry();
    QCOMPARE(list.topLeft(), QPoint(4, 29));
    const int lineHeight = ui.resultList->lineHeight();
    QVERIFY(lineHeight > 0);
    const int shown = ui.resultList->viewport()->height();
    QVERIFY2(shown % lineHeight == 0,
             qPrintable(QStringLiteral("%1 pixels for lines of %2").arg(shown).arg(lineHeight)));
    const int room = ui.resultPanel->contentsRect().height();
    QVERIFY(list.height() <= room);
    QVERIFY(list.height() > room - lineHeight);
    if (lines > 0)
        QCOMPARE(ui.resultList->sizeHintForRow(0), lineHeight);
}

void TstMainWindowLook::panelBorderAroundTheWholePanel_data()
{
    QTest::addColumn<QString>("panel");
    QTest::newRow("start folder") << "startFolderPanel";
    QTest::newRow("search") << "searchPanel";
    QTest::newRow("result list") << "resultPanel";
}

// The thin border frames the whole panel, its caption band included.
void TstMainWindowLook::panelBorderAroundTheWholePanel()
{
    QFETCH(QString, panel);
    auto *captioned = m_form->findChild<CaptionedPanel *>(panel);
    QVERIFY(captioned);
    const QImage image = captioned->grab().toImage();
    const QColor border = captioned->palette().color(QPalette::WindowText);
    const QRect band = captioned->bandRect();
    const int right = captioned->width() - 1;
    const int bottom = captioned->height() - 1;
    for (const QPoint &point :
         {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom),
          QPoint(band.center().x(), 0), QPoint(0, band.center().y()),
          QPoint(right, band.center().y()), QPoint(band.center().x(), bottom)}) {
        QVERIFY2(image.pixelColor(point) == border,
                 qPrintable(QStringLiteral("%1,%2 is %3")
                                .arg(point.x())
                                .arg(point.y())
                                .arg(image.pixelColor(point).name())));
    }
    // The band itself lies inside the border.
    QCOMPARE(band.topLeft(), QPoint(3, 3));
}

// The question mark of "Aide" stays legible on the menu's highlight: a light halo
// separates it from the blue.
void TstMainWindowLook::helpPictureOnTheHighlight()
{
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(highlight);
    {
        QPainter painter(&image);
        icon(Icon::QuestionMark).paint(&painter, image.rect());
    }
    int light = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() > 0xC0 && pixel.green() > 0xC0 && pixel.blue() > 0xC0)
                ++light;
        }
    }
    // The halo around the mark's stroke and its dot.
    QVERIFY2(light >= 60, qPrintable(QString::number(light)));
}

QTEST_MAIN(TstMainWindowLook)
#include "tst_main_window_look.moc"
