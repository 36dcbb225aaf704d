#pragma once

#include <QCollator>
#include <QLocale>
#include <QStringList>

#include <memory>

namespace search {

// The collator that orders the result list: the given locale's, blind to letter case;
// French for the C locale, as the interface is French.
QCollator listCollator(const QLocale &locale);

// Sorts names into the list's order: the collation of listCollator(locale); names it
// holds equal (DUPONT and dupont) follow code-point order, so that the order is the same
// from one run to the next. Each name's key is computed once.
void sortNames(QStringList &names, const QLocale &locale);

// Puts names into the list's order as sortNames does, keying each one as it comes: a
// search keys the names it finds while the folder is still being read, and only sorts
// once it has been read to its end. Used from the thread that made it.
class NameSorter
{
public:
    explicit NameSorter(const QLocale &locale);
    ~NameSorter();
    NameSorter(const NameSorter &) = delete;
    NameSorter &operator=(const NameSorter &) = delete;

    void add(QString name);
    // The names added, in the list's order; the sorter is empty afterwards.
    QStringList take();

private:
    struct Keys;
    std::unique_ptr<Keys> m_keys;
};

// Builds, for the calling thread, the table sortNames uses for locale (a few thousand
// questions to the collator, about 26 ms), so that the first search does not wait for it.
void prepareSorting(const QLocale &locale);

} // namespace search
