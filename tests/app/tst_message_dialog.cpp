// The message dialog window itself: titles and icons, the layout of text and buttons,
// wrapping, the default and cancel buttons, and the text Ctrl+C copies.

#include "app/dialogs.h"
#include "app/message_dialog.h"
#include "app/qt_desktop.h"
#include "platform/exe_identity.h"
#include "tests/app/modal_driver.h"
#include "tests/support/app/scripted_desktop.h"

#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>

using Kind = Desktop::DialogKind;

// Registers Kind as a metatype so it can be stored in QTest data columns and read back with
// QFETCH. Without it, titlesAndIcons_data and ctrlCCopiesTheDialog_data cannot add their Kind
// columns.
Q_DECLARE_METATYPE(Desktop::DialogKind)

namespace {

// Separates the sections of the copied dialog text in this order: rule, title, rule, text, rule,
// buttons, rule. Each line ends in CRLF.
const QString kRule = QStringLiteral("---------------------------\r\n");

} // namespace

// Every test shares one desktop and one modal driver. Because initTestCase overrides the
// executable path, every dialog sees the same program title.
class TstMessageDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void titlesAndIcons_data();
    void titlesAndIcons();
    void buttonsStandInOrderSameSizeCentred();
    void dialogIsFixedAndCentredOnScreen();
    void errorBoxIsCentredWithTheSameButtons();
    void longTextWrapsWithinHalfTheScreen();
    void textIsNeverReadAsMarkup();
    void wrapKeepsEveryCharacter_data();
    void wrapKeepsEveryCharacter();
    void ctrlCCopiesTheDialog_data();
    void ctrlCCopiesTheDialog();
    void otherKeysWithCDoNotCopy();
    void defaultAndCancelRules_data();
    void defaultAndCancelRules();

private:
    // The desktop that the dialog helpers open their dialogs on.
    // errorBoxIsCentredWithTheSameButtons gives it a main window and takes it away again, so the
    // other tests see none.
    QtDesktop m_desktop;
    // Takes one call that opens a modal dialog and one action to run on it while it is open;
    // dialogLeftOpen reports afterwards whether it was closed.
    ModalDriver m_driver;
};

void TstMessageDialog::initTestCase()
{
    // The program title is taken from the executable's name. Pointing it at this path must yield
    // the mixed-case title checked next, which plain dialogs use as their window title.
    platform::overrideExecutablePath(QStringLiteral("/opt/cabinet/PALVORIC.EXE"));
    QCOMPARE(platform::programTitle(), QStringLiteral("Palvoric"));
}

void TstMessageDialog::cleanupTestCase()
{
    // An empty path clears the override.
    platform::overrideExecutablePath(QString());
}

// Each kind has a fixed French title and an icon. Only Plain has no icon, and it takes the program
// title instead.
void TstMessageDialog::titlesAndIcons_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("icon");
    QTest::newRow("warning") << Kind::Warning << QStringLiteral("Avertissement") << true;
    QTest::newRow("error") << Kind::Error << QStringLiteral("Erreur") << true;
    QTest::newRow("information") << Kind::Information << QStringLiteral("Informations") << true;
    QTest::newRow("confirmation") << Kind::Confirmation << QStringLiteral("Confirmer") << true;
    QTest::newRow("plain") << Kind::Plain << QStringLiteral("Palvoric") << false;
}

