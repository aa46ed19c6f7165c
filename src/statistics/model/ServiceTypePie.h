#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>

// What the service-type pie draws from a page's four type counts ("Preventivo", "Correctivo",
// "Diagnistico", "Otro"): one whole number per slice and the total in the centre.
//
// Counts are rounded once, each to the nearest whole number (halves away from zero), and the slices,
// their numbers and the centre's total all come from those rounded counts: rounding the slices and
// the sum separately would let 2.6 + 1.6 show as 3 and 2 around a centre of 4.
struct ServiceTypePie
{
    std::array<double, 4> counts {};
    double total = 0;

    static ServiceTypePie fromCounts(const std::array<double, 4> &money);

    // No slice at all: the pages hide the chart then.
    bool isEmpty() const { return total == 0; }
    // "Total", a line break and the total as a whole number.
    QString centreText() const;

    // The slice labels in count order; the diagnosis carries its accent here.
    static const QStringList &labels();
    static const std::array<QColor, 4> &colors();
    // The one rounding rule of the statistics charts, and its text ("3", no grouping).
    static double wholeCount(double count);
    static QString wholeText(double count);
};
