#pragma once

#include "files/program_files_lock.h"

#include <QString>

#include <chrono>

// Every change of one of the program's files (settings, history, logs) is made under the
// lock of the folder that holds it (files/program_files_lock.h): another workstation's
// change between the read and the replacement would otherwise be lost.
namespace store {

// What the user is told when the lock cannot be had.
enum class LockRefusal {
    CannotWrite,  // "Impossible d'écrire dans <path>"
    CannotCreate, // "Impossible de créer le fichier "<path>". <why the lock was refused>"
};

// Holds the lock of the folder that holds path for its lifetime: one change of the file,
// or a whole sequence of them (nested holders of one thread share it). When the lock
// cannot be had within timeout, raises palvoric::UserError as refusal says.
class ProgramFilesChange
{
public:
    explicit ProgramFilesChange(
        const QString &path, LockRefusal refusal = LockRefusal::CannotWrite,
        std::chrono::milliseconds timeout = files::ProgramFilesLock::kDefaultTimeout);

private:
    files::ProgramFilesLock m_lock;
};

} // namespace store