void TstMessageDialog::titlesAndIcons()
{
    QFETCH(Kind, kind);
    QFETCH(QString, title);
    QFETCH(bool, icon);

    // OK alone is enough, since the title and icon depend only on the kind.
    MessageDialogWindow dialog(QStringLiteral("Texte"), kind, Desktop::Button::Ok);
    QCOMPARE(dialog.windowTitle(), title);
    // Wide enough for the window manager's caption to show its title whole: the title in
    // a bold caption face, with its close button and icon beside it.
    QFont caption = dialog.font();
    caption.setBold(true);
    const QFontMetrics metrics(caption);
    // adjustSize resizes the dialog to its size hint without showing it, so width() is the width
    // the dialog asks for.
    dialog.adjustSize();
    // Three line heights leave room for the caption's icon, close button and margins. For example,
    // a 100-pixel title with a 16-pixel line height needs a width of at least 148.
    QVERIFY2(dialog.width() >= metrics.horizontalAdvance(title) + 3 * metrics.height(),
             qPrintable(QString::number(dialog.width())));
    // The icon label is looked up by object name; for Plain, not finding it is the expected
    // result.
    auto *picture = dialog.findChild<QLabel *>(QStringLiteral("icon"));
    QCOMPARE(picture != nullptr, icon);
    if (picture) {
        // The icon must be 32 by 32 pixels and hold a pixmap that actually loaded.
        QCOMPARE(picture->size(), QSize(32, 32));
        QVERIFY(!picture->pixmap().isNull());
    }
}

void TstMessageDialog::buttonsStandInOrderSameSizeCentred()
{
    // The long text makes the dialog wider than its buttons, so centring is measured against real
    // spare room. The flags carry no order, yet the buttons must stand as OK, Annuler, Fermer.
    MessageDialogWindow dialog(
        QStringLiteral("Un texte assez long pour élargir la fenêtre du "
                       "dialogue bien au-delà de ses trois boutons."),
        Kind::Information, Desktop::Button::Close | Desktop::Button::Cancel | Desktop::Button::Ok);
    // The dialog is shown and exposed so that the layout geometry is final before positions are
    // compared.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const auto buttons = dialog.buttonsInOrder();
    QCOMPARE(buttons.size(), 3);
    QCOMPARE(buttons[0]->text(), QStringLiteral("OK"));
    QCOMPARE(buttons[1]->text(), QStringLiteral("Annuler"));
    // Only Fermer keeps a mnemonic ampersand in its button text.
    QCOMPARE(buttons[2]->text(), QStringLiteral("Fer&mer"));
    QVERIFY(buttons[0]->x() < buttons[1]->x());
    QVERIFY(buttons[1]->x() < buttons[2]->x());
    // All buttons must share one size and one row, be at least 75 pixels wide, and never be
    // narrower than their own size hint.
    for (const auto *button : buttons) {
        QCOMPARE(button->size(), buttons[0]->size());
        QCOMPARE(button->y(), buttons[0]->y());
        QVERIFY(button->width() >= 75);
        QVERIFY(button->width() >= button->sizeHint().width());
    }
    const int leftGap = buttons.first()->x();
    // geometry().right() is the last pixel column, hence the extra 1. A button ending at x 299 in
    // a 320-wide dialog leaves a gap of 20.
    const int rightGap = dialog.width() - buttons.last()->geometry().right() - 1;
    // One pixel of tolerance covers spare widths that cannot be split evenly between the two
    // sides.
    QVERIFY2(qAbs(leftGap - rightGap) <= 1,
             qPrintable(QStringLiteral("gaps %1 and %2").arg(leftGap).arg(rightGap)));
    // Under the text.
    const auto *text = dialog.findChild<QLabel *>(QStringLiteral("text"));
    QVERIFY(text);
    // The comparison is against the label's bottom pixel row, so the buttons must start strictly
    // below the text.
    QVERIFY(buttons[0]->y() > text->geometry().bottom());
}

void TstMessageDialog::dialogIsFixedAndCentredOnScreen()
{
    QRect geometry;
    QSize minimum;
    QSize maximum;
    // The first lambda opens the dialog through the desktop helper, as the program does. The
    // second records its geometry and size limits while it is up, then clicks OK.
    m_driver.run(
        [&] {
            return messageDialog(m_desktop, QStringLiteral("Centré"), Kind::Information,
                                 Desktop::Button::Ok);
        },
        [&](QDialog *dialog) {
            geometry = dialog->geometry();
            minimum = dialog->minimumSize();
            maximum = dialog->maximumSize();
            takeWayOut(dialog, WayOut::ClickOk);
        });
    QVERIFY(!m_driver.dialogLeftOpen());
    // Equal minimum and maximum sizes mean the dialog cannot be resized, and its actual size must
    // equal that fixed size.
    QCOMPARE(minimum, maximum);
    QCOMPARE(geometry.size(), minimum);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A Manhattan distance of up to 2 allows for rounding when odd widths and heights are halved.
    QVERIFY2((geometry.center() - area.center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("dialog centre %1,%2 screen centre %3,%4")
                            .arg(geometry.center().x())
                            .arg(geometry.center().y())
                            .arg(area.center().x())
                            .arg(area.center().y())));
}

