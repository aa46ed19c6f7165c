#pragma once

#include <QStringList>

// The twelve months in calendar order as the statistics counters name them and the monthly
// drop-down lists them: capital initial, no accents.
inline const QStringList MonthNames { QStringLiteral("Enero"), QStringLiteral("Febrero"),
    QStringLiteral("Marzo"), QStringLiteral("Abril"), QStringLiteral("Mayo"), QStringLiteral("Junio"),
    QStringLiteral("Julio"), QStringLiteral("Agosto"), QStringLiteral("Septiembre"),
    QStringLiteral("Octubre"), QStringLiteral("Noviembre"), QStringLiteral("Diciembre") };

// The same months as the yearly bars label them.
inline const QStringList MonthAbbreviations { QStringLiteral("Ene"), QStringLiteral("Feb"),
    QStringLiteral("Mar"), QStringLiteral("Abr"), QStringLiteral("May"), QStringLiteral("Jun"),
    QStringLiteral("Jul"), QStringLiteral("Ago"), QStringLiteral("Sep"), QStringLiteral("Oct"),
    QStringLiteral("Nov"), QStringLiteral("Dic") };
