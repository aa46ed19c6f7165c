#pragma once

#include <QStringList>

// The twelve months in calendar order as the statistics counters name them and the monthly
// drop-down lists them: capital initial, no accents.
inline const QStringList MonthNames { QStringLiteral("Enero"), QStringLiteral("Febrero"),
    QStringLiteral("Marzo"), QStringLiteral("Abril"), QStringLiteral("Mayo"), QStringLiteral("Junio"),
    QStringLiteral("Julio"), QStringLiteral("Agosto"), QStringLiteral("Septiembre"),
    QStringLiteral("Octubre"), QStringLiteral("Noviembre"), QStringLiteral("Diciembre") };