// The standard error box is one of the program's dialogs: centred, its OK button as
// every other dialog's, the program's title.
void TstMessageDialog::errorBoxIsCentredWithTheSameButtons()
{
    QRect geometry;
    QString title;
    QString text;
    QList<QPushButton *> buttons;
    bool buttonWithPicture = true;
    QWidget window; // a main window not shown yet, as while it starts
    m_desktop.setMainWindow(&window);
    // The guard clears the main window on every exit, including a failed check, because the local
    // widget dies at the end of this function while the desktop lives on.
    const auto restore = qScopeGuard([&] { m_desktop.setMainWindow(nullptr); });
    m_driver.run(
        [&] {
            // The message passed in has no final full stop; the box is expected to add one.
            showErrorBox(m_desktop, QStringLiteral("Impossible d'ouvrir \"/x\". C'est un dossier"));
            // showErrorBox returns nothing, so the lambda supplies a result for the driver itself.
            return Desktop::Button::Ok;
        },
        [&](QDialog *dialog) {
            geometry = dialog->geometry();
            title = dialog->windowTitle();
            // If the dialog is not a MessageDialogWindow, buttons stays empty and
            // buttonWithPicture stays true, so the checks below fail.
            if (auto *box = qobject_cast<MessageDialogWindow *>(dialog)) {
                buttons = box->buttonsInOrder();
                text = box->findChild<QLabel *>(QStringLiteral("text"))->text();
                buttonWithPicture = !buttons.value(0)->icon().isNull();
            }
            takeWayOut(dialog, WayOut::ClickOk);
        });
    QVERIFY(!m_driver.dialogLeftOpen());
    QCOMPARE(title, QStringLiteral("Palvoric"));
    // The shown text must be the message given, with a full stop appended.
    QCOMPARE(text, QStringLiteral("Impossible d'ouvrir \"/x\". C'est un dossier."));
    QCOMPARE(buttons.size(), 1);
    QVERIFY(!buttonWithPicture);
    // Centred, but for the few pixels of a frame the platform gives a dialog over a window.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The failure message also prints the box's position and size, so an offset can be told apart
    // from a size difference.
    QVERIFY2((geometry.center() - area.center()).manhattanLength() <= 4,
             qPrintable(QStringLiteral("box %5,%6 %7x%8 centre %1,%2 screen centre %3,%4")
                            .arg(geometry.center().x())
                            .arg(geometry.center().y())
                            .arg(area.center().x())
                            .arg(area.center().y())
                            .arg(geometry.x())
                            .arg(geometry.y())
                            .arg(geometry.width())
                            .arg(geometry.height())));
}

void TstMessageDialog::longTextWrapsWithinHalfTheScreen()
{
    // Forty repetitions make one line far wider than half a usual screen, which forces wrapping.
    const QString text = QStringLiteral("Le dossier DUPONT Marie 2019 ").repeated(40);
    MessageDialogWindow dialog(text, Kind::Warning, Desktop::Button::Ok);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto *label = dialog.findChild<QLabel *>(QStringLiteral("text"));
    QVERIFY(label);
    // The limit is half the full screen width, not half the available area.
    const int half = QGuiApplication::primaryScreen()->geometry().width() / 2;
    // Wrapping puts newlines into the label's text, so each line can be measured on its own.
    const QStringList lines = label->text().split(u'\n');
    QVERIFY(lines.size() > 1);
    const QFontMetrics metrics(label->font());
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= half, qPrintable(line));
    // The label must be tall enough for all its wrapped lines, and the dialog must be taller still
    // to hold the buttons.
    QVERIFY(label->height() >= label->sizeHint().height());
    QVERIFY(dialog.height() > label->height());
}

