/*
 * Reads, merges and writes the search box's history file. loadHistory records what it read in
 * HistoryFileState; saveHistory, while holding the folder lock, reads the file again, takes the
 * entries missing from state.loaded as this window's additions and merges them over the file's
 * current lines before writing it in one replacement. Entries are compared with only a to z folded
 * to capitals, so accented letters must match exactly.
 */
#include "store/search_history.h"

#include "errors/user_error.h"
#include "files/atomic_file.h"
#include "files/file_contents.h"
#include "store/file_error_cause.h"
#include "store/ini_file.h"
#include "store/program_files_change.h"
#include "store/stored_names.h"
#include "text/line_escape.h"
#include "text/text_lines.h"

namespace store {

namespace {

// With more than kLongest entries, kKeptWhenLonger remain: 21 entries become 19, while 20 stay 20.
constexpr qsizetype kLongest = 20;
constexpr qsizetype kKeptWhenLonger = 19;

// Only a to z are folded, so "é" and "É" differ; lengths are compared first, in UTF-16 units.
bool sameAsciiFolded(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'a' && x <= u'z')
            x -= u'a' - u'A';
        if (y >= u'a' && y <= u'z')
            y -= u'a' - u'A';
        if (x != y)
            return false;
    }
    return true;
}

bool holds(const QStringList &history, const QString &text)
{
    return std::any_of(history.cbegin(), history.cend(),
                       [&](const QString &entry) { return sameAsciiFolded(entry, text); });
}

} // namespace

QString historyFilePath(const QString &exeFolder)
{
    return exeFolder + kHistoryFileName;
}

bool addToHistory(QStringList &history, const QString &text, const QString &boxText)
{
    // When text and boxText are both empty, an empty entry is inserted unless one is already
    // there.
    const QString entry = text.isEmpty() ? boxText : text;
    if (holds(history, entry))
        return false;
    history.prepend(entry);
    return true;
}

QStringList decodeHistory(QByteArrayView bytes, text::TextEncoding *encoding)
{
    text::DecodedText decoded = text::decodeText(bytes);
    if (encoding)
        *encoding = decoded.encoding;
    QString &text = decoded.text;
    // The text is cut at its first NUL after decoding; NULs inside entries survive only as escape
    // sequences.
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    QStringList entries;
    for (const QString &line : text::splitTextLines(text))
        entries.append(text::unescapeLine(line));
    return entries;
}

QByteArray encodeHistory(const QStringList &entries, text::TextEncoding found)
{
    QString text;
    for (const QString &entry : entries) {
        text += text::escapeLine(entry);
        // Every entry, the last one included, ends with a break, which decodeHistory reads back as
        // no extra entry.
        text += QStringLiteral("\r\n");
    }
    return text::encodeText(text, text::ansiRewriteEncoding(found));
}

void loadHistory(const QString &path, QStringList &entries, HistoryFileState &state)
{
    entries.clear();
    state = HistoryFileState();
    QByteArray bytes;
    QString cause;
    int error = 0;
    switch (files::readFileContentsSettled(path, &bytes, &cause, &error)) {
    case files::ReadStatus::Missing:
        return;
    case files::ReadStatus::Failed:
        // entries stays cleared, so the window starts empty while state marks the file as
        // unreadable.
        state.unreadable = true;
        throw palvoric::UserError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\". %2")
                                      .arg(path, fileErrorCause(path, error, cause)));
    case files::ReadStatus::Ok:
        break;
    }
    entries = decodeHistory(bytes, &state.encoding);
    // The entries as read are kept, so that saveHistory can tell the window's own additions from
    // them.
    state.loaded = entries;
}

void trimHistory(QStringList &entries)
{
    if (entries.size() > kLongest)
        entries.resize(kKeptWhenLonger);
}

QStringList mergeHistory(const QStringList &additions, const QStringList &onDisk)
{
    QStringList merged;
    for (const QString &entry : additions) {
        // An addition is dropped when it is already merged or on disk: additions ["B","a"] over
        // ["A","c"] give ["B","A","c"].
        if (!holds(merged, entry) && !holds(onDisk, entry))
            merged.append(entry);
    }
    // The file's lines are the user's or another workstation's: kept as they are, the
    // repeated and the empty ones included.
    merged += onDisk;
    trimHistory(merged);
    return merged;
}

void saveHistory(const QString &path, const QStringList &entries, const HistoryFileState &state)
{
    // The lock covers both the reread and the write, until the function returns.
    const ProgramFilesChange change(path, LockRefusal::CannotCreate);
    QStringList written = entries;
    // The load's encoding counts only when the file is gone or unreadable; a successful reread
    // replaces it with the file's own.
    text::TextEncoding encoding = state.encoding;
    QByteArray bytes;
    switch (files::readFileContents(path, &bytes)) {
    case files::ReadStatus::Ok: {
        QStringList additions;
        // Additions keep the window's order, most recent first.
        for (const QString &entry : entries) {
            if (!holds(state.loaded, entry))
                additions.append(entry);
        }
        written = mergeHistory(additions, decodeHistory(bytes, &encoding));
        break;
    }
    case files::ReadStatus::Missing:
    // Without a readable file, the window's entries are written as they stand, unmerged and
    // untrimmed.
    case files::ReadStatus::Failed:
        break;
    }
    QString cause;
    int error = 0;
    if (!files::writeFileAtomically(path, encodeHistory(written, encoding), &cause, &error))
        throw palvoric::UserError(QStringLiteral("Impossible de créer le fichier \"%1\". %2")
                                      .arg(path, fileErrorCause(path, error, cause)));
}

} // namespace store
