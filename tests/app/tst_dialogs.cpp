// The dialog routines on the real dialog (offscreen) and on the scripted desktop: the
// result of every way out, what each routine asks, the standard error box, and the
// chooser and clipboard of the real desktop.

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/message_dialog.h"
#include "app/qt_desktop.h"
#include "platform/exe_identity.h"
#include "tests/app/modal_driver.h"
#include "tests/support/app/scripted_desktop.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

using Kind = Desktop::DialogKind;

// Real dialogs are driven through m_driver.run, which takes two lambdas. The first opens the
// dialog and returns the value that run gives back; the second receives the dialog once it is
// shown and leaves it in a chosen way. The ScriptedDesktop checks look at the record of what each
// routine asked for.
class TstDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void messageDialogResults_data();
    void messageDialogResults();
    void escapeWithoutCancelButtonDoesNothing();
    void alertBoxIsTrueOnEveryWayOut_data();
    void alertBoxIsTrueOnEveryWayOut();
    void confirmBoxIsTrueOnlyForOk_data();
    void confirmBoxIsTrueOnlyForOk();
    void routinesAskTheDesktop();
    void scriptedDialogWithoutAnswer_data();
    void scriptedDialogWithoutAnswer();
    void scriptedAnswersInOrder();
    void errorBoxText_data();
    void errorBoxText();
    void standardErrorBoxOnScripted();
    void standardErrorBoxOnScreen();
    void realFolderChooser_data();
    void realFolderChooser();
    void realClipboard();
    void dialogsBelongToTheMainWindow_data();
    void dialogsBelongToTheMainWindow();

private:
    // One real desktop and one driver serve every test in the class.
    QtDesktop m_desktop;
    ModalDriver m_driver;
};

void TstDialogs::initTestCase()
{
    // The path has an upper-case name and an extension. The check below makes sure programTitle
    // still gives "Palvoric" from it, and every title compared later depends on that.
    platform::overrideExecutablePath(QStringLiteral("/opt/cabinet/PALVORIC.EXE"));
    QCOMPARE(platform::programTitle(), QStringLiteral("Palvoric"));
}

void TstDialogs::cleanupTestCase()
{
    platform::overrideExecutablePath(QString());
}

// Each row gives the buttons shown, the default asked for, the way the dialog is left and the
// button messageDialog must return.
void TstDialogs::messageDialogResults_data()
{
    using Button = Desktop::Button;
    QTest::addColumn<Desktop::Buttons>("buttons");
    QTest::addColumn<Button>("defaultButton");
    QTest::addColumn<WayOut>("way");
    QTest::addColumn<Button>("expected");

    const Desktop::Buttons ok = Button::Ok;
    const Desktop::Buttons okCancel = Button::Ok | Button::Cancel;
    const Desktop::Buttons all = Button::Ok | Button::Cancel | Button::Close;
    const Desktop::Buttons close = Button::Close;
    QTest::newRow("OK, Enter") << ok << Button::None << WayOut::Enter << Button::Ok;
    // With Ok as the only button, Escape returns Ok. With a Cancel button present, as two rows
    // below, Escape returns Cancel.
    QTest::newRow("OK, Esc") << ok << Button::None << WayOut::Escape << Button::Ok;
    // The close box returns Cancel even though no Cancel button is shown.
    QTest::newRow("OK, close box") << ok << Button::None << WayOut::CloseBox << Button::Cancel;
    QTest::newRow("OK, click") << ok << Button::None << WayOut::ClickOk << Button::Ok;
    QTest::newRow("OK+Cancel, Enter") << okCancel << Button::None << WayOut::Enter << Button::Ok;
    QTest::newRow("OK+Cancel, Esc") << okCancel << Button::None << WayOut::Escape << Button::Cancel;
    QTest::newRow("OK+Cancel, close box")
        << okCancel << Button::None << WayOut::CloseBox << Button::Cancel;
    QTest::newRow("OK+Cancel, click Cancel")
        << okCancel << Button::None << WayOut::ClickCancel << Button::Cancel;
    // A requested default makes Enter choose that button instead of Ok.
    QTest::newRow("OK+Cancel default Cancel, Enter")
        << okCancel << Button::Cancel << WayOut::Enter << Button::Cancel;
    QTest::newRow("all three, click Close")
        << all << Button::None << WayOut::ClickClose << Button::Close;
    QTest::newRow("all three default Close, Enter")
        << all << Button::Close << WayOut::Enter << Button::Close;
    QTest::newRow("Close only, click")
        << close << Button::None << WayOut::ClickClose << Button::Close;
    QTest::newRow("Close only, close box")
        << close << Button::None << WayOut::CloseBox << Button::Cancel;
}

