// The guard every handler runs in: what the user is shown for each kind of error, the
// steps done before the failure stay done, and nothing reaches the event loop.

#include "app/handler_guard.h"
#include "errors/user_error.h"
#include "platform/exe_identity.h"
#include "tests/support/app/scripted_desktop.h"

#include <QTimer>
#include <QtTest>

#include <functional>
#include <stdexcept>

namespace {

// A desktop whose error box itself fails.
class FailingErrorBoxDesktop : public ScriptedDesktop
{
public:
    // Counts each call before throwing, so the test can prove that the guard tried the error box
    // once and did not try it again after it failed.
    void errorBox(const QString &, const QString &) override
    {
        ++attempts;
        throw std::runtime_error("no error box");
    }
    int attempts = 0;
};

// A thrown type unrelated to std::exception, so the guard must handle it in its catch-all branch
// rather than the standard-exception one.
struct NotAnException
{};

} // namespace

// Each slot builds its own ScriptedDesktop, so error boxes and dialogs recorded in one case never
// show up in another.
class TstHandlerGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void errorsReachTheErrorBox_data();
    void errorsReachTheErrorBox();
    void handlerWithoutErrorShowsNothing();
    void failingErrorBoxIsSwallowed();
    void eventLoopGoesOnAfterAnError();

private:
    // Compared with the title of every recorded error box.
    QString m_title = QStringLiteral("Palvoric");
};

void TstHandlerGuard::initTestCase()
{
    // Fixes the executable path for all the cases below, so nothing read from it during the cases
    // depends on where the test binary runs.
    platform::overrideExecutablePath(QStringLiteral("/opt/cabinet/PALVORIC.EXE"));
}

void TstHandlerGuard::cleanupTestCase()
{
    // Undoes the override set in initTestCase by passing an empty path.
    platform::overrideExecutablePath(QString());
}

void TstHandlerGuard::errorsReachTheErrorBox_data()
{
    // Each row pairs a callable that throws with the exact text the error box must show for it.
    QTest::addColumn<std::function<void()>>("raise");
    QTest::addColumn<QString>("shown");

    // A user error whose message ends in a letter gets a full stop added: "…PALVORIC.INI" is shown
    // as "…PALVORIC.INI.". The next row shows that a closing bracket gets none.
    QTest::newRow("user error, letter at the end") << std::function<void()>([] {
        throw palvoric::UserError(
            QStringLiteral("Impossible d'écrire dans /opt/cabinet/PALVORIC.INI"));
    }) << QStringLiteral("Impossible d'écrire dans /opt/cabinet/PALVORIC.INI.");
    QTest::newRow("user error, bracket at the end") << std::function<void()>([] {
        throw palvoric::UserError(QStringLiteral("Index de liste hors limites (3)"));
    }) << QStringLiteral("Index de liste hors limites (3)");
    // A standard exception is shown after the generic prefix, with its what() text and the same
    // closing full stop: "vector index" becomes "Erreur inattendue : vector index.".
    QTest::newRow("standard exception")
        << std::function<void()>([] { throw std::runtime_error("vector index"); })
        << QStringLiteral("Erreur inattendue : vector index.");
    // std::bad_alloc derives from std::exception, yet it must not get the generic row's text, so
    // the guard has to handle it before other standard exceptions.
    QTest::newRow("out of memory") << std::function<void()>([] { throw std::bad_alloc(); })
                                   << QStringLiteral("Mémoire insuffisante.");
    // Any thrown value that is not a std::exception, whether a class or an int, shows the bare
    // generic text with no detail.
    QTest::newRow("anything else") << std::function<void()>([] { throw NotAnException(); })
                                   << QStringLiteral("Erreur inattendue.");
    QTest::newRow("integer") << std::function<void()>([] { throw 42; })
                             << QStringLiteral("Erreur inattendue.");
}

void TstHandlerGuard::errorsReachTheErrorBox()
{
    QFETCH(std::function<void()>, raise);
    QFETCH(QString, shown);

    ScriptedDesktop desktop;
    QStringList steps;
    // The handler records one step before it raises and one after, so the checks below prove that
    // the guard stops the handler at the throw and keeps the step already done.
    const bool completed = runGuarded(desktop, [&] {
        steps.append(QStringLiteral("first"));
        raise();
        steps.append(QStringLiteral("second"));
    });
    // runGuarded reports false when the handler threw.
    QVERIFY(!completed);
    QCOMPARE(steps, QStringList{QStringLiteral("first")});
    QCOMPARE(desktop.errorBoxes().size(), 1);
    QCOMPARE(desktop.errorBoxes().first().title, m_title);
    QCOMPARE(desktop.errorBoxes().first().text, shown);
    // An error goes only to the error box and never opens an ordinary dialog.
    QVERIFY(desktop.dialogs().isEmpty());
}

void TstHandlerGuard::handlerWithoutErrorShowsNothing()
{
    ScriptedDesktop desktop;
    int runs = 0;
    // runGuarded returns true when the handler returns normally, and it runs the handler exactly
    // once.
    QVERIFY(runGuarded(desktop, [&] { ++runs; }));
    QCOMPARE(runs, 1);
    QVERIFY(desktop.errorBoxes().isEmpty());
}

void TstHandlerGuard::failingErrorBoxIsSwallowed()
{
    FailingErrorBoxDesktop desktop;
    bool escaped = false;
    bool completed = true;
    // The try block only catches what would escape runGuarded. The guard must also absorb the
    // exception thrown by its own error box.
    try {
        completed = runGuarded(desktop, [] { throw palvoric::UserError(QStringLiteral("x")); });
    } catch (...) {
        escaped = true;
    }
    QVERIFY(!escaped);
    QVERIFY(!completed);
    // One attempt: the guard does not call the box a second time after it fails.
    QCOMPARE(desktop.attempts, 1);
}

void TstHandlerGuard::eventLoopGoesOnAfterAnError()
{
    ScriptedDesktop desktop;
    // A zero-interval timer fires again and again from the event loop, so an exception let out by
    // the guard would reach the loop.
    QTimer source;
    source.setInterval(0);
    int calls = 0;
    connect(&source, &QTimer::timeout, this, [&] {
        runGuarded(desktop, [&] {
            ++calls;
            // Only the first call throws. Reaching three calls shows that the loop kept running
            // handlers after the error.
            if (calls == 1)
                throw palvoric::UserError(QStringLiteral("Impossible d'insérer une ligne"));
        });
        // Stopping at three keeps later timeouts from pushing calls past the value that
        // QTRY_COMPARE waits for.
        if (calls == 3)
            source.stop();
    });
    source.start();
    QTRY_COMPARE(calls, 3);
    // One box for the single throw, with the full stop added after the letter ending the message.
    QCOMPARE(desktop.errorBoxes().size(), 1);
    QCOMPARE(desktop.errorBoxes().first().text, QStringLiteral("Impossible d'insérer une ligne."));
}

QTEST_MAIN(TstHandlerGuard)
#include "tst_handler_guard.moc"
