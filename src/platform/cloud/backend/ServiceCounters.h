#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <map>
#include <optional>

namespace platform::cloud {

class TreeStore;

// The statistics counters that the hosted side keeps for the service entries under "/Servicio"
// (/Servicio/<company>/Equipos/<serial>/Servicios/<folio>). Each entry counts once in
//
//   /Estadisticas/Anual/<year>/Total, .../Tipo/<type>          its year, and each type marked true
//   /Estadisticas/Anual/<year>/<month>/Total, .../Tipo/<type>  its month
//   /Estadisticas/Empresa/<company key>                        its company
//   /Users/<ID>/NumServicios/Anual/<year>/Total and /<month>   the technician in its "ID"
//
// all of them decimal text. TreeStore moves them in the same transaction as every write that
// touches an entry (the entry itself, a part of it, or a whole company or equipment): what the
// write replaces is counted out first and what it puts in is counted in, so a sheet sent again
// under the same folio is counted once. The year and month come from the entry's "Fecha",
// "day:month:year" (7:3:2019); an entry whose date cannot be read counts for its company only, as
// every other counter hangs under a year. An "ID" that is not a usable key counts for no technician.
//
// A write of the whole tree ("/") replaces the counters as given: restore a copy with its own
// counters, or recount with recount().
class ServiceCounters
{
public:
    using Deltas = std::map<QString, qint64>;

    static const QStringList &monthNames();
    static const QStringList &typeKeys();

    // "day:month:year" as the sheets write it, a real calendar date; nullopt otherwise.
    struct YearMonth
    {
        int year = 0;
        int month = 0; // 1..12
    };
    static std::optional<YearMonth> dateOf(const QString &fecha);

    // Adds sign (+1 / -1) to each counter of every entry in value placed at path (path:
    // ServiceEntryLayout::holdsEntries).
    static void countEntries(const QString &path, const QVariant &value, qint64 sign, Deltas *deltas);
    // Adds sign (+1 / -1) to each counter the entry at entryPath counts in.
    static void count(const QString &entryPath, const QVariant &entry, qint64 sign, Deltas *deltas);

    // The node under which a change of the counter at counterPath is logged: the year's node below
    // "/Estadisticas/Anual", the technician's year, or the company counter itself. A reader re-reads
    // what changed below a logged node, so one log entry covers the several counters of a year.
    static QString changeNodeOf(const QString &counterPath);

    // Recounting from "/Servicio": every counter of the layout whose stored value is not the count
    // (absent and "0" are the same), with what it holds and what it should hold.
    struct Difference
    {
        QString path;
        QVariant stored; // invalid when absent
        qint64 expected = 0;
    };
    struct Recount
    {
        QList<Difference> differences;
        qint64 entries = 0;
        QString error; // empty on success
    };
    // Compares, and with apply also writes every differing counter, in one transaction that holds
    // the write lock throughout, so no entry can change between the count and the writes.
    static Recount recount(TreeStore &store, bool apply);
};

} // namespace platform::cloud