void TstDialogs::messageDialogResults()
{
    QFETCH(Desktop::Buttons, buttons);
    QFETCH(Desktop::Button, defaultButton);
    QFETCH(WayOut, way);
    QFETCH(Desktop::Button, expected);

    const Desktop::Button result = m_driver.run(
        [&] {
            return messageDialog(m_desktop, QStringLiteral("Déplacer le dossier ?"),
                                 Kind::Confirmation, buttons, defaultButton);
        },
        [&](QDialog *dialog) { takeWayOut(dialog, way); });
    QVERIFY(m_driver.acted());
    QVERIFY(!m_driver.dialogLeftOpen());
    QCOMPARE(result, expected);
}

// With only Close shown, Escape must leave the dialog open. The callback records that, then clicks
// Close so that run can return.
void TstDialogs::escapeWithoutCancelButtonDoesNothing()
{
    bool stillOpen = false;
    const Desktop::Button result = m_driver.run(
        [&] {
            return messageDialog(m_desktop, QStringLiteral("Style 'X' non trouvé"), Kind::Error,
                                 Desktop::Button::Close);
        },
        [&](QDialog *dialog) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            stillOpen = dialog->isVisible();
            takeWayOut(dialog, WayOut::ClickClose);
        });
    // stillOpen was read right after the Escape key, before Close was clicked.
    QVERIFY(stillOpen);
    QVERIFY(!m_driver.dialogLeftOpen());
    QCOMPARE(result, Desktop::Button::Close);
}

void TstDialogs::alertBoxIsTrueOnEveryWayOut_data()
{
    QTest::addColumn<WayOut>("way");
    QTest::newRow("OK") << WayOut::ClickOk;
    QTest::newRow("Enter") << WayOut::Enter;
    QTest::newRow("Esc") << WayOut::Escape;
    QTest::newRow("close box") << WayOut::CloseBox;
}

void TstDialogs::alertBoxIsTrueOnEveryWayOut()
{
    QFETCH(WayOut, way);
    // The lambda returns an int, the result type run gives back in every test here; it is turned
    // back into a bool.
    const bool result = m_driver.run(
        [&] {
            return int(alertBox(m_desktop, QStringLiteral("La liste est vide !"), Kind::Warning));
        },
        [&](QDialog *dialog) { takeWayOut(dialog, way); });
    QVERIFY(m_driver.acted());
    QVERIFY(!m_driver.dialogLeftOpen());
    QVERIFY(result);
}

// A confirmation is true only for Ok, either clicked or chosen with Enter. Enter gives Ok because
// confirmBox asks for Ok as its default.
void TstDialogs::confirmBoxIsTrueOnlyForOk_data()
{
    QTest::addColumn<WayOut>("way");
    QTest::addColumn<bool>("expected");
    QTest::newRow("Enter right away") << WayOut::Enter << true;
    QTest::newRow("OK") << WayOut::ClickOk << true;
    QTest::newRow("Cancel") << WayOut::ClickCancel << false;
    QTest::newRow("Esc") << WayOut::Escape << false;
    QTest::newRow("close box") << WayOut::CloseBox << false;
}

void TstDialogs::confirmBoxIsTrueOnlyForOk()
{
    QFETCH(WayOut, way);
    QFETCH(bool, expected);
    const int result = m_driver.run(
        [&] {
            return int(
                confirmBox(m_desktop, QStringLiteral("Déposer 2 fichiers ?"), Kind::Confirmation));
        },
        [&](QDialog *dialog) { takeWayOut(dialog, way); });
    QVERIFY(!m_driver.dialogLeftOpen());
    QCOMPARE(bool(result), expected);
}

