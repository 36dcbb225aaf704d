#include "search/name_collation.h"

#include "search/latin_sort_keys.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <numeric>
#include <system_error>
#include <thread>
#include <vector>

namespace search {

namespace {

struct Collation
{
    explicit Collation(const QCollator &c) : collator(c), latin(c) {}
    QCollator collator;
    LatinSortKeys latin;
};

QLocale collationLocale(const QLocale &locale)
{
    return locale.language() == QLocale::C ? QLocale(QLocale::French, QLocale::France) : locale;
}

// Building the Latin table asks the collator a few thousand questions: once per locale
// and thread.
std::shared_ptr<const Collation> collationFor(const QLocale &locale)
{
    thread_local QHash<QString, std::shared_ptr<const Collation>> cache;
    const QLocale effective = collationLocale(locale);
    const QString name = effective.bcp47Name();
    auto found = cache.constFind(name);
    if (found == cache.constEnd())
        found = cache.insert(name, std::make_shared<const Collation>(listCollator(effective)));
    return *found;
}

// Code-point order; UTF-16 alone would put U+E000..U+FFFF after the supplementary planes.
int compareCodePoints(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        const auto rank = [](char16_t u) -> int {
            return u < 0xD800 ? u : u >= 0xE000 ? u - 0x800 : u + 0x2000;
        };
        return rank(x) < rank(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

struct LatinEntry
{
    std::uint64_t head;  // first 8 key bytes, big-endian, zero-padded
    std::uint64_t next;  // the 8 after them, the same way: names often share a beginning
    std::uint64_t third; // and the 8 after those: half the names of a large folder share
                         // their first 16 bytes with another, and the rest of the key
                         // lies elsewhere in memory
    const std::uint8_t *key;
    std::uint32_t length;
    int index;
};

std::uint64_t keyHead(const std::uint8_t *key, std::uint32_t length)
{
    if (length == 0)
        return 0;
    std::uint8_t bytes[8] = {};
    std::memcpy(bytes, key, std::min<std::uint32_t>(length, 8));
    std::uint64_t head;
    std::memcpy(&head, bytes, 8);
    return std::endian::native == std::endian::little ? __builtin_bswap64(head) : head;
}

// From this many names on, the sort is shared with a second thread: the thread costs a
// few tens of microseconds, sorting a hundred thousand names some milliseconds.
constexpr qsizetype kParallelFrom = 16 * 1024;
// From this many names on, they are first put in buckets by their keys' beginnings.
constexpr size_t kBucketsFrom = 4096;

// Whether a comes before b in the list, both of Latin letters: by key, then by code point.
bool latinBefore(const LatinEntry &a, const LatinEntry &b, const QStringList &names)
{
    if (a.head != b.head)
        return a.head < b.head;
    if (a.next != b.next)
        return a.next < b.next;
    if (a.third != b.third)
        return a.third < b.third;
    if (a.length > 24 && b.length > 24) {
        const std::uint32_t common = std::min(a.length, b.length) - 24;
        const int byBytes = std::memcmp(a.key + 24, b.key + 24, common);
        if (byBytes != 0)
            return byBytes < 0;
    }
    if (a.length != b.length)
        return a.length < b.length;
    return compareCodePoints(names[a.index], names[b.index]) < 0;
}

// Sorts entries by latinBefore; on two threads for many.
void sortLatin(std::vector<LatinEntry> &entries, const QStringList &names)
{
    const auto before = [&](const LatinEntry &a, const LatinEntry &b) {
        return latinBefore(a, b, names);
    };
    // Runs sortPart(0) here and sortPart(1) on a second thread, or here when no thread
    // can be had.
    const auto inTwo = [](const auto &sortPart) {
        std::thread helper;
        try {
            helper = std::thread([&] { sortPart(1); });
        } catch (const std::system_error &) {
            sortPart(1);
        }
        // Sorting throws nothing here: the comparison allocates nothing.
        sortPart(0);
        if (helper.joinable())
            helper.join();
    };
    const size_t count = entries.size();
    if (count < kBucketsFrom) {
        std::sort(entries.begin(), entries.end(), before);
        return;
    }
    // First by the key's first two bytes (a counting sort), then each such bucket by
    // itself: the buckets are in order already, each is small, and two threads can share
    // them out without merging.
    constexpr size_t kBuckets = 1 << 16;
    const auto bucketOf = [](const LatinEntry &entry) {
        return size_t(entry.head >> 48);
    };
    std::vector<std::uint32_t> starts(kBuckets + 1, 0);
    for (const LatinEntry &entry : entries)
        ++starts[bucketOf(entry) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<LatinEntry> bucketed(count);
    {
        std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
        for (const LatinEntry &entry : entries)
            bucketed[next[bucketOf(entry)]++] = entry;
    }
    const auto sortBuckets = [&](size_t first, size_t end) {
        for (size_t bucket = first; bucket < end; ++bucket) {
            if (starts[bucket + 1] - starts[bucket] > 1)
                std::sort(bucketed.begin() + starts[bucket], bucketed.begin() + starts[bucket + 1],
                          before);
        }
    };
    // The bucket where half the entries are reached.
    const size_t middle =
        size_t(std::upper_bound(starts.begin(), starts.end(), std::uint32_t(count / 2)) -
               starts.begin() - 1);
    const size_t balance = std::max<size_t>(starts[middle], count - starts[middle]);
    if (qsizetype(count) < kParallelFrom) {
        sortBuckets(0, kBuckets);
    } else if (balance <= count * 3 / 4) {
        inTwo(
            [&](int part) { part == 0 ? sortBuckets(0, middle) : sortBuckets(middle, kBuckets); });
    } else {
        // Names that mostly begin alike (a folder of one family): two halves, merged.
        entries = std::move(bucketed);
        const auto half = entries.begin() + std::ptrdiff_t(count / 2);
        inTwo([&](int part) {
            part == 0 ? std::sort(entries.begin(), half, before)
                      : std::sort(half, entries.end(), before);
        });
        std::vector<LatinEntry> merged(count);
        std::merge(entries.begin(), half, half, entries.end(), merged.begin(), before);
        entries = std::move(merged);
        return;
    }
    entries = std::move(bucketed);
}

} // namespace

QCollator listCollator(const QLocale &locale)
{
    QCollator collator(collationLocale(locale));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

void prepareSorting(const QLocale &locale)
{
    (void)collationFor(locale);
}

struct NameSorter::Keys
{
    std::shared_ptr<const Collation> collation;
    QStringList names;
    // The names of Latin letters: their keys, one after the other, and where each starts.
    std::vector<std::uint8_t> arena;
    std::vector<std::uint32_t> keyStarts;
    std::vector<int> latin;
    std::vector<int> others; // the other names, sorted by the collator's own keys
};

NameSorter::NameSorter(const QLocale &locale) : m_keys(std::make_unique<Keys>())
{
    m_keys->collation = collationFor(locale);
}

NameSorter::~NameSorter() = default;

void NameSorter::add(QString name)
{
    Keys &k = *m_keys;
    const int index = int(k.names.size());
    const size_t start = k.arena.size();
    if (k.collation->latin.isUsable() && k.collation->latin.appendKey(name, k.arena)) {
        k.keyStarts.push_back(std::uint32_t(start));
        k.latin.push_back(index);
    } else {
        k.others.push_back(index);
    }
    k.names.append(std::move(name));
}

QStringList NameSorter::take()
{
    Keys &k = *m_keys;
    const QStringList &input = k.names;
    const qsizetype count = input.size();
    const Collation &collation = *k.collation;

    // Names of Latin letters by the table's keys; the arena no longer moves.
    std::vector<LatinEntry> latin(k.latin.size());
    for (size_t i = 0; i < latin.size(); ++i) {
        const std::uint32_t start = k.keyStarts[i];
        const std::uint32_t end =
            i + 1 < latin.size() ? k.keyStarts[i + 1] : std::uint32_t(k.arena.size());
        LatinEntry &entry = latin[i];
        entry.key = k.arena.data() + start;
        entry.length = end - start;
        entry.index = k.latin[i];
        entry.head = keyHead(entry.key, entry.length);
        entry.next = entry.length > 8 ? keyHead(entry.key + 8, entry.length - 8) : 0;
        entry.third = entry.length > 16 ? keyHead(entry.key + 16, entry.length - 16) : 0;
    }
    sortLatin(latin, input);

    // The others by the collator's own keys.
    const std::vector<int> &others = k.others;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(others.size());
    for (int index : others)
        keys.push_back(collation.collator.sortKey(input[index]));
    std::vector<int> byKey(others.size());
    for (size_t i = 0; i < byKey.size(); ++i)
        byKey[i] = int(i);
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) {
        const int order = keys[a].compare(keys[b]);
        if (order != 0)
            return order < 0;
        return compareCodePoints(input[others[a]], input[others[b]]) < 0;
    });

    // One order out of the two, through the collator itself.
    const auto before = [&](int a, int b) {
        const int order = collation.collator.compare(input[a], input[b]);
        return order != 0 ? order < 0 : compareCodePoints(input[a], input[b]) < 0;
    };
    std::vector<int> order;
    order.reserve(size_t(count));
    auto next = latin.cbegin();
    const bool fewOthers = others.size() * std::bit_width(latin.size()) * 2 < latin.size();
    for (int key : byKey) {
        const int other = others[key];
        const auto stop =
            fewOthers
                ? std::partition_point(next, latin.cend(),
                                       [&](const LatinEntry &e) { return !before(other, e.index); })
                : std::find_if(next, latin.cend(),
                               [&](const LatinEntry &e) { return before(other, e.index); });
        for (; next != stop; ++next)
            order.push_back(next->index);
        order.push_back(other);
    }
    for (; next != latin.cend(); ++next)
        order.push_back(next->index);

    QStringList sorted;
    sorted.reserve(count);
    for (int index : order)
        sorted.append(std::move(k.names[index]));
    const std::shared_ptr<const Collation> kept = std::move(k.collation);
    *m_keys = Keys();
    m_keys->collation = kept;
    return sorted;
}

void sortNames(QStringList &names, const QLocale &locale)
{
    if (names.size() < 2)
        return;
    NameSorter sorter(locale);
    for (QString &name : names)
        sorter.add(std::move(name));
    names = sorter.take();
}

} // namespace search
