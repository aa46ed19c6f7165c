#pragma once

#include "platform/app/Orientation.h"

#include <QObject>
#include <QVariant>

namespace platform {

// The simulated device. Its orientation changes when the person turns it (the phone window's
// rotate button) or when code forces it through setValue("orientation", n).
class Device : public QObject
{
    Q_OBJECT
public:
    static Device &current();

    DeviceOrientation orientation() const { return orientation_; }
    void setOrientation(DeviceOrientation orientation);

    // Key-value access. The only key is "orientation", an integer 1 to 4; any other key or a
    // value that is not such an integer is refused (logged, nothing changes) and answers false.
    bool setValue(const QString &key, const QVariant &value);
    QVariant value(const QString &key) const;

    // Turns the device a quarter turn to the left, as a person would: portrait, top to the left,
    // upside down, top to the right, portrait again.
    void turnByHand();

Q_SIGNALS:
    void orientationChanged(platform::DeviceOrientation orientation);

private:
    DeviceOrientation orientation_ = DeviceOrientation::Portrait;
};

} // namespace platform