// Four Ok answers are queued, one for each routine, and every call is recorded with the kind and
// buttons it asked for.
void TstDialogs::routinesAskTheDesktop()
{
    ScriptedDesktop desktop;
    for (int i = 0; i < 4; ++i)
        desktop.setNextAnswer(Desktop::Button::Ok);

    infoBox(desktop, QStringLiteral("info"));
    QVERIFY(alertBox(desktop, QStringLiteral("alerte"), Kind::Warning));
    QVERIFY(confirmBox(desktop, QStringLiteral("confirme"), Kind::Confirmation));
    noticeBox(desktop, QStringLiteral("note"));
    QVERIFY(desktop.failures().isEmpty());

    const auto &calls = desktop.dialogs();
    QCOMPARE(calls.size(), 4);
    QCOMPARE(calls[0].text, QStringLiteral("info"));
    QCOMPARE(calls[0].kind, Kind::Information);
    QCOMPARE(calls[0].buttons, Desktop::Buttons(Desktop::Button::Ok));
    QCOMPARE(calls[0].defaultButton, Desktop::Button::Ok);
    QCOMPARE(calls[1].kind, Kind::Warning);
    QCOMPARE(calls[1].buttons, Desktop::Buttons(Desktop::Button::Ok));
    QCOMPARE(calls[2].kind, Kind::Confirmation);
    QCOMPARE(calls[2].buttons, Desktop::Buttons(Desktop::Button::Ok | Desktop::Button::Cancel));
    QCOMPARE(calls[2].requestedDefault, Desktop::Button::Ok);
    QCOMPARE(calls[3].kind, Kind::Plain);
    QCOMPARE(calls[3].buttons, Desktop::Buttons(Desktop::Button::Ok));

    // The same Cancel answer makes a confirmation false, while a warning's alert still returns
    // true, since Cancel is what its close box gives.
    desktop.setNextAnswer(Desktop::Button::Cancel);
    QVERIFY(!confirmBox(desktop, QStringLiteral("non"), Kind::Confirmation));
    desktop.setNextAnswer(Desktop::Button::Cancel); // the close box of a warning
    QVERIFY(alertBox(desktop, QStringLiteral("fermée"), Kind::Warning));
}

// With no answer queued, the scripted desktop returns what the real dialog's close box would: Ok
// when Ok is the only button, Cancel otherwise. This matches the close-box rows of
// messageDialogResults.
void TstDialogs::scriptedDialogWithoutAnswer_data()
{
    using Button = Desktop::Button;
    QTest::addColumn<Desktop::Buttons>("buttons");
    QTest::addColumn<Button>("expected");
    QTest::newRow("OK") << Desktop::Buttons(Button::Ok) << Button::Ok;
    QTest::newRow("OK+Cancel") << (Button::Ok | Button::Cancel) << Button::Cancel;
    QTest::newRow("Close") << Desktop::Buttons(Button::Close) << Button::Cancel;
}

void TstDialogs::scriptedDialogWithoutAnswer()
{
    QFETCH(Desktop::Buttons, buttons);
    QFETCH(Desktop::Button, expected);
    ScriptedDesktop desktop;
    QCOMPARE(messageDialog(desktop, QStringLiteral("sans réponse"), Kind::Warning, buttons),
             expected);
    // A dialog with no scripted answer counts as a failure that names its text. The call is still
    // recorded as unanswered, together with the result it gave.
    QCOMPARE(desktop.failures().size(), 1);
    QVERIFY(desktop.failures().first().contains(QStringLiteral("sans réponse")));
    QCOMPARE(desktop.dialogs().size(), 1);
    QVERIFY(!desktop.dialogs().first().answered);
    QCOMPARE(desktop.dialogs().first().result, expected);

    // A folder chooser with no queued folder returns an empty path and adds a second failure.
    QCOMPARE(desktop.chooseFolder(nullptr, QStringLiteral("/tmp")), QString());
    QCOMPARE(desktop.failures().size(), 2);
}

