/*
 * Takes the folder lock of a program file when constructed and keeps it for the object's lifetime;
 * if the lock cannot be had within the timeout, it throws palvoric::UserError, worded as refusal
 * asks.
 */
#include "store/program_files_change.h"

#include "errors/system_error_text.h"
#include "errors/user_error.h"
#include "store/ini_file.h"

namespace store {

ProgramFilesChange::ProgramFilesChange(const QString &path, LockRefusal refusal,
                                       std::chrono::milliseconds timeout)
    : m_lock(programFilesLockPath(path), timeout)
{
    // A held lock ends construction normally, and the lock is released when this object is
    // destroyed.
    if (m_lock.isHeld())
        return;
    if (refusal == LockRefusal::CannotWrite)
        throw palvoric::UserError(QStringLiteral("Impossible d'écrire dans %1").arg(path));
    // CannotCreate adds the lock's own system error as the sentence that gives the cause.
    throw palvoric::UserError(
        QStringLiteral("Impossible de créer le fichier \"%1\". %2")
            .arg(path, errors::asSentence(errors::systemErrorText(m_lock.error()))));
}

} // namespace store
