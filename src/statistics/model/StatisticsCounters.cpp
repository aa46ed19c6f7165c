/*
 * Builds the database references of the statistics counters, adding each data part as one key, and
 * turns counter snapshots into text or numbers. Labels keep the stored text as it is, while charts
 * parse it strictly in the C locale and fall back to 0.
 */
#include "statistics/model/StatisticsCounters.h"

#include "servicesheet/model/EmpresaKey.h"
#include "technician/UserRecord.h"

#include <QByteArray>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

using platform::cloud::DatabaseReference;
using platform::cloud::DataSnapshot;

namespace {

// The C locale on its own, whatever the process's numeric locale is: a Spanish locale would read
// "1,5" and refuse "1.5".
locale_t cLocale()
{
    // Created once, on first use, and kept for the life of the process; only the numeric category
    // comes from C.
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return c;
}

bool isCBlank(char c)
{
    // These are the six characters the C library treats as white space in the C locale, which
    // strtod_l would skip without complaint.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

const QStringList &StatisticsCounters::typeKeys()
{
    static const QStringList keys { QStringLiteral("Preventivo"), QStringLiteral("Correctivo"),
        QStringLiteral("Diagnistico"), QStringLiteral("Otro") };
    return keys;
}

QString StatisticsCounters::yearText(int year)
{
    return QString::number(year);
}

DatabaseReference StatisticsCounters::personalYear(
    const DatabaseReference &root, const QString &uid, int year)
{
    return UserRecord::reference(root, uid)
        .childKey(UserRecord::numServiciosKey)
        .childKey(QStringLiteral("Anual"))
        .childKey(yearText(year));
}

DatabaseReference StatisticsCounters::year(const DatabaseReference &root, int year)
{
    // The fixed path goes in through child, and only the year goes through the one-key step.
    return root.child(QStringLiteral("Estadisticas/Anual")).childKey(yearText(year));
}

DatabaseReference StatisticsCounters::month(const DatabaseReference &root, int year, const QString &monthName)
{
    return StatisticsCounters::year(root, year).childKey(monthName);
}

DatabaseReference StatisticsCounters::company(const DatabaseReference &root, const QString &companyName)
{
    return root.child(QStringLiteral("Estadisticas/Empresa")).childKey(empresaKey(companyName));
}

DatabaseReference StatisticsCounters::companyList(const DatabaseReference &root)
{
    return root.child(QStringLiteral("Servicio"));
}

QString StatisticsCounters::shownCounter(const DataSnapshot &counter)
{
    return counter.isString() ? counter.toString() : QStringLiteral("0");
}

QString StatisticsCounters::shownMonthTotal(const DataSnapshot &monthNode)
{
    const DataSnapshot total = monthNode.childSnapshot(totalKey);
    // An absent month node gives "0". A month node with a text Total gives that text. A month node
    // whose Total is missing or not text gives an empty label.
    if (monthNode.isMap() && !total.isString())
        return QString();
    return shownCounter(total);
}

std::optional<double> StatisticsCounters::chartNumber(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // Empty text fails, and so does a leading blank, which strtod_l would otherwise skip.
    if (bytes.isEmpty() || isCBlank(bytes.front()))
        return std::nullopt;
    const char *begin = bytes.constData();
    char *end = nullptr;
    // "1.5" gives 1.5. "1,5" stops at the comma and "12 " leaves the blank unread, so both fail
    // below. "inf" and "1e400" parse but are not finite, so they fail too.
    const double value = strtod_l(begin, &end, cLocale());
    // A NUL inside the text would end the number early: the whole text must have been read.
    if (end == begin || end != begin + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double StatisticsCounters::chartedCounter(const DataSnapshot &counter)
{
    if (!counter.isString())
        return 0;
    // Text that does not parse counts as 0, the same as an absent counter.
    return chartNumber(counter.toString()).value_or(0);
}

std::array<double, 4> StatisticsCounters::typeCounts(const DataSnapshot &tipo)
{
    std::array<double, 4> counts {};
    for (int i = 0; i < 4; ++i)
        counts[size_t(i)] = chartedCounter(tipo.childSnapshot(typeKeys().at(i)));
    return counts;
}

QList<double> StatisticsCounters::monthlyTotals(const DataSnapshot &yearNode)
{
    QList<double> totals;
    for (const QString &month : MonthNames)
        totals.append(chartedCounter(yearNode.childSnapshot(month + QLatin1Char('/') + totalKey)));
    return totals;
}

QStringList StatisticsCounters::companyNames(const DataSnapshot &servicio)
{
    QStringList names;
    // Keys are mapped one by one in the snapshot's order, with no sorting and no removal of
    // duplicates.
    for (const QString &key : servicio.childKeys())
        names.append(empresaKeyForDisplay(key));
    return names;
}
