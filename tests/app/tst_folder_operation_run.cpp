// An operation on the patient folders runs on a worker while the window stays live: the
// window's own timers run, the user can ask the operation to stop in every way the window
// offers, and an operation that no longer answers is left rather than waited for.
#include "app/folder_operation_run.h"
#include "errors/user_error.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A gate the test opens: the work waits at it (at most a minute, so that a broken test
// ends).
struct Gate
{
    std::atomic<bool> open{false};
    void wait() const
    {
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (!open.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
    }
};

// A work that reports its first quarter, then goes on, slowly, until it is told to stop.
void workUntilStopped(const transfer::MoveProgress &progress, std::atomic<bool> &stopped)
{
    const auto until = std::chrono::steady_clock::now() + 60s;
    if (!progress(500, 2000)) {
        stopped = true;
        return;
    }
    while (std::chrono::steady_clock::now() < until) {
        if (!progress(500, 2000)) {
            stopped = true;
            return;
        }
        std::this_thread::sleep_for(2ms);
    }
}

// Runs check on the window's thread every few milliseconds until it returns true.
void whileWaiting(QObject *context, std::function<bool()> check)
{
    auto *timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, check = std::move(check)] {
        if (check())
            timer->deleteLater();
    });
    timer->start(5);
}

} // namespace

class TstFolderOperationRun : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowStaysLive();
    void stopAsked_data();
    void stopAsked();
    void operationThatNeverAnswersIsLeft();
    void errorOfTheWorkReachesTheWindow();

private:
    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_field = nullptr;
};

void TstFolderOperationRun::init()
{
    m_window = std::make_unique<QWidget>();
    m_field = new QLineEdit(m_window.get());
    (new QVBoxLayout(m_window.get()))->addWidget(m_field);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_field->setFocus();
}

void TstFolderOperationRun::cleanup()
{
    m_window.reset();
}

// The work waits until a timer of the window's thread lets it go: it could not, were the
// window's thread waiting for the work.
void TstFolderOperationRun::windowStaysLive()
{
    Gate gate;
    QTimer::singleShot(100, m_window.get(), [&] { gate.open = true; });
    FolderOperationRun run(m_window.get(), QStringLiteral("Envoi de \"DUPONT Marie\""));
    QCOMPARE(run.exec([&](const transfer::MoveProgress &) { gate.wait(); }),
             FolderOperationRun::Outcome::Finished);
    QVERIFY(gate.open.load());
    QVERIFY(!run.stopRequested());
    QCOMPARE(run.dialog(), nullptr); // over before the progress window was due
}

void TstFolderOperationRun::stopAsked_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("showAfterMs");
    QTest::newRow("Cancel in the progress window") << "cancel" << 0;
    QTest::newRow("Esc in the window") << "escape" << 60000;
    QTest::newRow("Ctrl+Q in the window") << "quit" << 60000;
    QTest::newRow("the window's close box") << "close" << 60000;
}

// However asked, the work is told to stop at its next step and the window shows that it
// is stopping; the window itself stays open, and no key reaches its widgets meanwhile.
void TstFolderOperationRun::stopAsked()
{
    QFETCH(QString, how);
    QFETCH(int, showAfterMs);
    const QString label = QStringLiteral("Déplacement de \"P\"\nvers \"R\"");
    FolderOperationRun run(m_window.get(), label, showAfterMs);
    int shownValue = -1;
    QString shownLabel;
    bool asked = false;
    whileWaiting(this, [&] {
        if (!asked) {
            asked = true;
            if (how == u"cancel") {
                return false; // once the window is there
            } else if (how == u"escape") {
                QTest::keyClick(m_field, Qt::Key_A); // eaten
                QTest::keyClick(m_field, Qt::Key_Escape);
            } else if (how == u"quit") {
                QTest::keyClick(m_field, Qt::Key_Q, Qt::ControlModifier);
            } else {
                m_window->close();
            }
            return true;
        }
        QProgressDialog *dialog = run.dialog();
        if (!dialog || !dialog->isVisible() || dialog->value() != 250)
            return false;
        shownValue = dialog->value();
        shownLabel = dialog->labelText();
        const auto buttons = dialog->findChildren<QAbstractButton *>();
        if (buttons.isEmpty())
            return false;
        buttons.first()->click();
        return true;
    });
    std::atomic<bool> stopped{false};
    QCOMPARE(run.exec([&](const transfer::MoveProgress &progress) {
        workUntilStopped(progress, stopped);
    }),
             FolderOperationRun::Outcome::Finished);
    QVERIFY(stopped.load());
    QVERIFY(run.stopRequested());
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_field->text(), QString());
    if (how == u"cancel") {
        QCOMPARE(shownValue, 250);
        QCOMPARE(shownLabel, label);
    } else {
        QVERIFY(run.dialog());
        QCOMPARE(run.dialog()->windowModality(), Qt::WindowModal);
        QCOMPARE(run.dialog()->labelText(), label + QStringLiteral("\n\nArrêt en cours..."));
    }
}

// A work stuck in the file system (a server that stopped answering) ignores the stop: the
// window leaves it, and it is counted until it ends on its own.
void TstFolderOperationRun::operationThatNeverAnswersIsLeft()
{
    const int before = FolderOperationRun::workersLeftRunning();
    auto gate = std::make_shared<Gate>();
    {
        FolderOperationRun run(m_window.get(), QStringLiteral("Envoi de \"DUPONT Marie\""));
        QTimer::singleShot(10, m_window.get(), [&] { QTest::keyClick(m_field, Qt::Key_Escape); });
        QCOMPARE(run.exec([gate](const transfer::MoveProgress &) { gate->wait(); }),
                 FolderOperationRun::Outcome::Left);
    }
    QCOMPARE(FolderOperationRun::workersLeftRunning(), before + 1);
    gate->open = true;
    QTRY_COMPARE(FolderOperationRun::workersLeftRunning(), before);
}

void TstFolderOperationRun::errorOfTheWorkReachesTheWindow()
{
    FolderOperationRun run(m_window.get(), QStringLiteral("Ouverture de \"DUPONT Marie\""));
    QString said;
    try {
        run.exec([](const transfer::MoveProgress &) {
            throw palvoric::UserError(QStringLiteral("Impossible d'écrire dans /x"));
        });
    } catch (const palvoric::UserError &error) {
        said = error.message();
    }
    QCOMPARE(said, QStringLiteral("Impossible d'écrire dans /x"));
}

QTEST_MAIN(TstFolderOperationRun)

#include "tst_folder_operation_run.moc"
