#include "platform/cloud/backend/ChildOrder.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace platform::cloud {

namespace {

// UTF-16 code units compare in code-point order, and so in the byte order of the UTF-8 text, once
// the units from U+E000 up are moved below the surrogates (a pair stands for U+10000 and above).
inline char16_t codePointRank(char16_t c)
{
    if (c >= 0xE000)
        return char16_t(c - 0x800);
    if (c >= 0xD800)
        return char16_t(c + 0x2000);
    return c;
}

// The byte order of the UTF-8 texts of a and b, without encoding either.
bool utf8Less(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t *pa = a.utf16();
    const char16_t *pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] != pb[i])
            return codePointRank(pa[i]) < codePointRank(pb[i]);
    }
    return a.size() < b.size();
}

// A key with its integer value worked out once, for sorting.
struct SortKey
{
    std::optional<qint32> integer;
    const QString *key;
};

bool sortKeyLess(const SortKey &a, const SortKey &b)
{
    if (a.integer && b.integer)
        return *a.integer < *b.integer;
    if (a.integer || b.integer)
        return bool(a.integer);
    return utf8Less(*a.key, *b.key);
}

} // namespace

std::optional<qint32> ChildOrder::integerKey(const QString &key)
{
    qsizetype i = 0;
    const bool negative = key.startsWith(QLatin1Char('-'));
    if (negative)
        i = 1;
    const qsizetype digits = key.size() - i;
    // Canonical only: no sign but "-", no leading zero, no "-0", at most 10 digits.
    if (digits < 1 || digits > 10)
        return std::nullopt;
    if (key.at(i) == QLatin1Char('0') && (digits > 1 || negative))
        return std::nullopt;
    qint64 v = 0;
    for (; i < key.size(); ++i) {
        const char16_t c = key.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c - u'0');
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(v);
}

bool ChildOrder::less(const QString &a, const QString &b)
{
    return sortKeyLess({ integerKey(a), &a }, { integerKey(b), &b });
}

QStringList ChildOrder::sorted(QStringList keys)
{
    // Each key's integer value is worked out once; lists read from the store come in order already
    // (or nearly: only integer keys move), so an ordered list is answered after one pass.
    std::vector<SortKey> order;
    order.reserve(size_t(keys.size()));
    for (const QString &key : std::as_const(keys))
        order.push_back({ integerKey(key), &key });
    if (std::is_sorted(order.begin(), order.end(), sortKeyLess))
        return keys;
    std::stable_sort(order.begin(), order.end(), sortKeyLess);
    QStringList out;
    out.reserve(keys.size());
    for (const SortKey &k : order)
        out.append(*k.key);
    return out;
}

} // namespace platform::cloud
