/*
 * Scripted test double for the Desktop interface. Dialog answers and chosen folders come from
 * queues the test fills, while tray, launch and clipboard calls only change recorded state, and
 * every call is logged for later checks. A dialog or chooser call that finds its queue empty does
 * not block: it records a failure text in m_failures and returns a dismiss value or an empty
 * folder. Launch reports reach their handler later, from the event loop.
 */
#include "tests/support/app/scripted_desktop.h"

#include "app/message_dialog.h"

#include <QTimer>

Desktop::Button ScriptedDesktop::messageDialog(const QString &text, DialogKind kind,
                                               Buttons buttons, Button defaultButton)
{
    // The fifth field is the default these buttons actually allow, as defaultButtonOf gives it;
    // the result starts as Cancel, and answered stays false until an answer is dequeued.
    DialogCall call{text,
                    kind,
                    buttons,
                    defaultButton,
                    defaultButtonOf(buttons, defaultButton),
                    Desktop::Button::Cancel,
                    false};
    if (m_answers.isEmpty()) {
        // With an empty queue, the answer is what dismissing the dialog gives for these buttons,
        // and the call is logged with answered still false.
        call.result = dismissResult(buttons);
        m_failures.append(QStringLiteral("dialog \"%1\" (%2) shown with no answer queued")
                              .arg(text, dialogKindTitle(kind)));
    } else {
        call.result = m_answers.dequeue();
        call.answered = true;
    }
    m_dialogs.append(call);
    return call.result;
}

void ScriptedDesktop::errorBox(const QString &title, const QString &text)
{
    m_errorBoxes.append({title, text});
}

bool ScriptedDesktop::sendTrayRecord(TrayCommand command, const TrayRecord &record)
{
    bool accepted = true;
    // Add is refused while an icon is present, though the icon stays marked present. Modify needs
    // an icon. Delete needs one, is refused while m_trayDeleteRefused is set, and on success also
    // clears the balloon.
    switch (command) {
    case TrayCommand::Add:
        accepted = !m_trayPresent;
        m_trayPresent = true;
        break;
    case TrayCommand::Modify:
        accepted = m_trayPresent;
        break;
    case TrayCommand::Delete:
        accepted = m_trayPresent && !m_trayDeleteRefused;
        if (accepted) {
            m_trayPresent = false;
            m_balloonShowing = false;
        }
        break;
    }
    // Only an accepted Add or Modify whose record asks for a balloon shows one, and that balloon
    // is logged as a notice.
    if (accepted && command != TrayCommand::Delete && record.balloon) {
        m_notices.append({record.balloonTitle, record.balloonText});
        m_balloonShowing = true;
    }
    m_traySends.append({command, record, accepted});
    return accepted;
}

void ScriptedDesktop::setTrayBalloonHiddenHandler(std::function<void()> handler)
{
    m_balloonHidden = std::move(handler);
}

// Simulates the balloon closing: it clears the flag, then calls the handler set through
// setTrayBalloonHiddenHandler, if one is set.
void ScriptedDesktop::hideBalloon()
{
    m_balloonShowing = false;
    if (m_balloonHidden)
        m_balloonHidden();
}

QString ScriptedDesktop::chooseFolder(QWidget *, const QString &startFolder)
{
    m_chooserStarts.append(startFolder);
    if (m_folders.isEmpty()) {
        m_failures.append(QStringLiteral("folder chooser at \"%1\" shown with no folder queued")
                              .arg(startFolder));
        return QString();
    }
    return m_folders.dequeue();
}

// The path is logged even when opening fails. The report is delivered from the event loop after a
// zero timeout, never inside this call, and carries m_launchReport as it was at this moment. Tying
// the timer to m_reportContext drops the report if that object is destroyed first.
bool ScriptedDesktop::open(QStringList &opened, const QString &path,
                           const platform::LaunchHandler &reported)
{
    opened.append(path);
    if (!m_openSucceeds)
        return false;
    if (reported)
        QTimer::singleShot(0, &m_reportContext, [this, reported, report = m_launchReport] {
            ++m_launchReportsDelivered;
            reported(report);
        });
    return true;
}

bool ScriptedDesktop::openFolder(const QString &path, const platform::LaunchHandler &reported)
{
    return open(m_openedFolders, path, reported);
}

bool ScriptedDesktop::openTextFile(const QString &path, const platform::LaunchHandler &reported)
{
    return open(m_openedTextFiles, path, reported);
}

void ScriptedDesktop::setClipboardText(const QString &text)
{
    m_clipboard = text;
    m_clipboardHistory.append(text);
}
