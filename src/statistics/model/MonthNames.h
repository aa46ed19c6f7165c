#pragma once

#include "platform/cloud/backend/ServiceCounters.h"

#include <QStringList>

// The twelve months in calendar order as the statistics counters name them and the monthly
// drop-down lists them: capital initial, no accents. The backend that keeps the counters holds the
// one list, so the pages read the keys it writes.
inline const QStringList &MonthNames = platform::cloud::ServiceCounters::monthNames();

// The same months as the yearly bars label them.
inline const QStringList MonthAbbreviations { QStringLiteral("Ene"), QStringLiteral("Feb"),
    QStringLiteral("Mar"), QStringLiteral("Abr"), QStringLiteral("May"), QStringLiteral("Jun"),
    QStringLiteral("Jul"), QStringLiteral("Ago"), QStringLiteral("Sep"), QStringLiteral("Oct"),
    QStringLiteral("Nov"), QStringLiteral("Dic") };
