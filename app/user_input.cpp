/*
 * Classifies events for a window that waits on a task. isUserInputTo picks out the user's input
 * that is aimed at one window's widgets, and leaveKeyOf names the keys that end such a wait. Both
 * functions read only the event's type and, for keys, its key and modifiers. Neither consumes nor
 * changes the event.
 */
#include "app/user_input.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

// Only the listed types count. A plain pointer move, hover or DragLeave falls to the default and
// is not input here.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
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
        return true;
    default:
        return false;
    }
}

} // namespace

bool isUserInputTo(const QWidget *window, QObject *receiver, const QEvent *event)
{
    if (!isUserInput(event->type()))
        return false;
    // A receiver that is not a widget never counts, whatever the event, so a QWindow or a plain
    // object gives false.
    const auto *widget = qobject_cast<QWidget *>(receiver);
    return widget && widget->window() == window;
}

LeaveKey leaveKeyOf(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return LeaveKey::None;
    const auto *key = static_cast<const QKeyEvent *>(event);
    // Escape counts only with no modifier held, so Shift+Escape gives None.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
        return LeaveKey::Escape;
    // keyCombination compares the key and the full modifier set together, so Ctrl+Shift+Q does not
    // match.
    if (key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Q))
        return LeaveKey::CtrlQ;
    return LeaveKey::None;
}
