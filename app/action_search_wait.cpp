#include "app/action_search_wait.h"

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
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
        break;
    default:
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != m_window)
        return false;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
        const bool quit = key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Q);
        if (escape || quit) {
            // Accepted as an override: no shortcut of the window takes it.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                end(escape ? Outcome::Left : Outcome::Quit);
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
