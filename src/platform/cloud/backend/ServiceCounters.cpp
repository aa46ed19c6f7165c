#include "platform/cloud/backend/ServiceCounters.h"

#include "platform/cloud/backend/TreePath.h"
#include "platform/cloud/backend/TreeRows.h"
#include "platform/cloud/backend/TreeStore.h"
#include "platform/cloud/backend/TreeValue.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <set>

namespace platform::cloud {

namespace {

// Where entries lie: /Servicio/<company>/Equipos/<serial>/Servicios/<folio>; the fixed keys by depth.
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

bool fitsEntryLayout(const QStringList &keys, int depth)
{
    for (int i = 0; i < depth && i < keys.size(); ++i) {
        const QString fixed = fixedKeyAt(i);
        if (!fixed.isEmpty() && keys.at(i) != fixed)
            return false;
    }
    return true;
}

QStringList keysOf(const QString &normalized)
{
    return normalized.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool digitsOnly(const QString &text)
{
    if (text.isEmpty() || text.size() > 9)
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

const QString anual = QStringLiteral("/Estadisticas/Anual/");
const QString empresa = QStringLiteral("/Estadisticas/Empresa/");
const QString total = QStringLiteral("Total");
const QString tipo = QStringLiteral("Tipo");

// True for the paths of the counter layout (any year key, the known months and types).
bool isCounterPath(const QString &path)
{
    const QStringList k = keysOf(path);
    const auto &months = ServiceCounters::monthNames();
    const auto &types = ServiceCounters::typeKeys();
    if (k.size() >= 3 && k.at(0) == QLatin1String("Estadisticas")) {
        if (k.at(1) == QLatin1String("Empresa"))
            return k.size() == 3;
        if (k.at(1) != QLatin1String("Anual") || k.size() < 4)
            return false;
        // Anual/<year>/Total | Anual/<year>/Tipo/<t> | Anual/<year>/<m>/Total | Anual/<year>/<m>/Tipo/<t>
        if (k.size() == 4)
            return k.at(3) == total;
        if (k.size() == 5)
            return (k.at(3) == tipo && types.contains(k.at(4)))
                || (months.contains(k.at(3)) && k.at(4) == total);
        return k.size() == 6 && months.contains(k.at(3)) && k.at(4) == tipo && types.contains(k.at(5));
    }
    // Users/<id>/NumServicios/Anual/<year>/(Total | <m>)
    return k.size() == 6 && k.at(0) == QLatin1String("Users") && k.at(2) == QLatin1String("NumServicios")
        && k.at(3) == QLatin1String("Anual") && (k.at(5) == total || months.contains(k.at(5)));
}

} // namespace

const QStringList &ServiceCounters::monthNames()
{
    // The statistics pages read the same twelve names: capital initial, no accents.
    static const QStringList names { QStringLiteral("Enero"), QStringLiteral("Febrero"),
        QStringLiteral("Marzo"), QStringLiteral("Abril"), QStringLiteral("Mayo"), QStringLiteral("Junio"),
        QStringLiteral("Julio"), QStringLiteral("Agosto"), QStringLiteral("Septiembre"),
        QStringLiteral("Octubre"), QStringLiteral("Noviembre"), QStringLiteral("Diciembre") };
    return names;
}

const QStringList &ServiceCounters::typeKeys()
{
    static const QStringList keys { QStringLiteral("Preventivo"), QStringLiteral("Correctivo"),
        QStringLiteral("Diagnistico"), QStringLiteral("Otro") };
    return keys;
}

std::optional<ServiceCounters::YearMonth> ServiceCounters::dateOf(const QString &fecha)
{
    const QStringList parts = fecha.split(QLatin1Char(':'));
    if (parts.size() != 3 || !std::all_of(parts.cbegin(), parts.cend(), digitsOnly))
        return std::nullopt;
    const int day = parts.at(0).toInt(), month = parts.at(1).toInt(), year = parts.at(2).toInt();
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return YearMonth { year, month };
}

bool ServiceCounters::holdsEntries(const QString &path)
{
    const QStringList keys = keysOf(path);
    return keys.size() <= entryDepth && fitsEntryLayout(keys, int(keys.size()));
}

std::optional<QString> ServiceCounters::entryContaining(const QString &path)
{
    const QStringList keys = keysOf(path);
    if (keys.size() <= entryDepth || !fitsEntryLayout(keys, entryDepth))
        return std::nullopt;
    return TreePath::join(keys.mid(0, entryDepth));
}

void ServiceCounters::forEachEntry(const QString &path, const QVariant &value,
    const std::function<void(const QString &, const QVariant &)> &fn)
{
    const int depth = int(keysOf(path).size());
    if (depth == entryDepth) {
        fn(path, value);
        return;
    }
    if (!TreeValue::isMap(value))
        return;
    const QVariantMap map = value.toMap();
    const QString fixed = fixedKeyAt(depth);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (fixed.isEmpty() || it.key() == fixed)
            forEachEntry(TreePath::append(path, it.key()), it.value(), fn);
    }
}

void ServiceCounters::count(const QString &entryPath, const QVariant &entry, qint64 sign, Deltas *deltas)
{
    if (!TreeValue::isMap(entry))
        return;
    const QVariantMap e = entry.toMap();
    (*deltas)[empresa + keysOf(entryPath).value(1)] += sign;
    const QVariant fecha = e.value(QStringLiteral("Fecha"));
    const auto date = fecha.typeId() == QMetaType::QString ? dateOf(fecha.toString()) : std::nullopt;
    if (!date)
        return;
    const QString year = QString::number(date->year);
    const QString month = monthNames().at(date->month - 1);
    const QString yearBase = anual + year + QLatin1Char('/');
    const QString monthBase = yearBase + month + QLatin1Char('/');
    (*deltas)[yearBase + total] += sign;
    (*deltas)[monthBase + total] += sign;
    const QVariantMap types = e.value(tipo).toMap();
    for (const QString &t : typeKeys()) {
        const QVariant marked = types.value(t);
        if (marked.typeId() == QMetaType::Bool && marked.toBool()) {
            (*deltas)[yearBase + tipo + QLatin1Char('/') + t] += sign;
            (*deltas)[monthBase + tipo + QLatin1Char('/') + t] += sign;
        }
    }
    const QVariant id = e.value(QStringLiteral("ID"));
    if (id.typeId() == QMetaType::QString && TreePath::isValidKey(id.toString())) {
        const QString userBase = QStringLiteral("/Users/%1/NumServicios/Anual/%2/").arg(id.toString(), year);
        (*deltas)[userBase + total] += sign;
        (*deltas)[userBase + month] += sign;
    }
}

ServiceCounters::Recount ServiceCounters::recount(TreeStore &store, bool apply)
{
    Recount result;
    if (CloudError err = store.begin()) {
        result.error = err.message;
        return result;
    }
    QSqlQuery q(store.connection());
    q.setForwardOnly(true);
    auto failed = [&](const QString &why) {
        store.rollback();
        result.differences.clear();
        result.error = why;
        return result;
    };

    // Every entry, streamed in path order: an entry's rows are contiguous.
    Deltas expected;
    const TreeRows::Range servicio = TreeRows::below(QStringLiteral("/Servicio"));
    q.prepare(
        QStringLiteral("SELECT path, kind, value FROM nodes WHERE path > ? AND path < ? ORDER BY path"));
    q.addBindValue(servicio.low);
    q.addBindValue(servicio.high);
    if (!q.exec())
        return failed(q.lastError().text());
    QString current;
    std::optional<TreeRows::Builder> builder;
    auto flush = [&] {
        if (builder) {
            count(current, builder->take(), 1, &expected);
            ++result.entries;
        }
        builder.reset();
    };
    while (q.next()) {
        const QString path = q.value(0).toString();
        const auto entry = entryContaining(path);
        if (!entry)
            continue;
        if (*entry != current) {
            flush();
            current = *entry;
            builder.emplace(current);
        }
        builder->add(path, TreeRows::load(q.value(1).toInt(), q.value(2)));
    }
    flush();
    q.finish();

    // What the counter areas hold now: every row, and the counters among them.
    std::set<QString> rows;
    std::map<QString, QVariant> stored;
    for (const QString &area : { QStringLiteral("/Estadisticas"), QStringLiteral("/Users") }) {
        const TreeRows::Range range = TreeRows::below(area);
        q.prepare(QStringLiteral("SELECT path, kind, value FROM nodes WHERE path >= ? AND path < ?"));
        q.addBindValue(area);
        q.addBindValue(range.high);
        if (!q.exec())
            return failed(q.lastError().text());
        while (q.next()) {
            const QString path = q.value(0).toString();
            rows.insert(path);
            if (isCounterPath(path))
                stored.emplace(path, TreeRows::load(q.value(1).toInt(), q.value(2)));
        }
        q.finish();
    }
    // A counter is also wrong when a leaf sits above it (which hides it from every reader) or rows
    // lie below it: writing it again clears both.
    auto misplaced = [&](const QString &path) {
        for (QString up = TreePath::parent(path); up != QLatin1String("/"); up = TreePath::parent(up)) {
            if (rows.count(up))
                return true;
        }
        const QString below = path + QLatin1Char('/');
        const auto next = rows.lower_bound(below);
        return next != rows.end() && next->startsWith(below);
    };

    std::set<QString> paths;
    for (const auto &[path, n] : expected)
        paths.insert(path);
    for (const auto &[path, v] : stored)
        paths.insert(path);
    for (const QString &path : paths) {
        const auto e = expected.find(path);
        const qint64 want = e == expected.end() ? 0 : e->second;
        const auto s = stored.find(path);
        const QVariant have = s == stored.end() ? QVariant() : s->second;
        const bool same = (have.typeId() == QMetaType::QString && have.toString() == QString::number(want))
            || (want == 0 && !have.isValid());
        if (!same || ((want != 0 || have.isValid()) && misplaced(path)))
            result.differences.append({ path, have, want });
    }
    if (apply) {
        for (const Difference &d : std::as_const(result.differences)) {
            if (CloudError err = store.set(d.path, QString::number(d.expected)))
                return failed(err.message);
        }
        if (CloudError err = store.commit()) {
            result.differences.clear();
            result.error = err.message;
        }
    } else {
        store.rollback();
    }
    return result;
}

} // namespace platform::cloud
