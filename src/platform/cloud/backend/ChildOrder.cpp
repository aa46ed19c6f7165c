#include "platform/cloud/backend/ChildOrder.h"

#include <algorithm>
#include <limits>

namespace platform::cloud {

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
    const auto ia = integerKey(a);
    const auto ib = integerKey(b);
    if (ia && ib)
        return *ia < *ib;
    if (ia || ib)
        return bool(ia);
    return a.toUtf8() < b.toUtf8();
}

QStringList ChildOrder::sorted(QStringList keys)
{
    std::stable_sort(keys.begin(), keys.end(), &ChildOrder::less);
    return keys;
}

} // namespace platform::cloud
