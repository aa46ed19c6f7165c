#pragma once

#include "platform/cloud/DataSnapshot.h"
#include "platform/cloud/DatabaseReference.h"
#include "statistics/model/MonthNames.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The ready-made counters the statistics pages read (the application never writes them), where
// they live and how a value becomes a label text or a chart number.
//
//   Users/<uid>/NumServicios/Anual/<year>   Total and one text per month name: the technician's
//   Estadisticas/Anual/<year>               Total, Tipo, and per month name: Total and Tipo
//   Estadisticas/Empresa/<empresaKey>       one text per company
//   Servicio                                the companies, whose keys make the company list
//
// Counters are decimal text ("12"). Every data part of a path (identifier, year, month, company)
// goes in through the database's one-key step, so a company name holding "/" gives an invalid
// reference (no read at all) instead of a deeper node.
class StatisticsCounters
{
public:
    static inline const QString totalKey = QStringLiteral("Total");
    static inline const QString tipoKey = QStringLiteral("Tipo");
    // The service types in chart order; the diagnosis is spelled as the database has it.
    static const QStringList &typeKeys();

    // "2019": no grouping, no leading zeros.
    static QString yearText(int year);

    static platform::cloud::DatabaseReference personalYear(
        const platform::cloud::DatabaseReference &root, const QString &uid, int year);
    static platform::cloud::DatabaseReference year(const platform::cloud::DatabaseReference &root, int year);
    static platform::cloud::DatabaseReference month(
        const platform::cloud::DatabaseReference &root, int year, const QString &monthName);
    // The company as the list shows it ("Acme S.A."), kept under its key ("Acme S:A:").
    static platform::cloud::DatabaseReference company(
        const platform::cloud::DatabaseReference &root, const QString &companyName);
    static platform::cloud::DatabaseReference companyList(const platform::cloud::DatabaseReference &root);

    // Shown counter: the text exactly as stored, unparsed; "0" when absent or not text.
    static QString shownCounter(const platform::cloud::DataSnapshot &counter);
    // The monthly page's general total from the month node: as shownCounter of its "Total", except
    // that a month node that is there without a usable "Total" shows an empty label.
    static QString shownMonthTotal(const platform::cloud::DataSnapshot &monthNode);

    // Charted counter: 0 when absent, not text, or not a number as a whole.
    static double chartedCounter(const platform::cloud::DataSnapshot &counter);
    // The text read as the C library reads a floating-point number in the C locale ("." decimal
    // point, optional sign and exponent), the whole text and nothing else: a leading blank or
    // anything left over fails. Infinities and not-a-number fail too: no chart can draw them.
    static std::optional<double> chartNumber(const QString &text);

    // The four type counts of a "Tipo" node in chart order; zeros for an absent node.
    static std::array<double, 4> typeCounts(const platform::cloud::DataSnapshot &tipo);
    // The twelve monthly totals of a year node, "<month>/Total" charted, in calendar order.
    static QList<double> monthlyTotals(const platform::cloud::DataSnapshot &yearNode);
    // The companies of a "Servicio" snapshot as the list shows them (":" back to "."), in the order
    // the snapshot gives them.
    static QStringList companyNames(const platform::cloud::DataSnapshot &servicio);
};
