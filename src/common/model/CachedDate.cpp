#include "common/model/CachedDate.h"

#include "platform/app/Clock.h"

// Function-local statics: initialised once, and the language makes the first initialisation
// thread-safe, so two threads arriving together both see the one value.

QDateTime cachedToday()
{
    static const QDateTime today = platform::Clock::now();
    return today;
}

QCalendar cachedCalendar()
{
    static const QCalendar calendar;
    return calendar;
}

CachedDateComponents cachedTodayComponents()
{
    static const CachedDateComponents components = [] {
        const QCalendar calendar = cachedCalendar();
        const QCalendar::YearMonthDay ymd = calendar.partsFromDate(cachedToday().date());
        return CachedDateComponents { ymd.year, ymd.month, ymd.day };
    }();
    return components;
}
