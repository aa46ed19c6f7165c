/*
 * Derives the statistics counters from service entries and checks the counters stored in the tree.
 * count() turns one entry into signed deltas on counter paths, per company, per year and month (in
 * total and per type) and per user. countEntries() applies count() to each entry that
 * ServiceEntryLayout finds under a path. recount() works inside one store transaction: it compares
 * EntryTally's expected totals with the counter rows under /Estadisticas and /Users, then either
 * writes the differing values and commits or rolls back.
 */
#include "platform/cloud/backend/ServiceCounters.h"

#include "platform/cloud/backend/EntryTally.h"
#include "platform/cloud/backend/ServiceEntryLayout.h"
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

QStringList keysOf(const QString &normalized)
{
    return normalized.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

const QString anual = QStringLiteral("/Estadisticas/Anual/");
const QString empresa = QStringLiteral("/Estadisticas/Empresa/");
const QString total = QStringLiteral("Total");
const QString tipo = QStringLiteral("Tipo");
const QString tipoSlash = QStringLiteral("Tipo/");
const QString users = QStringLiteral("/Users/");
const QString numServicios = QStringLiteral("/NumServicios/Anual/");

// True for the paths of the counter layout (any year key, the known months and types).
bool isCounterPath(const QString &path)
{
    // Example: "/Estadisticas/Anual/2023/Marzo/Tipo/Otro" splits into six keys with a known month
    // and type and passes; "/Estadisticas/Anual/2023/Marzo" has four keys whose last is not Total
    // and fails.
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
    // Three fields of one to nine digits each, split by ':'.
    int fields[3] = { 0, 0, 0 };
    // Reads "day:month:year"; for example "5:3:2023" fills the fields with 5, 3 and 2023 and
    // yields {2023, 3}.
    int field = 0, digits = 0;
    const char16_t *c = reinterpret_cast<const char16_t *>(fecha.utf16());
    for (const char16_t *end = c + fecha.size(); c != end; ++c) {
        if (*c == u':') {
            // An empty field, as in "5::2023", or a fourth field is rejected.
            if (digits == 0 || field == 2)
                return std::nullopt;
            ++field;
            digits = 0;
        } else if (*c >= u'0' && *c <= u'9' && digits < 9) {
            fields[field] = fields[field] * 10 + (*c - u'0');
            ++digits;
        } else {
            // Reached by any other character and by a tenth digit, so a field never exceeds
            // 999999999 and cannot overflow an int.
            return std::nullopt;
        }
    }
    // Fewer than three fields or a trailing colon, such as "5:3" or "5:3:", give no date.
    if (field != 2 || digits == 0)
        return std::nullopt;
    const int day = fields[0], month = fields[1], year = fields[2];
    // QDate::isValid also rejects impossible days such as "31:2:2023" and keeps the month within 1
    // to 12, which count() relies on to index monthNames().
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return YearMonth { year, month };
}

// sign is added to every counter the entries touch, so counting the same entries with 1 and later
// with -1 cancels out.
void ServiceCounters::countEntries(const QString &path, const QVariant &value, qint64 sign, Deltas *deltas)
{
    ServiceEntryLayout::forEachEntry(
        path, value, [sign, deltas](const QString &entryPath, const QVariant &entry) {
            count(entryPath, entry, sign, deltas);
        });
}

namespace {

void add(ServiceCounters::Deltas *deltas, const QString &base, const QString &key, qint64 sign)
{
    QString path;
    path.reserve(base.size() + key.size());
    path.append(base).append(key);
    // A path starts at 0 the first time it is touched and later adds accumulate, so two entries
    // dated in one month leave 2 on that month's Total.
    deltas->try_emplace(std::move(path), 0).first->second += sign;
}

} // namespace

void ServiceCounters::count(const QString &entryPath, const QVariant &entry, qint64 sign, Deltas *deltas)
{
    if (!TreeValue::isMap(entry))
        return;
    const QVariantMap e = entry.toMap();
    // The company is counted even when the entry has no usable date; the year, month, type and
    // user counters below need a string fecha that dateOf() accepts.
    add(deltas, empresa, ServiceEntryLayout::companyOf(entryPath), sign);
    const auto fecha = e.constFind(ServiceEntryLayout::fechaKey);
    if (fecha == e.cend() || fecha->typeId() != QMetaType::QString)
        return;
    const auto date = dateOf(fecha->toString());
    if (!date)
        return;
    const QString year = QString::number(date->year);
    const QString &month = monthNames().at(date->month - 1);
    QString yearBase;
    yearBase.reserve(anual.size() + 5);
    yearBase.append(anual).append(year).append(QLatin1Char('/'));
    QString monthBase;
    monthBase.reserve(yearBase.size() + month.size() + 1);
    monthBase.append(yearBase).append(month).append(QLatin1Char('/'));
    add(deltas, yearBase, total, sign);
    add(deltas, monthBase, total, sign);
    const auto tipos = e.constFind(ServiceEntryLayout::tipoKey);
    if (tipos != e.cend() && TreeValue::isMap(*tipos)) {
        // "Tipo/<type>" below the year and the month, for each type marked true.
        static const QStringList typePaths = [] {
            QStringList paths;
            for (const QString &t : typeKeys())
                paths.append(tipoSlash + t);
            return paths;
        }();
        const QVariantMap types = tipos->toMap();
        for (qsizetype i = 0; i < typePaths.size(); ++i) {
            const auto marked = types.constFind(typeKeys().at(i));
            // Only a real boolean true counts; a string "true" or a number does not.
            if (marked != types.cend() && marked->typeId() == QMetaType::Bool && marked->toBool()) {
                add(deltas, yearBase, typePaths.at(i), sign);
                add(deltas, monthBase, typePaths.at(i), sign);
            }
        }
    }
    const auto id = e.constFind(ServiceEntryLayout::idKey);
    if (id != e.cend() && id->typeId() == QMetaType::QString) {
        const QString uid = id->toString();
        // A user id that is not a valid tree key builds no user counter path at all.
        if (TreePath::isValidKey(uid)) {
            QString userBase;
            userBase.reserve(users.size() + uid.size() + numServicios.size() + year.size() + 1);
            // For example "/Users/abc/NumServicios/Anual/2023/", under which both Total and the
            // bare month name are counted.
            userBase.append(users).append(uid).append(numServicios).append(year).append(QLatin1Char('/'));
            add(deltas, userBase, total, sign);
            add(deltas, userBase, month, sign);
        }
    }
}

QString ServiceCounters::changeNodeOf(const QString &counterPath)
{
    if (counterPath.startsWith(anual)) {
        // Cut at the slash after the year: "/Estadisticas/Anual/2023/Marzo/Total" gives
        // "/Estadisticas/Anual/2023"; a path with nothing after the year is returned whole.
        const qsizetype slash = counterPath.indexOf(QLatin1Char('/'), anual.size());
        return slash < 0 ? counterPath : counterPath.left(slash);
    }
    if (counterPath.startsWith(users))
        return TreePath::parent(counterPath);
    return counterPath;
}

ServiceCounters::Recount ServiceCounters::recount(TreeStore &store, bool apply)
{
    Recount result;
    // Everything below runs in one transaction, so the reads see one state and the applied writes
    // land together or not at all.
    if (CloudError err = store.begin()) {
        result.error = err.message;
        return result;
    }
    QSqlQuery q(store.connection());
    q.setForwardOnly(true);
    // Every failure after begin() rolls back and reports only the error, with no differences.
    auto failed = [&](const QString &why) {
        store.rollback();
        result.differences.clear();
        result.error = why;
        return result;
    };

    // Every entry, counted in one pass over its rows.
    EntryTally::Result tally = EntryTally::run(store);
    if (!tally.error.isEmpty())
        return failed(tally.error);
    const Deltas &expected = tally.expected;
    result.entries = tally.entries;

    // What the counter areas hold now: every row, and the counters among them.
    std::set<QString> rows;
    std::map<QString, QVariant> stored;
    for (const QString &area : { QStringLiteral("/Estadisticas"), QStringLiteral("/Users") }) {
        const TreeRows::Range range = TreeRows::below(area);
        // The lower bound is inclusive, so the area's own row is read too and can count as a row
        // above its counters.
        q.prepare(QStringLiteral("SELECT path, kind, value FROM nodes WHERE path >= ? AND path < ?"));
        q.addBindValue(area);
        q.addBindValue(range.high);
        if (!q.exec())
            return failed(q.lastError().text());
        while (q.next()) {
            const QString path = q.value(0).toString();
            rows.insert(path);
            // Every row is remembered for the placement checks, but only counter-shaped paths are
            // compared.
            if (isCounterPath(path))
                stored.emplace(path, TreeRows::load(q.value(1).toInt(), q.value(2)));
        }
        q.finish();
    }
    // A counter is also wrong when a leaf sits above it (which hides it from every reader) or rows
    // lie below it: writing it again clears both.
    auto misplaced = [&](const QString &path) {
        // A row at any ancestor short of the root makes the counter misplaced.
        for (QString up = TreePath::parent(path); up != QLatin1String("/"); up = TreePath::parent(up)) {
            if (rows.count(up))
                return true;
        }
        const QString below = path + QLatin1Char('/');
        // The set is ordered, so the first path not less than "path/" is a descendant whenever any
        // descendant exists.
        const auto next = rows.lower_bound(below);
        return next != rows.end() && next->startsWith(below);
    };

    // The union catches both the missing counters that entries call for and the stored ones that
    // no entry supports.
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
        // Only the exact decimal text is equal: a stored "00" or a number-typed 2 differs from 2,
        // while a missing row matches an expected 0.
        const bool same = (have.typeId() == QMetaType::QString && have.toString() == QString::number(want))
            || (want == 0 && !have.isValid());
        // A counter that should be 0 and is absent is never treated as misplaced; any other
        // counter is rewritten when something sits above or below it.
        if (!same || ((want != 0 || have.isValid()) && misplaced(path)))
            result.differences.append({ path, have, want });
    }
    if (apply) {
        for (const Difference &d : std::as_const(result.differences)) {
            // Differences are written as decimal strings; the first failed write rolls back every
            // earlier one.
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
