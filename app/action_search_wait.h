#pragma once

#include <QEventLoop>
#include <QObject>

class QWidget;

// Waits, inside the window's event loop, for the search an action started, so that the
// action's next step comes after it. Meanwhile the window paints and answers the close
// box, and the user may leave the wait: Esc leaves the search, Ctrl+Q leaves it and quits,
// and text typed in the search box starts a search of its own. No other key or click
// reaches the window before the wait ends. Other windows (a message box) work as usual.
class ActionSearchWait : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Finished,   // the search ended: finish() was called
        Left,       // Esc
        Quit,       // Ctrl+Q
        Superseded, // another search, or the window's close, ended the wait: stop()
    };

    ActionSearchWait(QWidget *window, QWidget *searchField);
    ~ActionSearchWait() override;

    Outcome exec();
    void finish() { end(Outcome::Finished); }
    void stop() { end(Outcome::Superseded); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void end(Outcome outcome);
    bool isTextTyping(QObject *receiver, QEvent *event) const;

    QWidget *m_window;
    QWidget *m_searchField;
    QEventLoop m_loop;
    Outcome m_outcome = Outcome::Superseded;
    bool m_ended = false;
};
