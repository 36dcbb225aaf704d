/*
 * Gives the cause of a failed file operation as a sentence: the untrusted-link text for that
 * error, otherwise the system's own text.
 */
#include "store/file_error_cause.h"

#include "errors/system_error_text.h"
#include "files/trusted_links.h"

namespace store {

QString fileErrorCause(const QString &path, int error, const QString &systemText)
{
    // The path is used only for the untrusted-link error; any other error takes its wording from
    // systemText alone.
    return error == files::kUntrustedLinkError ? errors::untrustedLinkText(path)
                                               : errors::asSentence(systemText);
}

} // namespace store