void TstDialogs::scriptedAnswersInOrder()
{
    ScriptedDesktop desktop;
    desktop.setNextAnswer(Desktop::Button::Close);
    desktop.setNextAnswer(Desktop::Button::Ok);
    desktop.setNextFolder(QStringLiteral("/srv/patients"));
    // Button answers and folders are counted together: 2 buttons and 1 folder make 3. Each is
    // taken in the order given, and the count falls to 0 after the three calls.
    QCOMPARE(desktop.pendingAnswers(), 3);
    const auto all = Desktop::Button::Ok | Desktop::Button::Cancel | Desktop::Button::Close;
    QCOMPARE(messageDialog(desktop, QStringLiteral("a"), Kind::Information, all),
             Desktop::Button::Close);
    QCOMPARE(messageDialog(desktop, QStringLiteral("b"), Kind::Information, all),
             Desktop::Button::Ok);
    QCOMPARE(desktop.chooseFolder(nullptr, QStringLiteral("/")), QStringLiteral("/srv/patients"));
    // The desktop records the folder that each chooser was opened at.
    QCOMPARE(desktop.chooserStarts(), QStringList{QStringLiteral("/")});
    QCOMPARE(desktop.pendingAnswers(), 0);
    QVERIFY(desktop.failures().isEmpty());
}

// Per these rows, a full stop is added after a letter (accented ones too), a digit or "/". Text
// ending in ")", ".", "!", "-" or a double quote stays as it is, and so does empty text.
void TstDialogs::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ends with )") << QStringLiteral("Index de liste hors limites (5)")
                                 << QStringLiteral("Index de liste hors limites (5)");
    QTest::newRow("ends with a letter")
        << QStringLiteral("Impossible d'écrire dans /opt/cabinet/PALVORIC.INI")
        << QStringLiteral("Impossible d'écrire dans /opt/cabinet/PALVORIC.INI.");
    QTest::newRow("ends with .") << QStringLiteral("Fin.") << QStringLiteral("Fin.");
    QTest::newRow("ends with !") << QStringLiteral("Vide !") << QStringLiteral("Vide !");
    QTest::newRow("ends with -") << QStringLiteral("a-") << QStringLiteral("a-");
    QTest::newRow("ends with /") << QStringLiteral("dossier /") << QStringLiteral("dossier /.");
    QTest::newRow("ends with a digit") << QStringLiteral("code 7") << QStringLiteral("code 7.");
    QTest::newRow("ends with \"") << QStringLiteral("fichier \"a\"")
                                  << QStringLiteral("fichier \"a\"");
    QTest::newRow("ends with é") << QStringLiteral("refusé") << QStringLiteral("refusé.");
    QTest::newRow("empty") << QString() << QString();
}

void TstDialogs::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, expected);
    // The leading :: calls the free function errorBoxText, not this slot of the same name.
    QCOMPARE(::errorBoxText(message), expected);
}

// On the scripted desktop, the error box is recorded apart from the dialogs, with the program
// title and a full stop added to the text.
void TstDialogs::standardErrorBoxOnScripted()
{
    ScriptedDesktop desktop;
    showErrorBox(desktop, QStringLiteral("Impossible d'insérer une ligne"));
    QCOMPARE(desktop.errorBoxes().size(), 1);
    QCOMPARE(desktop.errorBoxes().first().title, QStringLiteral("Palvoric"));
    QCOMPARE(desktop.errorBoxes().first().text, QStringLiteral("Impossible d'insérer une ligne."));
    QVERIFY(desktop.dialogs().isEmpty());
}

void TstDialogs::standardErrorBoxOnScreen()
{
    QString title;
    QString text;
    bool hasIcon = false;
    Qt::TextFormat format = Qt::AutoText;
    QStringList captions;
    m_driver.run(
        [&] {
            // The text holds markup, which must be shown as written and not as rich text.
            showErrorBox(m_desktop, QStringLiteral("Impossible d'écrire dans <b>/x</b>"));
            return 0;
        },
        [&](QDialog *dialog) {
            // The program's own dialog, as every other one.
            auto *box = qobject_cast<MessageDialogWindow *>(dialog);
            QVERIFY(box);
            title = box->windowTitle();
            const auto *label = box->findChild<QLabel *>(QStringLiteral("text"));
            QVERIFY(label);
            text = label->text();
            format = label->textFormat();
            hasIcon = box->hasIcon();
            for (auto *button : box->buttonsInOrder())
                captions.append(button->text());
            // Return leaves the dialog so that run can return.
            QTest::keyClick(dialog, Qt::Key_Return);
        });
    QVERIFY(m_driver.acted());
    QVERIFY(!m_driver.dialogLeftOpen());
    QCOMPARE(title, QStringLiteral("Palvoric"));
    // The text ends in ">", after which a full stop is added; the tags stay visible because the
    // label is set to plain text.
    QCOMPARE(text, QStringLiteral("Impossible d'écrire dans <b>/x</b>."));
    QCOMPARE(format, Qt::PlainText);
    QVERIFY(hasIcon);
    QCOMPARE(captions, QStringList{QStringLiteral("OK")});
}

