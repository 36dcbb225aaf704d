/*
 * Runs a work function on its own thread while a local event loop keeps the window painting.
 * Worker and window share a State: the worker stores its progress in atomics and, under the mutex,
 * its end and its error. A 15 ms tick reads these, shows the progress window after the delay, and
 * quits the loop once the work has finished or a stop has gone unanswered too long. Meanwhile an
 * application-wide event filter keeps input from the window and turns leave keys and the close box
 * into stop requests.
 */
#include "app/folder_operation_run.h"

#include "app/user_input.h"
#include "platform/exe_identity.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// The progress bar's range once a total is known: done 3 of a total of 7 gives 3 * 1000 / 7 = 428.
constexpr int kSteps = 1000;
// How often the window looks at the worker: often enough that a quick operation seems
// instant, rarely enough to cost nothing.
constexpr int kTickMs = 15;

// Detached workers still running, read when the program ends.
std::atomic<int> workersLeft{0};

} // namespace

// Shared with the worker, which may outlive the window's wait.
struct FolderOperationRun::State
{
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> stop{false};
    std::mutex mutex; // guards what follows
    // finished and left are read and set only under the mutex; together they decide who counts a
    // left worker down.
    bool finished = false;
    bool left = false;
    std::exception_ptr error;
};

FolderOperationRun::FolderOperationRun(QWidget *window, const QString &label, int showAfterMs)
    : m_window(window), m_label(label), m_showAfterMs(showAfterMs),
      m_state(std::make_shared<State>())
{}

FolderOperationRun::~FolderOperationRun()
{
    delete m_dialog;
}

int FolderOperationRun::workersLeftRunning()
{
    return workersLeft.load();
}

bool FolderOperationRun::stopRequested() const
{
    return m_state->stop.load();
}

FolderOperationRun::Outcome FolderOperationRun::exec(Work work)
{
    const std::shared_ptr<State> state = m_state;
    // The lambda holds its own copy of the shared state, so a detached worker never touches this
    // object.
    std::thread worker([state, work = std::move(work)] {
        const transfer::MoveProgress progress = [state](qint64 done, qint64 total) {
            state->done.store(done);
            state->total.store(total);
            // Returning false asks the work to stop at its next step.
            return !state->stop.load();
        };
        std::exception_ptr error;
        try {
            work(progress);
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(state->mutex);
        state->finished = true;
        state->error = error;
        // Only a worker the window already left was counted, so only such a worker counts itself
        // down.
        if (state->left)
            workersLeft.fetch_sub(1);
    });

    QEventLoop loop;
    m_loop = &loop;
    QTimer ticker;
    ticker.setInterval(kTickMs);
    connect(&ticker, &QTimer::timeout, this, &FolderOperationRun::tick);
    m_running.start();
    qApp->installEventFilter(this);
    ticker.start();
    loop.exec();
    ticker.stop();
    qApp->removeEventFilter(this);
    m_loop = nullptr;
    if (m_dialog)
        m_dialog->hide();

    // Under the mutex, either the worker has finished and is joined, or it will see left when it
    // ends and decrement the count itself. No worker is missed or counted twice.
    std::unique_lock lock(state->mutex);
    if (!state->finished) {
        state->left = true;
        workersLeft.fetch_add(1); // counted down by the worker when it ends
        lock.unlock();
        worker.detach();
        return Outcome::Left;
    }
    const std::exception_ptr error = state->error;
    lock.unlock();
    worker.join();
    // The work's exception reaches the caller on the window's thread, after the join.
    if (error)
        std::rethrow_exception(error);
    return Outcome::Finished;
}

void FolderOperationRun::tick()
{
    // A window-modal progress window lets events through in setValue: no tick inside one.
    if (m_inTick)
        return;
    m_inTick = true;
    const auto cleared = qScopeGuard([this] { m_inTick = false; });
    {
        const std::lock_guard lock(m_state->mutex);
        if (m_state->finished) {
            m_loop->quit();
            return;
        }
    }
    // A stop unanswered for kLeftAfterCancel, 3000 ms, ends the wait even though the worker runs
    // on.
    if (m_state->stop.load() && m_sinceStop.hasExpired(kLeftAfterCancel.count())) {
        m_loop->quit();
        return;
    }
    if (!m_dialog && m_running.hasExpired(m_showAfterMs))
        showDialog();
    if (!m_dialog)
        return;
    const qint64 total = m_state->total.load();
    // Until a total arrives, the dialog keeps its 0..0 range, which shows as a busy indicator.
    if (total > 0) {
        if (m_dialog->maximum() != kSteps)
            m_dialog->setRange(0, kSteps);
        m_dialog->setValue(
            int(qBound(qint64(0), m_state->done.load() * kSteps / total, qint64(kSteps))));
    }
}

void FolderOperationRun::showDialog()
{
    m_dialog = new QProgressDialog(m_label, QString(), 0, 0, m_window);
    m_cancelButton = new QPushButton(QStringLiteral("Annuler"), m_dialog);
    m_dialog->setCancelButton(m_cancelButton);
    m_dialog->setWindowTitle(platform::programTitle());
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
    // Cancel asks the work to stop; the window stays until it has.
    disconnect(m_dialog, &QProgressDialog::canceled, m_dialog, &QProgressDialog::cancel);
    connect(m_dialog, &QProgressDialog::canceled, this, &FolderOperationRun::requestStop);
    // A stop asked before the dialog existed gets its label and disabled button now.
    if (m_state->stop.load())
        requestStop();
    m_dialog->show();
}

void FolderOperationRun::requestStop()
{
    if (!m_state->stop.exchange(true))
        m_sinceStop.start();
    // A stop asked before the delay shows the dialog at once. showDialog then calls back here,
    // where the label is set.
    if (!m_dialog) {
        showDialog();
        return;
    }
    m_dialog->setLabelText(m_label + QStringLiteral("\n\nArrêt en cours..."));
    m_cancelButton->setEnabled(false); // asked once: nothing more to press
}

bool FolderOperationRun::eventFilter(QObject *watched, QEvent *event)
{
    // The close box does not close the window while the work runs; it becomes a stop request
    // instead.
    if (watched == m_window && event->type() == QEvent::Close) {
        event->ignore();
        requestStop();
        return true;
    }
    if (!isUserInputTo(m_window, watched, event))
        return false;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        event->accept(); // no shortcut of the window takes it
        if (event->type() == QEvent::KeyPress && leaveKeyOf(event) != LeaveKey::None)
            requestStop();
    } else if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
               event->type() == QEvent::Drop) {
        event->ignore(); // no drop is offered meanwhile
    }
    return true;
}

QString leftOperationText()
{
    return QStringLiteral("Le dossier ne répond pas : la fenêtre n'attend plus l'opération, "
                          "qui s'arrêtera d'elle-même sans rien perdre. La liste n'est peut-être "
                          "plus à jour.");
}
