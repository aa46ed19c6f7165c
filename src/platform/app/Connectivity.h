#pragma once

#include <QObject>

namespace platform {

// The device's airplane mode. While it is on, the hosted services cannot be reached: the database
// serves its local copy and queues writes, and the calls that need the service fail with a network
// error. Set at start (--offline), from the status bar's switch, or by tests.
class Connectivity : public QObject
{
    Q_OBJECT
public:
    static Connectivity &instance();

    bool airplaneMode() const { return airplane_; }
    bool isOnline() const { return !airplane_; }
    void setAirplaneMode(bool on);

Q_SIGNALS:
    void airplaneModeChanged(bool on);

private:
    bool airplane_ = false;
};

} // namespace platform
