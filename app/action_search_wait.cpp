#include "app/action_search_wait.h"

#include "app/user_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

ActionSearchWait::ActionSearchWait(QWidget *window, QWidget *searchField)
    : m_window(window), m_searchField(searchField)
{
    qApp->installEventFilter(this);
}

ActionSearchWait::~ActionSearchWait()
{
    qApp->removeEventFilter(this);
}

ActionSearchWait::Outcome ActionSearchWait::exec()
{
    if (!m_ended)
        m_loop.exec();
    return m_outcome;
}

void ActionSearchWait::end(Outcome outcome)
{
    if (m_ended)
        return;
    m_ended = true;
    m_outcome = outcome;
    m_loop.quit();
}

// A character, Backspace or Delete for the search box: the user changes the text, which
// starts the search of the new text and ends this wait.
bool ActionSearchWait::isTextTyping(QObject *receiver, QEvent *event) const
{
    if (receiver != m_searchField)
        return false;
    if (event->type() == QEvent::InputMethod || event->type() == QEvent::KeyRelease)
        return true;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return true;
    return !key->text().isEmpty() && key->text().front().isPrint();
}

bool ActionSearchWait::eventFilter(QObject *watched, QEvent *event)
{
    if (!isUserInputTo(m_window, watched, event))
        return false;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        if (const LeaveKey leave = leaveKeyOf(event); leave != LeaveKey::None) {
            // Accepted as an override: no shortcut of the window takes it.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                end(leave == LeaveKey::Escape ? Outcome::Left : Outcome::Quit);
            return true;
        }
        if (event->type() == QEvent::ShortcutOverride) {
            // Typing reaches the box; every other key is kept from the window's shortcuts.
            if (isTextTyping(watched, event))
                return false;
            event->accept();
            return true;
        }
    }
    if (isTextTyping(watched, event))
        return false;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)
        event->ignore(); // no drop is offered
    return true;
}