void TstMessageDialog::textIsNeverReadAsMarkup()
{
    // Holds tags and an entity that rich text would render. In plain text they are shown as
    // written, and the text must stay unchanged, entity included.
    const QString text = QStringLiteral("<b>DUPONT</b> &amp; <i>Marie</i>");
    MessageDialogWindow dialog(text, Kind::Information, Desktop::Button::Ok);
    const auto *label = dialog.findChild<QLabel *>(QStringLiteral("text"));
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), text);
}

void TstMessageDialog::wrapKeepsEveryCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    // The rows cover ordinary word wrapping, and a single word longer than the width that must be
    // broken inside. They also cover CRLF and LF breaks, empty text, and a width narrower than one
    // letter.
    QTest::newRow("words") << QStringLiteral("un deux trois quatre cinq six sept huit neuf dix")
                           << 80;
    QTest::newRow("one long word") << QStringLiteral("/cabinet/").repeated(30) << 120;
    QTest::newRow("line breaks kept") << QStringLiteral("ligne 1\r\nligne 2\nligne 3") << 400;
    QTest::newRow("empty") << QString() << 100;
    QTest::newRow("narrower than a letter") << QStringLiteral("abc") << 1;
}

void TstMessageDialog::wrapKeepsEveryCharacter()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    // wrapMessageText is tested directly with the application font; no dialog is involved.
    const QFont font = QApplication::font();
    const QString wrapped = wrapMessageText(text, font, width);

    QString withoutBlanks = text;
    // Only non-blank characters are compared. Wrapping may add or drop spaces and newlines, but it
    // must never lose, reorder or add anything else.
    withoutBlanks.remove(QRegularExpression(QStringLiteral("\\s")));
    QString wrappedWithoutBlanks = wrapped;
    wrappedWithoutBlanks.remove(QRegularExpression(QStringLiteral("\\s")));
    QCOMPARE(wrappedWithoutBlanks, withoutBlanks);

    const QFontMetrics metrics(font);
    // At width 1 no line of two or more letters fits, so the row "abc" must come out one letter
    // per line.
    for (const QString &line : wrapped.split(u'\n')) {
        if (line.size() > 1) // a single character cannot be split further
            QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
    }
    // Carriage returns are dropped, so a CRLF in the input becomes a single newline in the output.
    QVERIFY(!wrapped.contains(u'\r'));
    // Breaks already in the text are kept, so the output has at least as many newlines as the
    // input; the third row's input has 2.
    if (text.contains(u'\n'))
        QVERIFY(wrapped.count(u'\n') >= text.count(u'\n'));
}

void TstMessageDialog::ctrlCCopiesTheDialog_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Desktop::Buttons>("buttons");
    QTest::addColumn<QString>("expected");

    // Each button name is followed by three spaces, including after the last one, and is written
    // without its ampersand, so Fer&mer is copied as Fermer.
    QTest::newRow("warning, OK") << Kind::Warning << QStringLiteral("La liste est vide !")
                                 << Desktop::Buttons(Desktop::Button::Ok)
                                 << kRule + QStringLiteral("Avertissement\r\n") + kRule +
                                        QStringLiteral("La liste est vide !\r\n") + kRule +
                                        QStringLiteral("OK   \r\n") + kRule;
    QTest::newRow("confirmation, three buttons")
        << Kind::Confirmation << QStringLiteral("Déplacer ?")
        << (Desktop::Button::Ok | Desktop::Button::Cancel | Desktop::Button::Close)
        << kRule + QStringLiteral("Confirmer\r\n") + kRule + QStringLiteral("Déplacer ?\r\n") +
               kRule + QStringLiteral("OK   Annuler   Fermer   \r\n") + kRule;
    // The copy holds the text as given, on one line, not as wrapped for display.
    QTest::newRow("plain, long text unwrapped")
        << Kind::Plain << QStringLiteral("mot ").repeated(200)
        << Desktop::Buttons(Desktop::Button::Ok)
        << kRule + QStringLiteral("Palvoric\r\n") + kRule + QStringLiteral("mot ").repeated(200) +
               QStringLiteral("\r\n") + kRule + QStringLiteral("OK   \r\n") + kRule;
}