// The rows cover a start folder that exists, accepted or cancelled, and a missing one, for which
// the chooser is expected to open at the root.
void TstDialogs::realFolderChooser_data()
{
    QTest::addColumn<bool>("startExists");
    QTest::addColumn<bool>("accept");
    QTest::newRow("existing folder, OK") << true << true;
    QTest::newRow("existing folder, Cancel") << true << false;
    QTest::newRow("missing folder opens at the root") << false << false;
}

void TstDialogs::realFolderChooser()
{
    QFETCH(bool, startExists);
    QFETCH(bool, accept);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // "absent" is never created inside the temporary folder.
    const QString start = startExists ? root.path() : root.filePath(QStringLiteral("absent"));

    QString shownAt;
    QString chosen;
    m_driver.run(
        [&] {
            chosen = m_desktop.chooseFolder(nullptr, start);
            return 0;
        },
        [&](QDialog *dialog) {
            auto *chooser = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(chooser);
            // cleanPath makes both sides of the comparison use the same spelling, so trailing
            // slashes or "." parts do not matter.
            shownAt = QDir::cleanPath(chooser->directory().absolutePath());
            if (accept)
                dialog->accept(); // OK on the folder shown
            else
                dialog->reject();
        });
    QVERIFY(m_driver.acted());
    QVERIFY(!m_driver.dialogLeftOpen());
    QCOMPARE(shownAt, startExists ? QDir::cleanPath(root.path()) : QDir::rootPath());
    // Accepting returns the folder shown, and cancelling returns an empty text.
    QCOMPARE(QDir::cleanPath(chosen), accept ? QDir::cleanPath(root.path()) : QString());
}

void TstDialogs::realClipboard()
{
    const QString name = QStringLiteral("DUPONT Éloïse 2019");
    // The text set through the desktop must be readable both through the desktop and directly from
    // the system clipboard.
    m_desktop.setClipboardText(name);
    QCOMPARE(m_desktop.clipboardText(), name);
    QCOMPARE(QGuiApplication::clipboard()->text(), name);
}

void TstDialogs::dialogsBelongToTheMainWindow_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("message dialog") << "message";
    QTest::newRow("standard error box") << "error";
}

// Another window active (the file browser the files came from): the dialog still opens
// over the main window, as its child, and not as a window of its own.
void TstDialogs::dialogsBelongToTheMainWindow()
{
    QFETCH(QString, dialog);
    MainWindow form(m_desktop, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget browser;
    browser.setWindowTitle(QStringLiteral("Fichiers"));
    browser.show();
    browser.activateWindow();
    // The other window must be active before the dialog opens, so that it could otherwise become
    // the dialog's owner.
    QVERIFY(QTest::qWaitForWindowActive(&browser));

    QWidget *parent = nullptr;
    QWindow *transientParent = nullptr;
    m_driver.run(
        [&] {
            // The help-nesting action opens a message dialog from within the window itself.
            if (dialog == u"message")
                form.ui().actionHelpNesting->trigger();
            else
                showErrorBox(m_desktop, QStringLiteral("Impossible d'insérer une ligne"));
            return 0;
        },
        [&](QDialog *shown) {
            parent = shown->parentWidget();
            // The dialog's window handle exists once it is shown. Its transient parent is what
            // ties the dialog to a window on the windowing system.
            transientParent = shown->windowHandle()->transientParent();
            takeWayOut(shown, WayOut::Enter);
        });
    QVERIFY(m_driver.acted());
    QVERIFY(!m_driver.dialogLeftOpen());
    // Both the widget parent and the windowing-system parent must be the main window, not the
    // active browser.
    QCOMPARE(parent, &form);
    QCOMPARE(transientParent, form.windowHandle());
}

QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
