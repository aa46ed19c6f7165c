/*
 * Holds the process-wide airplane flag and announces each real change of it.
 */
#include "platform/app/Connectivity.h"

#include "platform/app/Log.h"

namespace platform {

Connectivity &Connectivity::instance()
{
    static Connectivity c;
    return c;
}

void Connectivity::setAirplaneMode(bool on)
{
    // Setting the current value again logs and emits nothing.
    if (on == airplane_)
        return;
    airplane_ = on;
    qCInfo(lcApp) << "airplane mode" << (on ? "on" : "off");
    Q_EMIT airplaneModeChanged(on);
}

} // namespace platform
