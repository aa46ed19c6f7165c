/*
 * Each play logs the id, records it and a running count for tests, and sounds the desktop beep
 * whatever the id.
 */
#include "platform/device/SystemSound.h"

#include "platform/app/Log.h"

#include <QApplication>

namespace platform {

namespace {

int count = 0;
// File-wide values that resetCount restores; -1 means nothing has been played since.
int last = -1;

} // namespace

void SystemSound::play(int soundId)
{
    ++count;
    last = soundId;
    qCDebug(lcDevice) << "system sound" << soundId;
    QApplication::beep();
}

int SystemSound::playCount()
{
    return count;
}

int SystemSound::lastPlayed()
{
    return last;
}

void SystemSound::resetCount()
{
    count = 0;
    last = -1;
}

} // namespace platform
