// TrayIcon1's state over the scripted desktop: what is sent to the desktop, and when.

#include "app/handler_guard.h"
#include "app/tray_notice.h"
#include "errors/user_error.h"
#include "platform/exe_identity.h"
#include "tests/support/app/scripted_desktop.h"

#include <QtTest>

using Command = Desktop::TrayCommand;

namespace {

// Balloon text shared by most tests; it is far below the 255-character text limit, so it reaches
// the desktop uncut and can be compared directly.
const QString kCopied = QStringLiteral("Copié");

// Reduces the desktop's log of tray sends to their commands, in send order, so that a whole
// sequence can be checked with one comparison.
QList<Command> commandsOf(const ScriptedDesktop &desktop)
{
    QList<Command> commands;
    for (const auto &send : desktop.traySends())
        commands.append(send.command);
    return commands;
}

// How many times the desktop received a balloon title other than the one it had.
int titleChanges(const ScriptedDesktop &desktop)
{
    // The count starts from an empty title, so the first send counts as a change as soon as it
    // carries a title; for example, sends titled A, A, B give 2.
    int changes = 0;
    QString known;
    for (const auto &send : desktop.traySends()) {
        if (send.record.balloonTitle != known)
            ++changes;
        known = send.record.balloonTitle;
    }
    return changes;
}

} // namespace

// Each test builds its own ScriptedDesktop and TrayNotice, so every log starts empty; the checks
// read traySends (each command, its record and whether it was accepted), notices (balloons shown)
// and errorBoxes.
class TstTrayNotice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void absentAtCreation();
    void firstCopySendsTheWholeNotice();
    void sameNameTwiceShowsTwiceSendsTitleOnce();
    void anotherNameSendsTheNewTitle();
    void textsAreCut_data();
    void textsAreCut();
    void cutNeverSplitsACharacter_data();
    void cutNeverSplitsACharacter();
    void focusInSearchBoxRemovesIconOnce();
    void refusedRemovalIsReportedAndIconCountsAbsent();
    void hiddenBalloonIsNotShownAgain();
    void removedIconTakesItsBalloon();
    void changesWhileAbsentSendNothing();
    void destroyedIconLeavesTheArea();

private:
    // The tip and error box title expected while the executable path set in initTestCase is in
    // force.
    QString m_title = QStringLiteral("Palvoric");
};

void TstTrayNotice::initTestCase()
{
    // Every test runs with this executable path; cleanupTestCase passes an empty path to undo it.
    platform::overrideExecutablePath(QStringLiteral("/opt/cabinet/PALVORIC.EXE"));
}

void TstTrayNotice::cleanupTestCase()
{
    platform::overrideExecutablePath(QString());
}

void TstTrayNotice::absentAtCreation()
{
    ScriptedDesktop desktop;
    TrayNotice notice(desktop);
    // Constructing the notice must not add an icon: no send at all reaches the desktop.
    QVERIFY(desktop.traySends().isEmpty());
}

void TstTrayNotice::firstCopySendsTheWholeNotice()
{
    ScriptedDesktop desktop;
    TrayNotice notice(desktop);
    notice.notify(QStringLiteral("DUPONT Marie 2019"), kCopied);

    QVERIFY(desktop.trayIconPresent());
    // The first notify takes four sends, an Add and then three Modifies; each carries the same tip
    // and a 10000 ms balloon timeout.
    QCOMPARE(commandsOf(desktop),
             (QList<Command>{Command::Add, Command::Modify, Command::Modify, Command::Modify}));
    for (const auto &send : desktop.traySends()) {
        QVERIFY(send.accepted);
        QCOMPARE(send.record.tip, m_title);
        QCOMPARE(send.record.balloonTimeoutMs, 10000);
    }
    // The balloon is asked for by the last send only, with the information icon.
    const auto &sends = desktop.traySends();
    QVERIFY(!sends[0].record.balloon);
    QVERIFY(!sends[2].record.balloon);
    QVERIFY(sends[3].record.balloon);
    QCOMPARE(sends[3].record.balloonIcon, TrayRecord::BalloonIcon::Information);
    // Exactly one balloon reaches the user, with the name as its title and the copy text as its
    // body.
    QCOMPARE(desktop.notices().size(), 1);
    QCOMPARE(desktop.notices().first().title, QStringLiteral("DUPONT Marie 2019"));
    QCOMPARE(desktop.notices().first().text, kCopied);
}

void TstTrayNotice::sameNameTwiceShowsTwiceSendsTitleOnce()
{
    ScriptedDesktop desktop;
    TrayNotice notice(desktop);
    const QString name = QStringLiteral("DUPONT Marie 2019");
    notice.notify(name, kCopied);
    desktop.hideBalloon();
    notice.notify(name, kCopied);

    QCOMPARE(desktop.notices().size(), 2);
    QCOMPARE(desktop.notices().last().title, name);
    // Four sends from the first copy plus one from the second make five; the title is the same in
    // all of them, so only the first send counts as a change.
    QCOMPARE(titleChanges(desktop), 1);
    // Second copy: present already, same title and text: only the balloon is sent.
    QCOMPARE(desktop.traySends().size(), 5);
    // The second copy finds the icon still present, so it sends a Modify and no Add.
    QCOMPARE(desktop.traySends().last().command, Command::Modify);
}

