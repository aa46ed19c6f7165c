#include "platform/cloud/backend/ServiceEntryLayout.h"

#include "platform/cloud/backend/TreePath.h"
#include "platform/cloud/backend/TreeValue.h"

#include <QVariantMap>

namespace platform::cloud {

namespace {

// The number of keys of an entry's path, and the fixed keys by depth.
constexpr int entryDepth = 6;

QString fixedKeyAt(int depth)
{
    switch (depth) {
    case 0:
        return QStringLiteral("Servicio");
    case 2:
        return QStringLiteral("Equipos");
    case 4:
        return QStringLiteral("Servicios");
    default:
        return {};
    }
}

// How a normalized path lies against the layout, read in one pass without splitting it: its
// number of keys (counted up to one past an entry), whether they fit the layout's fixed keys, and
// where the entry's own path ends when the path reaches that deep.
struct Layout
{
    int keys = 0;
    bool fits = true;
    qsizetype entryEnd = -1;
};

Layout layoutOf(const QString &path)
{
    Layout l;
    const QStringView view(path);
    for (qsizetype pos = 1; pos < view.size() && l.keys <= entryDepth && l.fits;) {
        qsizetype slash = view.indexOf(QLatin1Char('/'), pos);
        if (slash < 0)
            slash = view.size();
        const QString fixed = fixedKeyAt(l.keys);
        if (!fixed.isEmpty() && view.mid(pos, slash - pos) != fixed)
            l.fits = false;
        if (++l.keys == entryDepth)
            l.entryEnd = slash;
        pos = slash + 1;
    }
    return l;
}

} // namespace

bool ServiceEntryLayout::holdsEntries(const QString &path)
{
    const Layout l = layoutOf(path);
    return l.fits && l.keys <= entryDepth;
}

std::optional<QString> ServiceEntryLayout::entryContaining(const QString &path)
{
    const Layout l = layoutOf(path);
    if (!l.fits || l.keys <= entryDepth)
        return std::nullopt;
    return path.left(l.entryEnd);
}

void ServiceEntryLayout::forEachEntry(const QString &path, const QVariant &value,
    const std::function<void(const QString &entryPath, const QVariant &entry)> &fn)
{
    const int depth = int(path.count(QLatin1Char('/'))) - (path == QLatin1String("/") ? 1 : 0);
    if (depth == entryDepth) {
        fn(path, value);
        return;
    }
    if (!TreeValue::isMap(value))
        return;
    const QVariantMap map = value.toMap();
    const QString fixed = fixedKeyAt(depth);
    if (!fixed.isEmpty()) {
        const auto it = map.constFind(fixed);
        if (it != map.cend())
            forEachEntry(TreePath::append(path, fixed), *it, fn);
        return;
    }
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        forEachEntry(TreePath::append(path, it.key()), it.value(), fn);
}

QString ServiceEntryLayout::companyOf(const QString &entryPath)
{
    // The key after "/Servicio/".
    const qsizetype from = entryPath.indexOf(QLatin1Char('/'), 1) + 1;
    const qsizetype to = entryPath.indexOf(QLatin1Char('/'), from);
    return entryPath.mid(from, to < 0 ? -1 : to - from);
}

QString ServiceEntryLayout::text(const QVariant &entry, const QString &key)
{
    if (!TreeValue::isMap(entry))
        return {};
    const QVariant v = entry.toMap().value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

bool ServiceEntryLayout::sameSheet(const QVariant &a, const QVariant &b)
{
    const QString pdfA = text(a, pdfKey);
    const QString pdfB = text(b, pdfKey);
    if (!pdfA.isEmpty() && !pdfB.isEmpty())
        return pdfA == pdfB;
    return text(a, fechaKey) == text(b, fechaKey) && text(a, horaKey) == text(b, horaKey);
}

} // namespace platform::cloud