void TstMessageDialog::ctrlCCopiesTheDialog()
{
    QFETCH(Kind, kind);
    QFETCH(QString, text);
    QFETCH(Desktop::Buttons, buttons);
    QFETCH(QString, expected);

    // A known value is set first, so an unchanged clipboard can be told apart from a copied one.
    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
    bool stillOpen = false;
    m_driver.run([&] { return messageDialog(m_desktop, text, kind, buttons); },
                 [&](QDialog *dialog) {
                     QTest::keyClick(dialog, Qt::Key_C, Qt::ControlModifier);
                     // Copying must not close the dialog. Visibility is read before the close box
                     // is used.
                     stillOpen = dialog->isVisible();
                     takeWayOut(dialog, WayOut::CloseBox);
                 });
    QVERIFY(stillOpen);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void TstMessageDialog::otherKeysWithCDoNotCopy()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
    m_driver.run(
        [&] {
            return messageDialog(m_desktop, QStringLiteral("Texte"), Kind::Warning,
                                 Desktop::Button::Ok);
        },
        [&](QDialog *dialog) {
            // Ctrl+Shift+C, Alt+C and plain C must each leave the clipboard as it was.
            QTest::keyClick(dialog, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            QTest::keyClick(dialog, Qt::Key_C, Qt::AltModifier);
            QTest::keyClick(dialog, Qt::Key_C);
            takeWayOut(dialog, WayOut::CloseBox);
        });
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("avant"));
}

void TstMessageDialog::defaultAndCancelRules_data()
{
    using Button = Desktop::Button;
    using Buttons = Desktop::Buttons;
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Button>("requested");
    QTest::addColumn<Button>("defaultButton");
    QTest::addColumn<Button>("cancelButton");

    // The rows bear out these rules. The default is the requested button if shown, else OK if
    // shown, else none. Cancel is Cancel if shown, else OK if shown, else none. An empty set acts
    // as OK alone.
    QTest::newRow("OK") << Buttons(Button::Ok) << Button::None << Button::Ok << Button::Ok;
    QTest::newRow("OK+Cancel") << (Button::Ok | Button::Cancel) << Button::None << Button::Ok
                               << Button::Cancel;
    QTest::newRow("OK+Cancel, Cancel asked")
        << (Button::Ok | Button::Cancel) << Button::Cancel << Button::Cancel << Button::Cancel;
    QTest::newRow("asked button not shown")
        << Buttons(Button::Ok) << Button::Close << Button::Ok << Button::Ok;
    QTest::newRow("Close") << Buttons(Button::Close) << Button::None << Button::None
                           << Button::None;
    QTest::newRow("Cancel+Close") << (Button::Cancel | Button::Close) << Button::None
                                  << Button::None << Button::Cancel;
    QTest::newRow("none asked gets OK") << Buttons() << Button::None << Button::Ok << Button::Ok;
}

void TstMessageDialog::defaultAndCancelRules()
{
    QFETCH(Desktop::Buttons, buttons);
    QFETCH(Desktop::Button, requested);
    QFETCH(Desktop::Button, defaultButton);
    QFETCH(Desktop::Button, cancelButton);
    // The free functions are checked first; then a dialog built from the same inputs must agree
    // with them.
    QCOMPARE(defaultButtonOf(buttons, requested), defaultButton);
    QCOMPARE(cancelButtonOf(buttons), cancelButton);

    MessageDialogWindow dialog(QStringLiteral("x"), Kind::Information, buttons, requested);
    // In the Close and Cancel+Close rows, no button may be drawn as the default.
    QCOMPARE(dialog.cancelButton(), cancelButton);
    // The default button is the one drawn as such, and no other.
    for (auto *button : dialog.buttonsInOrder())
        QCOMPARE(button->isDefault(), button == dialog.button(defaultButton));
}

// Creates the QApplication that the widgets and the clipboard need, then runs each private slot.
QTEST_MAIN(TstMessageDialog)
#include "tst_message_dialog.moc"
