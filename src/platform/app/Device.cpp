/*
 * Keeps one process-wide orientation and signals each change of it, whether it is set directly,
 * through the string-keyed setValue(), or by turnByHand().
 */
#include "platform/app/Device.h"

#include "platform/app/Log.h"

namespace platform {

Device &Device::current()
{
    static Device device;
    return device;
}

void Device::setOrientation(DeviceOrientation orientation)
{
    // Setting the current orientation again emits no signal.
    if (orientation == orientation_)
        return;
    orientation_ = orientation;
    Q_EMIT orientationChanged(orientation);
}

bool Device::setValue(const QString &key, const QVariant &value)
{
    if (key != QLatin1String("orientation")) {
        qCWarning(lcApp) << "device: no settable key" << key;
        return false;
    }
    bool ok = false;
    const int n = value.toInt(&ok);
    // Only the integers 1 to 4 are cast to the enum. A string such as "3" passes through toInt(),
    // but 0, 5 or text that is not a number is refused.
    if (!ok || n < 1 || n > 4) {
        qCWarning(lcApp) << "device: refused orientation value" << value;
        return false;
    }
    setOrientation(static_cast<DeviceOrientation>(n));
    return true;
}

QVariant Device::value(const QString &key) const
{
    // The orientation is answered as its integer value. Any other key answers an invalid QVariant.
    if (key == QLatin1String("orientation"))
        return static_cast<int>(orientation_);
    return {};
}

void Device::turnByHand()
{
    switch (orientation_) {
    case DeviceOrientation::Portrait:
        setOrientation(DeviceOrientation::LandscapeLeft);
        break;
    case DeviceOrientation::LandscapeLeft:
        setOrientation(DeviceOrientation::PortraitUpsideDown);
        break;
    case DeviceOrientation::PortraitUpsideDown:
        setOrientation(DeviceOrientation::LandscapeRight);
        break;
    // LandscapeRight, and any value outside the four listed ones, turns back to Portrait.
    default:
        setOrientation(DeviceOrientation::Portrait);
        break;
    }
}

} // namespace platform
