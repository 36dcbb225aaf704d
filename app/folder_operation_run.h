#pragma once

#include "transfer/folder_move.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QProgressDialog;
class QPushButton;
class QWidget;

// Runs an operation on the patient folders (a trash, a nesting, a dropped file, the check
// before an opening) on a thread of its own, and waits for it inside the window's event
// loop: the window keeps painting, and no key or click reaches it meanwhile. Once the
// operation has run a moment, a progress window names it; its Cancel button, Esc, Ctrl+Q
// or the window's close box ask the operation to stop at its next step, which the
// operation's own rules make safe (a move removes its partial copy, the original stays
// whole). An operation that has not come back kLeftAfterCancel after that (a file server
// that no longer answers) is left: the window goes on, and the worker ends on its own.
class FolderOperationRun : public QObject
{
    Q_OBJECT
public:
    // The work is told how far it is; the function returns false once it is to stop.
    using Work = std::function<void(const transfer::MoveProgress &progress)>;
    enum class Outcome {
        Finished, // the work returned (perhaps early, when asked to stop)
        Left,     // asked to stop, it did not come back: it runs on by itself
    };
    static constexpr std::chrono::milliseconds kLeftAfterCancel{3000};

    FolderOperationRun(QWidget *window, const QString &label, int showAfterMs = 500);
    ~FolderOperationRun() override;
    FolderOperationRun(const FolderOperationRun &) = delete;
    FolderOperationRun &operator=(const FolderOperationRun &) = delete;

    // Runs work on the worker and returns once it has finished or been left. An exception
    // the work raised is raised here.
    Outcome exec(Work work);
    // The progress window, once shown; nullptr before.
    QProgressDialog *dialog() const { return m_dialog; }
    // Whether the user asked the operation to stop.
    bool stopRequested() const;

    // Workers still busy with an operation the window left.
    static int workersLeftRunning();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct State;

    void tick();
    void showDialog();
    void requestStop();

    QWidget *m_window;
    QString m_label;
    int m_showAfterMs;
    std::shared_ptr<State> m_state;
    QProgressDialog *m_dialog = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QElapsedTimer m_running;
    QElapsedTimer m_sinceStop;
    bool m_inTick = false;
    class QEventLoop *m_loop = nullptr;
};

// What the window says once it has left an operation that no longer answered.
QString leftOperationText();
