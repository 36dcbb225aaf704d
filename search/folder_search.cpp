/*
 * Turns a typed text into a wildcard pattern and matcher, reads the start folder through a
 * FolderEnumeration and sorts the matches with sortedMatches, and builds the French captions of
 * the result panel. The first findEntries packs its plain values into a SearchRequest and hands it
 * to the second.
 */
#include "search/folder_search.h"

#include "search/folder_enumeration.h"
#include "search/folder_listing.h"
#include "search/name_collation.h"
#include "search/wildcard_matcher.h"

namespace search {

QString searchPattern(const QString &text, SearchMode mode)
{
    if (mode == SearchMode::BeginsWith)
        return text + u'*';
    return u'*' + text + u'*';
}

QString entryPath(const QString &startFolder, const QString &line)
{
    // "/home/" or "/home" with line "a" both give "/home/a".
    if (startFolder.endsWith(u'/'))
        return startFolder + line;
    return startFolder + u'/' + line;
}

QStringList findEntries(const QString &startFolder, const QString &text, SearchMode mode,
                        const QLocale &locale, const std::atomic<bool> *cancelled)
{
    // ignoreAccents and joinsReading keep their defaults, false.
    SearchRequest request;
    request.startFolder = startFolder;
    request.text = text;
    request.mode = mode;
    request.locale = locale;
    return findEntries(request, cancelled);
}

search::WildcardMatcher searchMatcher(const SearchRequest &request)
{
    return search::WildcardMatcher(searchPattern(request.text, request.mode),
                                   request.ignoreAccents ? search::WildcardMatcher::Accents::Ignored
                                                         : search::WildcardMatcher::Accents::Kept);
}

QStringList findEntries(const SearchRequest &request, const std::atomic<bool> *cancelled)
{
    // An empty line yields the folder with a trailing "/": "/home" becomes "/home/".
    FolderEnumeration enumeration(entryPath(request.startFolder, QString()));
    // sortedMatches takes a reference, so without cancelled it gets this flag, which is never set.
    const std::atomic<bool> notCancelled = false;
    QStringList names = sortedMatches(enumeration, request, cancelled ? *cancelled : notCancelled);
    // Checked again after the sort, so a cancellation that comes during the last read still gives
    // no names.
    if (cancelled && cancelled->load())
        return {};
    return names;
}

QString countCaption(qsizetype count, const QString &text, SearchMode mode)
{
    const QString format = mode == SearchMode::BeginsWith
                               ? u"%1 dossier(s) trouvé(s) commençant par \"%2\""_qs
                               : u"%1 dossier(s) trouvé(s) contenants \"%2\""_qs;
    // One pass, so that a "%1" typed in the text stays as typed.
    return format.arg(QString::number(count), text);
}

QString runningCaption(const QString &text)
{
    return u"Recherche de \"%1\"..."_qs.arg(text);
}

QString silentFolderCaption(const QString &text)
{
    return u"Le dossier de départ ne répond pas : recherche de \"%1\" en attente..."_qs.arg(text);
}

QString unansweredFolderCaption(const QString &text)
{
    return u"Le dossier de départ n'a pas répondu : la liste de \"%1\" est peut-être incomplète"_qs
        .arg(text);
}

QString abandonedCaption(const QString &text)
{
    return u"Recherche de \"%1\" interrompue : la liste n'est peut-être plus à jour"_qs.arg(text);
}

bool searchTextLongEnough(const QString &text)
{
    // size() counts UTF-16 code units, so one character outside the BMP, a surrogate pair, already
    // counts as two.
    return text.size() >= 2;
}

} // namespace search
