#pragma once

#include <QEvent>

class QObject;
class QWidget;

// Whether event is the user's input (a key, the mouse, a wheel, touch, a pen, a drag) to
// receiver, a widget of window: what a window keeps from its widgets while it waits for
// a task.
bool isUserInputTo(const QWidget *window, QObject *receiver, const QEvent *event);

// The keys that leave such a wait, on a key press or its shortcut override.
enum class LeaveKey { None, Escape, CtrlQ };
LeaveKey leaveKeyOf(const QEvent *event);
