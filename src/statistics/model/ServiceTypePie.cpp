/*
 * Turns four service-type counts into the pie's rounded slices and total, and supplies the slice
 * labels, colours and whole-number text that the statistics pages share.
 */
#include "statistics/model/ServiceTypePie.h"

#include <cmath>

ServiceTypePie ServiceTypePie::fromCounts(const std::array<double, 4> &money)
{
    ServiceTypePie pie;
    for (size_t i = 0; i < money.size(); ++i) {
        // The total sums the rounded counts, so the centre always equals the slices: 2.6 and 1.6
        // give 3 + 2 = 5.
        pie.counts[i] = wholeCount(money[i]);
        pie.total += pie.counts[i];
    }
    return pie;
}

QString ServiceTypePie::centreText() const
{
    return QStringLiteral("Total\n") + wholeText(total);
}

const QStringList &ServiceTypePie::labels()
{
    static const QStringList labels { QStringLiteral("Preventivo"), QStringLiteral("Correctivo"),
        QStringLiteral("Diagnóstico"), QStringLiteral("Otro") };
    return labels;
}

const std::array<QColor, 4> &ServiceTypePie::colors()
{
    static const std::array<QColor, 4> colors { QColor(100, 74, 60), QColor(57, 50, 59), QColor(33, 32, 53),
        QColor(117, 104, 80) };
    return colors;
}

double ServiceTypePie::wholeCount(double count)
{
    // Charted counters are finite and never negative; anything else would be no count at all.
    if (!std::isfinite(count) || count <= 0)
        return 0;
    // Halves round away from zero, so 2.5 gives 3 and 0.4 gives 0.
    return std::round(count);
}

QString ServiceTypePie::wholeText(double count)
{
    // Fixed notation with no decimals, so 1e7 prints as 10000000 and not in exponent form.
    return QString::number(wholeCount(count), 'f', 0);
}
