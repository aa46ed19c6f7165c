/*
 * Recomputes the counters that service entries move by scanning every row between "/Servicio/" and
 * "/Servicio0" in path order. placeOf finds the entry a row belongs to and its company key; since
 * rows sharing a prefix are contiguous in path order, each entry's rows arrive together, so Tally
 * gathers them with row() and endEntry() closes the entry when the entry path changes and once
 * after the loop. Entries are counted per company, dated entries per year and per year-month with
 * their types, and per technician by "ID". finish() turns the tallies into nonzero counter deltas,
 * and runs only when the scan ended without an error.
 */
#include "platform/cloud/backend/EntryTally.h"

#include "platform/cloud/backend/SqlStatement.h"
#include "platform/cloud/backend/TreePath.h"
#include "platform/cloud/backend/TreeRows.h"
#include "platform/cloud/backend/TreeStore.h"

#include <QDate>

#include <sqlite3.h>

#include <array>
#include <cstring>
#include <map>
#include <string_view>
#include <unordered_map>

namespace platform::cloud {

namespace {

using Bytes = std::string_view;

// The trailing slash keeps paths such as "/ServicioX" out.
constexpr Bytes servicio = "/Servicio/";
constexpr Bytes equipos = "Equipos";
constexpr Bytes servicios = "Servicios";
constexpr int typeCount = 4;
// "Total", then the types in ServiceCounters::typeKeys() order.
using Counts = std::array<qint64, 1 + typeCount>;

// Where the entry a row belongs to ends (the length of "/Servicio/<c>/Equipos/<s>/Servicios/<f>")
// and where its company key lies; 0 when the row is not inside an entry's layout.
struct RowPlace
{
    // A real entry always ends past "/Servicio/", so 0 can mean "not in an entry's layout".
    size_t entryEnd = 0;
    size_t companyBegin = 0, companyEnd = 0;
};

// Walks the five keys after "/Servicio/": company, "Equipos", s, "Servicios", f. For
// "/Servicio/C/Equipos/S/Servicios/F/Fecha" this gives entryEnd 33 (the end of "F"), companyBegin
// 10 and companyEnd 11.
RowPlace placeOf(Bytes path)
{
    if (path.substr(0, servicio.size()) != servicio)
        return {};
    size_t pos = servicio.size();
    size_t ends[5];
    for (int k = 0; k < 5; ++k) {
        const size_t slash = path.find('/', pos);
        const size_t end = slash == Bytes::npos ? path.size() : slash;
        // An empty key, from "//" or a trailing slash, puts the row outside the layout.
        if (end == pos)
            return {};
        const Bytes key = path.substr(pos, end - pos);
        if ((k == 1 && key != equipos) || (k == 3 && key != servicios))
            return {};
        ends[k] = end;
        // The first four keys need a slash after them; the fifth may end the path, which the
        // caller then takes as a value at the entry's own path.
        if (k < 4 && slash == Bytes::npos)
            return {};
        pos = end + 1;
    }
    return { ends[4], servicio.size(), ends[0] };
}

// "day:month:year" as ServiceCounters::dateOf reads it, from UTF-8 bytes.
std::optional<ServiceCounters::YearMonth> dateOf(Bytes fecha)
{
    // Fields are day, month and year: "5:3:2024" gives {2024, 3}. At most nine digits per field
    // keeps the int from overflowing; an empty field, a fourth field or any other character fails.
    int fields[3] = { 0, 0, 0 };
    int field = 0, digits = 0;
    for (const char c : fecha) {
        if (c == ':') {
            if (digits == 0 || field == 2)
                return std::nullopt;
            ++field;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 9) {
            fields[field] = fields[field] * 10 + (c - '0');
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    if (field != 2 || digits == 0)
        return std::nullopt;
    // QDate::isValid checks the day against the month and leap years, so "30:2:2024" is no date.
    if (fields[2] < 1 || fields[2] > 9999 || !QDate::isValid(fields[2], fields[1], fields[0]))
        return std::nullopt;
    return ServiceCounters::YearMonth { fields[2], fields[1] };
}

// What one entry's rows say, gathered while its rows go by.
struct Entry
{
    // An entry with no row below it never gets this set, and endEntry then counts nothing.
    bool any = false; // some row below it was seen
    std::optional<ServiceCounters::YearMonth> date;
    std::string id;
    bool hasId = false;
    // Indexed in typeKeys() order, as typeNames_ is.
    std::array<bool, typeCount> types {};
};

struct Technician
{
    // Worked out once, when the identifier is first met.
    bool valid = false; // the identifier is a usable key
    std::map<int, std::array<qint64, 13>> years; // [0] Total, [1..12] the months
};

class Tally
{
public:
    // rest is the part of the path past the entry, such as "/Fecha". Fecha and ID count only as
    // text values; an unreadable Fecha leaves the entry undated.
    void row(Bytes rest, int kind, sqlite3_stmt *st)
    {
        current_.any = true;
        if (rest == "/Fecha") {
            if (kind == TreeRows::Text)
                current_.date = dateOf(text(st, 2));
        } else if (rest == "/ID") {
            if (kind == TreeRows::Text) {
                current_.id = std::string(text(st, 2));
                current_.hasId = true;
            }
        } else if (rest.substr(0, 6) == "/Tipo/" && kind == TreeRows::Boolean
            && sqlite3_column_int64(st, 2) != 0) {
            const Bytes type = rest.substr(6);
            for (int i = 0; i < typeCount; ++i) {
                if (type == typeNames_[i])
                    current_.types[i] = true;
            }
        }
    }

    // Closes the entry whose rows went by, counting it in.
    void endEntry(Bytes company)
    {
        // Also guards the first call, made before any entry has been seen.
        if (!current_.any)
            return;
        ++entries_;
        // A change of company closes the previous company's run; a company met again later adds a
        // second run, and add() sums both.
        if (company != company_) {
            closeCompany();
            company_ = std::string(company);
        }
        ++companyCount_;
        // Undated entries still count in entries_ and in their company, but in no period and for
        // no technician.
        if (current_.date)
            countDated();
        current_ = Entry {};
    }

    void finish(ServiceCounters::Deltas *deltas, qint64 *entries)
    {
        // Closes the run of the last company.
        closeCompany();
        const QStringList &months = ServiceCounters::monthNames();
        const QStringList &types = ServiceCounters::typeKeys();
        for (const auto &[key, counts] : periods_) {
            // Keys decode as year * 16 + month: 32387 is 2024 and March; month 0 is the year
            // itself. Since months stop at 12, 16 keeps the two apart.
            const int year = key / 16, month = key % 16;
            QString base = QStringLiteral("/Estadisticas/Anual/%1/").arg(year);
            if (month > 0)
                base += months.at(month - 1) + QLatin1Char('/');
            add(deltas, base + QStringLiteral("Total"), counts[0]);
            for (int i = 0; i < typeCount; ++i)
                add(deltas, base + QStringLiteral("Tipo/") + types.at(i), counts[1 + i]);
        }
        // A technician whose identifier is not a usable key gets no counters at all.
        for (const auto &[id, technician] : technicians_) {
            if (!technician.valid)
                continue;
            const QString base = QStringLiteral("/Users/")
                + TreePath::fromUtf8(QByteArrayView(id.data(), qsizetype(id.size())))
                + QStringLiteral("/NumServicios/Anual/");
            for (const auto &[year, counts] : technician.years) {
                const QString yearBase = base + QString::number(year) + QLatin1Char('/');
                add(deltas, yearBase + QStringLiteral("Total"), counts[0]);
                for (int m = 1; m <= 12; ++m)
                    add(deltas, yearBase + months.at(m - 1), counts[m]);
            }
        }
        // The company paths are moved out, so finish() is for one call per tally.
        for (auto &[path, n] : companies_)
            add(deltas, std::move(path), n);
        *entries = entries_;
    }

private:
    static Bytes text(sqlite3_stmt *st, int column)
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
        // A NULL value gives an empty view instead of a null pointer.
        return p ? Bytes(p, size_t(sqlite3_column_bytes(st, column))) : Bytes();
    }

    // Only counters that some entry moves are listed, as entry-by-entry counting gives them.
    static void add(ServiceCounters::Deltas *deltas, QString path, qint64 n)
    {
        // try_emplace with 0 then += lets one path met twice add up.
        if (n != 0)
            deltas->try_emplace(std::move(path), 0).first->second += n;
    }

    void closeCompany()
    {
        // companyCount_ is 0 when no entry was closed since the last change, as on the first call.
        if (companyCount_ > 0)
            companies_.emplace_back(QStringLiteral("/Estadisticas/Empresa/")
                    + TreePath::fromUtf8(QByteArrayView(company_.data(), qsizetype(company_.size()))),
                companyCount_);
        companyCount_ = 0;
    }

    void countDated()
    {
        const int year = current_.date->year, month = current_.date->month;
        // Each dated entry counts twice: under its year and under its year and month.
        for (const int key : { year * 16, year * 16 + month }) {
            Counts &c = periods_[key];
            ++c[0];
            for (int i = 0; i < typeCount; ++i)
                c[1 + i] += current_.types[i] ? 1 : 0;
        }
        if (!current_.hasId)
            return;
        // A new identifier gets a default Technician whose validity is settled here, once.
        auto [it, inserted] = technicians_.try_emplace(current_.id);
        if (inserted)
            it->second.valid = TreePath::isValidKey(
                TreePath::fromUtf8(QByteArrayView(current_.id.data(), qsizetype(current_.id.size()))));
        if (it->second.valid) {
            auto &counts = it->second.years[year];
            ++counts[0];
            ++counts[month];
        }
    }

    // Byte copies of the type keys, to compare with the raw UTF-8 path text.
    const std::array<std::string, typeCount> typeNames_ = [] {
        std::array<std::string, typeCount> names;
        for (int i = 0; i < typeCount; ++i)
            names[i] = ServiceCounters::typeKeys().at(i).toStdString();
        return names;
    }();
    Entry current_;
    qint64 entries_ = 0;
    std::string company_;
    qint64 companyCount_ = 0;
    std::vector<std::pair<QString, qint64>> companies_;
    std::map<int, Counts> periods_; // year * 16 (the year) or year * 16 + month
    std::unordered_map<std::string, Technician> technicians_;
};

} // namespace

EntryTally::Result EntryTally::run(TreeStore &store)
{
    Result result;
    sqlite3 *db = SqlStatement::connectionHandle(store.connection());
    if (!db) {
        result.error = QStringLiteral("the database is not open");
        return result;
    }
    sqlite3_stmt *st = nullptr;
    // The strict bounds leave out "/Servicio/" itself; "/Servicio0" is past every "/Servicio/..."
    // path because '0' sorts right after '/'.
    constexpr char sql[] = "SELECT path, kind, value FROM nodes WHERE path > ?1 AND path < ?2 ORDER BY path";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        result.error = QString::fromUtf8(sqlite3_errmsg(db));
        return result;
    }
    // The literals live for the whole program, so SQLITE_STATIC needs no copy.
    sqlite3_bind_text(st, 1, "/Servicio/", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, "/Servicio0", -1, SQLITE_STATIC);
    Tally tally;
    std::string entry; // the path of the entry whose rows are going by
    size_t companyBegin = 0, companyEnd = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        // A NULL path becomes an empty one, which placeOf rejects.
        const Bytes path(p ? p : "", p ? size_t(sqlite3_column_bytes(st, 0)) : 0);
        const RowPlace place = placeOf(path);
        // Only rows below an entry count: a lone value at an entry's own path is no entry.
        if (place.entryEnd == 0 || place.entryEnd == path.size())
            continue;
        const Bytes entryPath = path.substr(0, place.entryEnd);
        // The company bytes are taken from the previous entry before it is overwritten; on the
        // first change entry is empty and both bounds are 0, and endEntry returns because nothing
        // was seen.
        if (entryPath != entry) {
            tally.endEntry(Bytes(entry).substr(companyBegin, companyEnd - companyBegin));
            entry.assign(entryPath);
            companyBegin = place.companyBegin;
            companyEnd = place.companyEnd;
        }
        tally.row(path.substr(place.entryEnd), sqlite3_column_int(st, 1), st);
    }
    // Closes the last entry, which no later row did.
    tally.endEntry(Bytes(entry).substr(companyBegin, companyEnd - companyBegin));
    // A step error leaves expected empty: finish is skipped below.
    if (rc != SQLITE_DONE)
        result.error = QString::fromUtf8(sqlite3_errmsg(db));
    // The statement is finalized by hand on every path past a successful prepare.
    sqlite3_finalize(st);
    if (result.error.isEmpty())
        tally.finish(&result.expected, &result.entries);
    return result;
}

} // namespace platform::cloud
