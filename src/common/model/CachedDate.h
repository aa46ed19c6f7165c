#pragma once

#include <QCalendar>
#include <QDateTime>

// Process-wide date values, each taken once, at first use, and kept for the life of the process:
// a process started before midnight (or the end of a month or year) keeps answering its first day.
// Safe to call from any thread.

struct CachedDateComponents
{
    int year = 0;
    int month = 0;
    int day = 0;
};

QDateTime cachedToday();
QCalendar cachedCalendar();
// The year, month and day of cachedToday() in cachedCalendar().
CachedDateComponents cachedTodayComponents();