void TstTrayNotice::anotherNameSendsTheNewTitle()
{
    ScriptedDesktop desktop;
    TrayNotice notice(desktop);
    notice.notify(QStringLiteral("DUPONT Marie 2019"), kCopied);
    desktop.hideBalloon();
    notice.notify(QStringLiteral("MARTIN Paul"), kCopied);

    // Four sends for the first copy and two for the second make six; the first send carrying the
    // new name is the second title change.
    QCOMPARE(titleChanges(desktop), 2);
    QCOMPARE(desktop.traySends().size(), 6);
    QCOMPARE(desktop.notices().size(), 2);
    QCOMPARE(desktop.notices().last().title, QStringLiteral("MARTIN Paul"));
    QCOMPARE(desktop.notices().last().text, kCopied);
}

void TstTrayNotice::textsAreCut_data()
{
    // Titles keep at most 63 characters and texts at most 255; for example, lengths 64 and 256
    // come out as 63 and 255, and shorter inputs pass through whole.
    QTest::addColumn<int>("titleLength");
    QTest::addColumn<int>("textLength");
    QTest::addColumn<int>("shownTitle");
    QTest::addColumn<int>("shownText");
    QTest::newRow("short") << 10 << 5 << 10 << 5;
    QTest::newRow("at the limits") << 63 << 255 << 63 << 255;
    QTest::newRow("one over") << 64 << 256 << 63 << 255;
    QTest::newRow("long") << 300 << 1000 << 63 << 255;
}

void TstTrayNotice::textsAreCut()
{
    QFETCH(int, titleLength);
    QFETCH(int, textLength);
    QFETCH(int, shownTitle);
    QFETCH(int, shownText);

    QString title;
    // The title cycles through A to Z, so comparing it with title.left(n) checks which characters
    // were kept, not only how many.
    for (int i = 0; i < titleLength; ++i)
        title += QChar(u'A' + i % 26);
    const QString text(textLength, u'x');

    ScriptedDesktop desktop;
    TrayNotice notice(desktop);
    notice.notify(title, text);
    QCOMPARE(desktop.notices().size(), 1);
    QCOMPARE(desktop.notices().first().title, title.left(shownTitle));
    QCOMPARE(desktop.notices().first().text, text.left(shownText));

    // The same long name again is the same title: nothing new is sent for it.
    desktop.hideBalloon();
    notice.notify(title, text);
    // The cut title equals the one already sent, so the second notify adds no title change, even
    // for a name far longer than 63 characters.
    QCOMPARE(titleChanges(desktop), 1);
    QCOMPARE(desktop.notices().size(), 2);
}

void TstTrayNotice::cutNeverSplitsACharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    // U+1F600 lies outside the Basic Multilingual Plane, so it takes two UTF-16 units in a QString
    // and lengths here are counted in those units.
    const QString smile = QStringLiteral("\U0001F600");
    // With 62 a's the pair sits at units 62 and 63, so a cut at 63 would split it and the whole
    // pair is dropped; with 61 a's it fits within 63 and is kept.
    QTest::newRow("pair across the cut")
        << QString(62, u'a') + smile + QStringLiteral("b") << 63 << QString(62, u'a');
    QTest::newRow("pair before the cut")
        << QString(61, u'a') + smile + QStringLiteral("b") << 63 << QString(61, u'a') + smile;
    QTest::newRow("short") << smile << 63 << smile;
    // A length of 1 falls inside the pair, so nothing can be kept and the result is empty.
    QTest::newRow("nothing left") << smile << 1 << QString();
}

void TstTrayNotice::cutNeverSplitsACharacter()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(QString, expected);
    QCOMPARE(cutTrayText(text, length), expected);
}

void TstTrayNotice::focusInSearchBoxRemovesIconOnce()
{
    ScriptedDesktop desktop;
    TrayNotice notice(desktop);
    notice.notify(QStringLiteral("DUPONT Marie 2019"), kCopied);
    const auto sendsBefore = desktop.traySends().size();

    // runGuarded returns false when the call fails and an error box is shown instead (see the
    // refused-removal test); here the hide succeeds with one Delete.
    QVERIFY(runGuarded(desktop, [&] { notice.hide(); }));
    QVERIFY(!desktop.trayIconPresent());
    QCOMPARE(desktop.traySends().size(), sendsBefore + 1);
    QCOMPARE(desktop.traySends().last().command, Command::Delete);

    // Hiding an icon that is already absent sends nothing and shows no error box.
    QVERIFY(runGuarded(desktop, [&] { notice.hide(); }));
    QCOMPARE(desktop.traySends().size(), sendsBefore + 1);
    QVERIFY(desktop.errorBoxes().isEmpty());
}

