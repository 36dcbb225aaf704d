/*
 * Turns the outcome of moving a folder to the trash into a three-way result and a French message
 * for the window. recycleFolder calls transfer::moveToTrash once and maps its status to Recycled,
 * Missing or Refused; for a refusal, refusalReason builds a reason from the errno, and
 * recycleFailureMessage later words the result with the folder's name.
 */
#include "folderops/recycle_folder.h"

#include "errors/system_error_text.h"
#include "transfer/trash.h"

#include <cerrno>

namespace folderops {

namespace {

// The errno means different things by status: for NoTrash it tells why the disk has no usable
// trash, otherwise it is the error of the move itself.
QString refusalReason(const transfer::TrashOutcome &trashed)
{
    using Status = transfer::TrashOutcome::Status;
    if (trashed.status == Status::NoTrash) {
        switch (trashed.error) {
        case EROFS:
            return errors::systemErrorText(EROFS);
        case EACCES:
        case EPERM:
            return QStringLiteral("aucune corbeille ne peut être créée sur son disque (accès "
                                  "refusé)");
        default:
            return QStringLiteral("aucune corbeille n'est utilisable sur son disque");
        }
    }
    // Only Failed reaches here; errno values not singled out fall back to the system's own text.
    switch (trashed.error) {
    case EINVAL:
        return QStringLiteral("la corbeille se trouve à l'intérieur de ce dossier");
    case EBUSY:
        return QStringLiteral("un disque y est monté");
    case EEXIST:
        return QStringLiteral("la corbeille contient déjà trop d'éléments de ce nom");
    default:
        return errors::systemErrorText(trashed.error);
    }
}

} // namespace

RecycleResult recycleFolder(const QString &path)
{
    using Status = transfer::TrashOutcome::Status;
    const transfer::TrashOutcome trashed = transfer::moveToTrash(path);
    RecycleResult result;
    switch (trashed.status) {
    case Status::Trashed:
        result.outcome = RecycleResult::Outcome::Recycled;
        break;
    case Status::NotFound:
        result.outcome = RecycleResult::Outcome::Missing;
        break;
    case Status::NoTrash:
    case Status::Failed:
        result.outcome = RecycleResult::Outcome::Refused;
        result.reason = refusalReason(trashed);
        break;
    }
    return result;
}

// For example, a Refused result with reason "un disque y est monté" gives "…mis à la corbeille :
// un disque y est monté. Il n'a pas été supprimé".
QString recycleFailureMessage(const RecycleResult &result, const QString &folderName)
{
    switch (result.outcome) {
    case RecycleResult::Outcome::Recycled:
        return QString();
    case RecycleResult::Outcome::Missing:
        return QStringLiteral("Le dossier \"%1\" n'existe plus").arg(folderName);
    case RecycleResult::Outcome::Refused:
        // Refused leaves the switch for the message below.
        break;
    }
    return QStringLiteral("Le dossier \"%1\" n'a pas pu être mis à la corbeille : %2. Il n'a pas "
                          "été supprimé")
        .arg(folderName, result.reason);
}

} // namespace folderops
