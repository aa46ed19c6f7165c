#pragma once

#include "platform/cloud/backend/ServiceCounters.h"

#include <QStringList>

// The twelve months in calendar order as the statistics counters name them and the monthly
// drop-down lists them: capital initial, no accents. The backend that keeps the counters holds the
// one list, so the pages read the keys it writes.
inline const QStringList &MonthNames = platform::cloud::ServiceCounters::monthNames();