void TstTrayNotice::refusedRemovalIsReportedAndIconCountsAbsent()
{
    ScriptedDesktop desktop;
    TrayNotice notice(desktop);
    notice.notify(QStringLiteral("DUPONT Marie 2019"), kCopied);
    // From here on, the scripted desktop refuses every Delete command.
    desktop.setTrayDeleteRefused(true);

    // The refusal comes out of hide as a UserError; the Delete was still sent, and the log records
    // it as not accepted.
    QVERIFY_THROWS_EXCEPTION(palvoric::UserError, notice.hide());
    QVERIFY(!desktop.traySends().last().accepted);

    // A second focus change finds it absent: nothing sent, nothing reported.
    const auto sends = desktop.traySends().size();
    // This call is made outside any exception check, so the test itself fails if it throws.
    notice.hide();
    QCOMPARE(desktop.traySends().size(), sends);

    // Through the guard the user sees the standard error box.
    ScriptedDesktop other;
    TrayNotice shown(other);
    shown.notify(QStringLiteral("x"), kCopied);
    other.setTrayDeleteRefused(true);
    QVERIFY(!runGuarded(other, [&] { shown.hide(); }));
    QCOMPARE(other.errorBoxes().size(), 1);
    QCOMPARE(other.errorBoxes().first().title, m_title);
    QCOMPARE(other.errorBoxes().first().text,
             QStringLiteral("Impossible de supprimer l'icône de notification de shell."));
}

void TstTrayNotice::hiddenBalloonIsNotShownAgain()
{
    ScriptedDesktop desktop;
    TrayNotice notice(desktop);
    notice.notify(QStringLiteral("DUPONT Marie 2019"), kCopied);
    // balloonShowing stays true after notify until hideBalloon is called or the icon is removed.
    QVERIFY(desktop.balloonShowing());
    desktop.hideBalloon();

    // Changing the title alone must not bring the balloon back.
    notice.setBalloonTitle(QStringLiteral("MARTIN Paul"));
    // On a present icon, setting the title sends one Modify with the balloon flag cleared, and no
    // new notice is counted.
    QCOMPARE(desktop.traySends().last().command, Command::Modify);
    QVERIFY(!desktop.traySends().last().record.balloon);
    QCOMPARE(desktop.notices().size(), 1);
}

void TstTrayNotice::removedIconTakesItsBalloon()
{
    ScriptedDesktop desktop;
    TrayNotice notice(desktop);
    notice.notify(QStringLiteral("DUPONT Marie 2019"), kCopied);
    notice.hide();
    QVERIFY(!desktop.balloonShowing());

    // Back at the next copy: added without a balloon, which comes with the last step.
    notice.notify(QStringLiteral("DUPONT Marie 2019"), kCopied);
    const auto &sends = desktop.traySends();
    // While the icon is absent nothing is sent, so the Add comes right after the Delete from hide
    // and is directly followed by the last send, which carries the balloon.
    QCOMPARE(sends[sends.size() - 2].command, Command::Add);
    QVERIFY(!sends[sends.size() - 2].record.balloon);
    QVERIFY(sends.last().record.balloon);
    QCOMPARE(desktop.notices().size(), 2);
}

void TstTrayNotice::changesWhileAbsentSendNothing()
{
    ScriptedDesktop desktop;
    TrayNotice notice(desktop);
    // With no icon present, these calls only change the values kept by the notice; as the next
    // check shows, none of them reaches the desktop.
    notice.setBalloonTitle(QStringLiteral("DUPONT"));
    notice.setBalloonHint(kCopied);
    notice.showBalloonHint();
    QVERIFY(desktop.traySends().isEmpty());

    // What was set is in the record the icon is added with; the balloon asked for while
    // absent is not.
    notice.show();
    QCOMPARE(desktop.traySends().size(), 1);
    QCOMPARE(desktop.traySends().first().record.balloonTitle, QStringLiteral("DUPONT"));
    QCOMPARE(desktop.traySends().first().record.balloonText, kCopied);
    QVERIFY(!desktop.traySends().first().record.balloon);
    // A second show on an icon that is already present sends no further Add.
    notice.show();
    QCOMPARE(desktop.traySends().size(), 1);
}

void TstTrayNotice::destroyedIconLeavesTheArea()
{
    ScriptedDesktop desktop;
    {
        // The inner scope ends the notice while the desktop lives on, so the Delete sent at its
        // destruction can still be inspected.
        TrayNotice notice(desktop);
        notice.notify(QStringLiteral("DUPONT Marie 2019"), kCopied);
    }
    QVERIFY(!desktop.trayIconPresent());
    QCOMPARE(desktop.traySends().last().command, Command::Delete);
    // A late report from the desktop reaches nobody.
    desktop.hideBalloon();

    ScriptedDesktop untouched;
    {
        // A notice destroyed without ever having been shown sends no Delete, because no icon was
        // ever added.
        TrayNotice notice(untouched);
    }
    QVERIFY(untouched.traySends().isEmpty());
}

QTEST_MAIN(TstTrayNotice)
#include "tst_tray_notice.moc"
